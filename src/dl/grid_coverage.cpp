/*
 * Sizes the difference table and turns its corner marks into per-cell counts by a two-dimensional
 * running sum.
 */
#include "dl/grid_coverage.h"

#include "dl/container.h"
#include "sys/fault.h"

namespace tessolk::dl {

GridCoverage::GridCoverage(const std::array<float, 2>& page_size, std::uint32_t grid_size, std::uint64_t entries)
    : page_size_(page_size), n_(grid_size), entries_(entries) {
  sys::invariant(grid_size >= 1 && grid_size <= MAX_GRID, "grid size checked before counting");
  counters_.assign(std::uint64_t{grid_size} * grid_size, 0);
}

void GridCoverage::finish() noexcept {
  std::uint32_t* counters = counters_.data();
  for (std::uint64_t y = 0; y < n_; ++y) {
    std::uint32_t* row = counters + y * n_;
    // Marks 1, 0, 2^32 - 1 become 1, 1, 0, as unsigned sums wrap.
    for (std::uint32_t x = 1; x < n_; ++x) row[x] += row[x - 1];
    if (y == 0) continue;
    // The row above is already final, so adding it finishes this one.
    const std::uint32_t* above = row - n_;
    for (std::uint32_t x = 0; x < n_; ++x) row[x] += above[x];
  }
}

}  // namespace tessolk::dl
