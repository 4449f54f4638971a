#pragma once
// Base64 decoding without options: the RFC 4648 standard alphabet with "="
// padding, a length that is a multiple of 4, and nothing else: no whitespace,
// no line breaks, no unpadded text. Bits below the last whole byte are ignored.
// Self-contained so fuzz targets can compile it directly.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace platform
