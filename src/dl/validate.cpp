#include <array>

#include "dl/display_list.h"
#include "dl/grid.h"
#include "dl/grid_coverage.h"
#include "dl/validate_steps.h"

namespace tessolk::dl {

DlResult<void> DisplayList::validate() const {
  using namespace validation;
  using Step = DlResult<void> (*)(const DisplayList&);
  // The order decides which fault a broken display list reports.
  static constexpr std::array<Step, 13> RECORD_STEPS = {
      check_page,      check_counts,    check_images,     check_points,  check_verbs,
      check_paths,     check_transforms, check_dashes,    check_clips,   check_clip_data,
      check_clip_stacks, check_gradients, check_cedes,
  };
  for (Step step : RECORD_STEPS)
    if (auto ok = step(*this); !ok) return ok;
  // The op records are read once, for their own rules and for the grid's coverage.
  GridCoverage coverage(page_size, grid_size, cell_ops.size());
  if (auto ok = check_ops(*this, coverage); !ok) return ok;
  if (auto ok = check_layers(*this); !ok) return ok;
  return check_grid_lists(*this, coverage);
}

}  // namespace tessolk::dl
