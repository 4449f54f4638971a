#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace tessolk::px {

// Where a Packed's stored bytes lie.
struct PackedSource {
  // The Packed owns its stored bytes in memory.
  struct Memory {
    std::vector<std::uint8_t> bytes;
  };

  std::variant<Memory> where;

  std::span<const std::uint8_t> bytes() const noexcept {
    return std::get<Memory>(where).bytes;
  }
};

}  // namespace tessolk::px
