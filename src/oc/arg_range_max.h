#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessolk::oc {

// Largest value of any range of a u32 sequence in near-constant time: a sparse
// table over the maxima of fixed blocks, with the partial blocks at either end
// scanned. Used only when list nodes share their operands, where scanning every
// range again could take quadratic time.
class ArgRangeMax {
 public:
  explicit ArgRangeMax(std::span<const std::uint32_t> values);

  // The maximum of values[begin, end); begin < end <= size.
  std::uint32_t max(std::uint64_t begin, std::uint64_t end) const noexcept;

 private:
  static constexpr std::uint64_t BLOCK = 64;

  std::uint32_t scan(std::uint64_t begin, std::uint64_t end) const noexcept;

  std::span<const std::uint32_t> values_;
  std::uint64_t blocks_;
  // Level k holds, for each block b, the maximum over blocks b to b + 2^k - 1.
  std::vector<std::uint32_t> table_;
};

}  // namespace tessolk::oc
