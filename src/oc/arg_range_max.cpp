/*
 * The constructor builds the table level by level, each from the one below, and max() combines two
 * table entries with scans of the ragged ends. The values are borrowed, so they must outlive the
 * object unchanged.
 */
#include "oc/arg_range_max.h"

#include <algorithm>
#include <bit>

namespace tessolk::oc {

ArgRangeMax::ArgRangeMax(std::span<const std::uint32_t> values)
    : values_(values), blocks_((values.size() + BLOCK - 1) / BLOCK) {
  if (blocks_ == 0) return;
  const std::uint64_t levels = std::bit_width(blocks_);
  table_.resize(levels * blocks_);
  for (std::uint64_t b = 0; b < blocks_; ++b)
    table_[b] = scan(b * BLOCK, std::min<std::uint64_t>((b + 1) * BLOCK, values_.size()));
  for (std::uint64_t k = 1; k < levels; ++k) {
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    const std::uint32_t* below = table_.data() + (k - 1) * blocks_;
    std::uint32_t* level = table_.data() + k * blocks_;
    // Entries whose span would run past the last block stay 0 and are not read by max().
    for (std::uint64_t b = 0; b + 2 * half <= blocks_; ++b)
      level[b] = std::max(below[b], below[b + half]);
  }
}

std::uint32_t ArgRangeMax::scan(std::uint64_t begin, std::uint64_t end) const noexcept {
  std::uint32_t best = 0;
  for (std::uint64_t p = begin; p < end; ++p) best = std::max(best, values_[p]);
  return best;
}

std::uint32_t ArgRangeMax::max(std::uint64_t begin, std::uint64_t end) const noexcept {
  // For max(10, 300) the full blocks are 1 to 3, with 10 to 63 and 256 to 299 scanned. Then k is
  // 1, and level[1] and level[2] cover blocks 1-2 and 2-3.
  const std::uint64_t first_full = (begin + BLOCK - 1) / BLOCK;
  const std::uint64_t end_full = end / BLOCK;
  if (first_full >= end_full) return scan(begin, end);
  std::uint32_t best = std::max(scan(begin, first_full * BLOCK), scan(end_full * BLOCK, end));
  // Two overlapping power-of-two spans cover the full blocks.
  const std::uint64_t k = std::bit_width(end_full - first_full) - 1;
  const std::uint32_t* level = table_.data() + k * blocks_;
  return std::max({best, level[first_full], level[end_full - (std::uint64_t{1} << k)]});
}

}  // namespace tessolk::oc
