#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dl/grid_cells.h"

namespace tessolk::dl {

// How many ops each grid cell must list, counted from the ops' boxes. Filled
// while validation walks the op records, so that the records are read once for
// both their own rules and the grid. Each op marks only the corners of its
// rectangle (a two-dimensional difference table); finish() sums the marks into
// counts, so an op costs the same however many cells it covers.
class GridCoverage {
 public:
  // One counter per cell; the grid size must already be 1 to MAX_GRID. The
  // lists hold `entries` ops in all.
  GridCoverage(const std::array<float, 2>& page_size, std::uint32_t grid_size, std::uint64_t entries);

  // The cells of a box that obeys the box rule. Any other box maps, and counts,
  // without leaving the counters, though its count means nothing.
  CellRect rect_of(const std::array<float, 4>& box) const noexcept { return cell_rect(box, page_size_, n_); }

  // Counts the cells of one more op. The marks wrap modulo 2^32 on the way;
  // the sums come out exact.
  void add(const CellRect& rect) noexcept {
    total_ += rect.cells();
    const bool right = rect.hx + 1 < n_;  // is there a column after the rectangle
    std::uint32_t* top = counters_.data() + std::uint64_t{rect.ly} * n_;
    top[rect.lx] += 1;
    if (right) top[rect.hx + 1] -= 1;
    if (rect.hy + 1 < n_) {
      std::uint32_t* below = counters_.data() + std::uint64_t{rect.hy + 1} * n_;
      below[rect.lx] -= 1;
      if (right) below[rect.hx + 1] += 1;
    }
  }

  // The boxes cover more cells than the lists hold, or fewer.
  bool too_many() const noexcept { return total_ > entries_; }
  bool too_few() const noexcept { return total_ < entries_; }

  // Turns the marks into per-cell counts; call once, after the last add.
  void finish() noexcept;
  std::uint32_t needed(std::uint64_t cell) const noexcept { return counters_[cell]; }

 private:

  std::array<float, 2> page_size_;
  std::uint32_t n_;
  std::uint64_t entries_;
  std::uint64_t total_ = 0;
  std::vector<std::uint32_t> counters_;
};

}  // namespace tessolk::dl
