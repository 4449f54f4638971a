#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace VelnaroFile {

// The raw bytes of the value of the first top-level member of the JSON object text BYTES
// whose key is written exactly as NAME (no escapes): a string with its quotation marks, a
// container with its brackets, a bare value without the byte that ends it. The text is
// walked byte by byte, never parsed: none when it is not an object, the member is absent
// or malformed, anything up to the value's end lies past BYTES, or a container value of
// an earlier member nests deeper than maxDepth.
std::optional<std::vector<std::uint8_t>> topLevelValue(std::string_view name,
                                                       std::span<const std::uint8_t> bytes);

}  // namespace VelnaroFile
