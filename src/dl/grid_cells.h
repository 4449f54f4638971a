#pragma once

#include <array>
#include <cstdint>

namespace tessolk::dl {

// The grid column (or row) of a page coordinate v on an axis of length `side`
// with n cells. Binary32 throughout, dividing first: v * n / side, or double
// precision, would list other cells near the cell boundaries.
inline std::uint32_t grid_cell(float v, float side, std::uint32_t n) noexcept {
  const float quotient = v / side;
  const float q = quotient * static_cast<float>(n);
  // Below 0 (minus infinity included) is cell 0; n - 1 or more (plus infinity
  // included) is the last cell. n - 1 is exact in binary32 for every grid size.
  if (!(q >= 0.0f)) return 0;
  if (q >= static_cast<float>(n - 1)) return n - 1;
  return static_cast<std::uint32_t>(q);  // truncation is floor for q >= 0
}

// The cells an op's box covers, both ends inclusive.
struct CellRect {
  std::uint32_t lx, hx, ly, hy;

  bool contains(std::uint32_t x, std::uint32_t y) const noexcept {
    return (lx <= x) & (x <= hx) & (ly <= y) & (y <= hy);
  }
  std::uint64_t cells() const noexcept { return std::uint64_t{hx - lx + 1} * (hy - ly + 1); }
};

inline CellRect cell_rect(const std::array<float, 4>& box, const std::array<float, 2>& page,
                          std::uint32_t n) noexcept {
  return {grid_cell(box[0], page[0], n), grid_cell(box[2], page[0], n), grid_cell(box[1], page[1], n),
          grid_cell(box[3], page[1], n)};
}

}  // namespace tessolk::dl
