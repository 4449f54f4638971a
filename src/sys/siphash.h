#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tessolk::sys {

// SipHash-1-3 with the all-zero 128-bit key, fed in any split: the result depends
// only on the concatenation of the bytes given to update.
class SipHash13 {
 public:
  void update(std::span<const std::byte> bytes) noexcept;
  // The hash of everything fed so far; the hasher stays usable.
  [[nodiscard]] std::uint64_t finish() const noexcept;

 private:
  void compress(std::uint64_t word) noexcept;

  std::uint64_t v0_ = 0x736f6d6570736575ULL;
  std::uint64_t v1_ = 0x646f72616e646f6dULL;
  std::uint64_t v2_ = 0x6c7967656e657261ULL;
  std::uint64_t v3_ = 0x7465646279746573ULL;
  std::array<std::byte, 8> pending_{};
  std::size_t pending_len_ = 0;
  std::uint64_t total_len_ = 0;
};

}  // namespace tessolk::sys
