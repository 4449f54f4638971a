#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "px/encoding.h"

namespace tessolk::px {

struct PackResult {
  std::uint8_t channels;              // 1, 3 or 4
  std::vector<std::uint8_t> bytes;    // one zstd frame
};

// Packs width x height RGBA8 pixels (exactly width x height x 4 bytes, which the
// caller guarantees) into one zstd frame of channel-reduced, row-filtered pixels,
// keeping only the channels that carry information. A compression failure is a
// fault of the program.
[[nodiscard]] PackResult pack(std::span<const std::uint8_t> rgba, std::uint32_t width,
                              std::uint32_t height);

// Stored bytes to width x height x 4 RGBA8 bytes. Fails with "raw length",
// "channels", "frame size", "zstd: " and the library's error name, or "short frame".
// Allocates only after the stored sizes have matched width x height. A decompression
// context that cannot be made is a fault of the program.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> unpack(
    Encoding encoding, std::uint8_t channels, std::uint32_t width, std::uint32_t height,
    std::span<const std::uint8_t> stored);

}  // namespace tessolk::px
