#pragma once
// Documents and PNG files for the Quick Look tests, built from our own PNG writer and
// patched chunk by chunk.

#include "base64_encoding.h"
#include "graphics/bitmap.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quicklook_test {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// A WIDTH x HEIGHT PNG file of one colour.
Bytes solidPng(std::uint32_t width, std::uint32_t height, Rgba color);
// PNG with a chunk TYPE holding DATA inserted before the first chunk of type BEFORE.
Bytes withChunk(const Bytes& png, std::string_view type, const Bytes& data, std::string_view before);
// PNG grown to exactly TOTAL bytes by a private ancillary chunk before IEND.
Bytes paddedTo(const Bytes& png, std::size_t total);
// PNG made an animated PNG of FRAMES frames, each a copy of the picture.
Bytes animated(const Bytes& png, std::uint32_t frames);
// PNG whose compressed picture data is damaged, with valid chunk checksums.
Bytes withCorruptData(const Bytes& png);

// {"png":PNG,"w":W,"h":H} with the three values written as given.
std::string previewMember(std::string_view png, std::string_view w, std::string_view h);
// The preview member of PNG with its own width and height.
std::string previewMemberOf(const Bytes& png);
// A document whose "preview" member is MEMBER, after another member.
std::string documentWith(std::string_view member);

// The pixel under the point (X, Y) of a picture drawn y upward.
Rgba pixelAt(const platform::Bitmap& bitmap, double x, double y);

}  // namespace quicklook_test
