#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "dl/coord.h"
#include "dl/validate_steps.h"

namespace tessolk::dl::validation {
namespace {

// Points that verbs[first, first + count) consume, eight verbs to a word; every
// code is at most 3 by now. With bits h and l of a code, its points are
// 1 + 2h - 3hl (1, 1, 3, 0), so a word's total comes from two counts of set
// bits. Words may reach past the path into the next one's verbs, masked off;
// the vector's last few verbs are read one by one.
std::uint64_t points_of(std::span<const std::uint8_t> verbs, std::uint64_t first, std::uint32_t count) {
  constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
  std::uint64_t high = 0, both = 0;
  // Adds the word of up to eight verbs from verbs[at]; the sum of eight 0/1
  // bytes lands in the top byte.
  auto add_word = [&](std::uint64_t at, std::uint64_t left) {
    std::uint64_t word;
    std::memcpy(&word, verbs.data() + at, 8);
    if (left < 8) word &= (std::uint64_t{1} << (8 * left)) - 1;
    const std::uint64_t h = (word >> 1) & LOW_BITS;
    high += (h * LOW_BITS) >> 56;
    both += ((h & word) * LOW_BITS) >> 56;
  };
  std::uint64_t k = 0;
  if (count <= 8 && first + 8 <= verbs.size()) {  // most paths: one word, no loop
    add_word(first, count);
    k = count;
  }
  for (; k < count && first + k + 8 <= verbs.size(); k += 8) add_word(first + k, count - k);
  const std::uint64_t in_words = std::min<std::uint64_t>(k, count);
  std::uint64_t points = in_words + 2 * high - 3 * both;  // in_words >= both: no wrap
  for (; k < count; ++k) points += VERB_POINTS[verbs[first + k] & 3];
  return points;
}

}  // namespace

DlResult<void> check_points(const DisplayList& list) {
  if (list.pts.size() % 2 != 0) return fail(DlError::index("odd number of point coordinates"));
  if (!all_coords_ok(list.pts)) return fail(DlError::value("point coordinate"));
  return {};
}

DlResult<void> check_verbs(const DisplayList& list) {
  // Any code above 3 sets a bit above the low two.
  std::uint8_t high = 0;
  for (std::uint8_t verb : list.verbs) high |= verb;
  if (high > 3) return fail(DlError::value("path verb"));
  return {};
}

DlResult<void> check_paths(const DisplayList& list) {
  const std::uint64_t verb_total = list.verbs.size();
  const std::uint64_t point_total = list.pts.size() / 2;
  const std::size_t path_total = list.paths.size();
  std::uint64_t r = 0;  // the next path's first verb
  for (std::size_t k = 0; k < path_total; ++k) {
    const PathRec& path = list.paths[k];
    if (path.reserved != 0) return fail(DlError::value("path padding"));
    if (path.first_verb != r) return fail(DlError::index("path verbs not back to back"));
    if (r + path.verb_count > verb_total) return fail(DlError::index("path verbs"));
    const std::uint64_t next = k + 1 < path_total ? list.paths[k + 1].first_point : point_total;
    if (next > point_total || path.first_point > next) return fail(DlError::index("path points"));
    if (path.first_point + points_of(list.verbs, r, path.verb_count) > next)
      return fail(DlError::index("path reads past its points"));
    r += path.verb_count;
  }
  if (r != verb_total) return fail(DlError::index("verbs outside any path"));
  return {};
}

}  // namespace tessolk::dl::validation
