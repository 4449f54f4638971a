/*
 * Checks the page's own values and the length of each listed vector against its section's maximum.
 * Only sizes are looked at here, not the records inside, and the first fault found is the one
 * returned.
 */
#include <cstddef>

#include "dl/container.h"
#include "dl/validate_steps.h"

namespace tessolk::dl::validation {
namespace {

// A NaN fails both comparisons, so it is refused along with zero and negative sides.
bool page_side_ok(float side) { return side > 0.0f && side <= MAX_PAGE; }

// A count equal to the maximum passes; one more fails with the section's name in the error.
DlResult<void> check_count(std::size_t count, SectionId id) {
  const SectionDef& def = section_def(id);
  if (count > def.max_count) return fail(DlError::limit(def.name));
  return {};
}

}  // namespace

DlResult<void> check_page(const DisplayList& list) {
  if (!page_side_ok(list.page_size[0]) || !page_side_ok(list.page_size[1])) return fail(DlError::value("page size"));
  if (list.grid_size < 1 || list.grid_size > MAX_GRID) return fail(DlError::value("grid"));
  return {};
}

DlResult<void> check_counts(const DisplayList& list) {
  using enum SectionId;
  // Starts as success; each test below assigns its result here and returns it if it failed, so the
  // order of the lines decides which excess is reported.
  DlResult<void> ok;
  if (ok = check_count(list.verbs.size(), Verbs); !ok) return ok;
  if (ok = check_count(list.pts.size(), Pts); !ok) return ok;
  if (ok = check_count(list.paths.size(), Paths); !ok) return ok;
  if (ok = check_count(list.ops.size(), Ops); !ok) return ok;
  if (ok = check_count(list.xforms.size(), Xforms); !ok) return ok;
  if (ok = check_count(list.dash_data.size(), DashData); !ok) return ok;
  if (ok = check_count(list.dash_ranges.size(), DashRanges); !ok) return ok;
  if (ok = check_count(list.clips.size(), Clips); !ok) return ok;
  if (ok = check_count(list.clip_data.size(), ClipData); !ok) return ok;
  if (ok = check_count(list.clip_stacks.size(), ClipStacks); !ok) return ok;
  if (ok = check_count(list.cell_start.size(), CellStart); !ok) return ok;
  if (ok = check_count(list.cell_ops.size(), CellOps); !ok) return ok;
  // Counted against the image records' maximum, reported as images.
  if (list.images.size() > section_def(ImageRecs).max_count) return fail(DlError::limit("images"));
  if (ok = check_count(list.grads.size(), Grads); !ok) return ok;
  if (ok = check_count(list.grad_stops.size(), GradStops); !ok) return ok;
  // Reached only when the counts above have passed, so this last result is the answer for them
  // all.
  return check_count(list.cedes.size(), Cedes);
}

}  // namespace tessolk::dl::validation
