#pragma once
// PNG writing of 8-bit RGBA pictures, top row first.

#include "graphics/bitmap.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Fails (with a short description) for a picture without pixels.
std::expected<std::vector<std::uint8_t>, std::string> encodePng(const Bitmap& bitmap);
std::expected<void, std::string> writePng(const Bitmap& bitmap, std::string_view path);

}  // namespace platform
