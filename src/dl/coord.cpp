#include "dl/coord.h"

#include <cstddef>

namespace tessolk::dl {
namespace {

// Long enough to amortise the early exit, short enough to stop soon after a fault.
constexpr std::size_t BLOCK = 512;

// A branch-free reduction the compiler turns into packed compares.
inline bool block_ok(const float* values, std::size_t count) noexcept {
  std::int32_t bad = 0;
  for (std::size_t k = 0; k < count; ++k) bad |= magnitude_bits(values[k]) > MAX_COORD_BITS;
  return bad == 0;
}

}  // namespace

bool all_coords_ok(std::span<const float> values) noexcept {
  const float* data = values.data();
  std::size_t left = values.size();
  for (; left >= BLOCK; left -= BLOCK, data += BLOCK)
    if (!block_ok(data, BLOCK)) return false;
  return block_ok(data, left);
}

bool any_bad_xform(std::span<const XformRec> xforms) noexcept {
  constexpr std::size_t RECORDS = BLOCK / 6;
  std::size_t i = 0;
  while (i < xforms.size()) {
    const std::size_t end = xforms.size() - i < RECORDS ? xforms.size() : i + RECORDS;
    std::int32_t bad = 0;
    for (; i < end; ++i)
      for (float v : xforms[i].m) bad |= magnitude_bits(v) > MAX_COORD_BITS;
    if (bad != 0) return true;
  }
  return false;
}

}  // namespace tessolk::dl
