#include <cstddef>
#include <cstdint>

#include "dl/coord.h"
#include "dl/validate_steps.h"

namespace tessolk::dl::validation {
namespace {

// Points the verbs consume; every code is at most 3 by now.
std::uint64_t points_of(const std::uint8_t* verbs, std::uint32_t count) {
  std::uint64_t total = 0;
  for (std::uint32_t k = 0; k < count; ++k) total += VERB_POINTS[verbs[k] & 3];
  return total;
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
    if (path.first_point + points_of(list.verbs.data() + r, path.verb_count) > next)
      return fail(DlError::index("path reads past its points"));
    r += path.verb_count;
  }
  if (r != verb_total) return fail(DlError::index("verbs outside any path"));
  return {};
}

}  // namespace tessolk::dl::validation
