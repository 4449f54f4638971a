#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dl/container.h"

namespace tessolk::dl {

// The grid column (or row) of a page coordinate v on an axis of length `side`
// with n cells. Binary32 throughout, dividing first: v * n / side, or double
// precision, would list other cells near the cell boundaries.
inline std::uint32_t grid_cell(float v, float side, std::uint32_t n) noexcept {
  float q = v / side * static_cast<float>(n);
  // Below 0 (minus infinity included) is cell 0; n - 1 or more (plus infinity
  // included) is the last cell. n - 1 is exact in binary32 for every grid size,
  // and between the two bounds truncation is floor. Written as selects so that
  // the four coordinates of a box map in one vector.
  q = q >= 0.0f ? q : 0.0f;
  const float last = static_cast<float>(n - 1);
  q = q < last ? q : last;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(q));
}

// The cells an op's box covers, both ends inclusive.
struct CellRect {
  std::uint32_t lx, hx, ly, hy;

  std::uint64_t cells() const noexcept { return std::uint64_t{hx - lx + 1} * (hy - ly + 1); }
};

// grid_cell for the four coordinates of a box at once, lane by lane the same
// binary32 division, multiplication and selects.
inline CellRect cell_rect(const std::array<float, 4>& box, const std::array<float, 2>& page,
                          std::uint32_t n) noexcept {
  using Float4 = float __attribute__((vector_size(16)));
  using Int4 = std::int32_t __attribute__((vector_size(16)));
  Float4 v;
  std::memcpy(&v, box.data(), sizeof v);
  const Float4 side = {page[0], page[1], page[0], page[1]};
  const auto cells = static_cast<float>(n);
  const auto last = static_cast<float>(n - 1);
  const Float4 q = v / side * Float4{cells, cells, cells, cells};
  const Int4 q_bits = std::bit_cast<Int4>(q);
  const Int4 above_zero = q >= Float4{};  // lanes of all ones, or zero (NaN, negative)
  const Float4 lasts = {last, last, last, last};
  const Int4 below_last = q < lasts;
  const Int4 picked = (q_bits & above_zero & below_last) | (std::bit_cast<Int4>(lasts) & ~below_last);
  const Int4 cell = __builtin_convertvector(std::bit_cast<Float4>(picked), Int4);
  return {static_cast<std::uint32_t>(cell[0]), static_cast<std::uint32_t>(cell[2]),
          static_cast<std::uint32_t>(cell[1]), static_cast<std::uint32_t>(cell[3])};
}

// Where each cell of one axis begins: starts[k] is the least value that
// grid_cell maps to k or beyond. The mapping never decreases as v grows, so
// grid_cell(v) >= k exactly when v >= starts[k], and whether a box covers a
// cell takes four comparisons instead of four divisions. Exact for every
// value but NaN.
class AxisStarts {
 public:
  AxisStarts(float side, std::uint32_t n) noexcept : n_(n) {
    starts_[0] = -std::numeric_limits<float>::infinity();
    for (std::uint32_t k = 1; k < n; ++k) starts_[k] = least_reaching(k, side);
    starts_[n] = std::numeric_limits<float>::infinity();
  }

  // Cell k is covered by [lo, hi] exactly when grid_cell(lo) <= k <= grid_cell(hi),
  // that is lo < start(k + 1) and hi >= start(k), for 0 <= k < n. A finite lo
  // always lies below start(n), infinity.
  float start(std::uint32_t k) const noexcept { return starts_[k]; }

 private:
  // Floats in increasing order as increasing integers (NaN left out).
  static std::int64_t order_of(float v) noexcept {
    const auto bits = std::bit_cast<std::int32_t>(v);
    return bits >= 0 ? std::int64_t{bits} : std::int64_t{std::numeric_limits<std::int32_t>::min()} - bits;
  }
  static float at_order(std::int64_t order) noexcept {
    const std::int64_t bits = order >= 0 ? order : std::int64_t{std::numeric_limits<std::int32_t>::min()} - order;
    return std::bit_cast<float>(static_cast<std::int32_t>(bits));
  }

  float least_reaching(std::uint32_t k, float side) const noexcept {
    // grid_cell(+inf) is the last cell, so the answer lies in (-inf, +inf].
    std::int64_t below = order_of(-std::numeric_limits<float>::infinity());
    std::int64_t reaching = order_of(std::numeric_limits<float>::infinity());
    while (reaching - below > 1) {
      const std::int64_t mid = below + (reaching - below) / 2;
      (grid_cell(at_order(mid), side, n_) >= k ? reaching : below) = mid;
    }
    return at_order(reaching);
  }

  std::uint32_t n_;
  std::array<float, MAX_GRID + 1> starts_{};
};

}  // namespace tessolk::dl
