#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "dl/records.h"

namespace tessolk::dl {

// The largest coordinate magnitude; exact in binary32.
inline constexpr float MAX_COORD = 1e7f;

// Coordinates are compared through their bits: with the sign cleared, every
// finite value up to MAX_COORD has bits at most those of MAX_COORD, while
// infinities and NaNs have larger ones. -0.0 passes like 0.0.
inline constexpr std::int32_t MAX_COORD_BITS = std::bit_cast<std::int32_t>(MAX_COORD);

inline constexpr std::int32_t magnitude_bits(float v) noexcept {
  return std::bit_cast<std::int32_t>(v) & 0x7fffffff;
}

// The coordinate rule: finite, and magnitude at most MAX_COORD.
inline constexpr bool coord_ok(float v) noexcept { return magnitude_bits(v) <= MAX_COORD_BITS; }

// The box rule for x0, y0, x1, y1: each passes coord_ok, x0 <= x1 and y0 <= y1.
// Evaluated without early exits so that loops over many boxes stay branch-free.
inline constexpr bool box_ok(const std::array<float, 4>& box) noexcept {
  const float x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
  const std::int32_t widest = std::max({magnitude_bits(x0), magnitude_bits(y0), magnitude_bits(x1), magnitude_bits(y1)});
  return (widest <= MAX_COORD_BITS) & (x0 <= x1) & (y0 <= y1);
}

// True when every value passes coord_ok.
bool all_coords_ok(std::span<const float> values) noexcept;

// True when any value of any transform fails coord_ok.
bool any_bad_xform(std::span<const XformRec> xforms) noexcept;

}  // namespace tessolk::dl
