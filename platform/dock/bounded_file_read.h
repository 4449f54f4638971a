#pragma once
// Reads a whole regular file of at most a given size. Outside input may name a
// symbolic link to a huge file, a device or a pipe: only a regular file that holds
// no more than MAX_BYTES while it is read gives its bytes, anything else gives none
// without blocking or reading further.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

std::optional<std::vector<std::uint8_t>> contentsOfRegularFile(std::string_view path,
                                                               std::size_t maxBytes);

}  // namespace platform
