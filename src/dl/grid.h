#pragma once

#include "dl/display_list.h"
#include "dl/grid_coverage.h"

namespace tessolk::dl {

// The grid check against coverage counted from every op of the list, in order:
// cell starts, the coverage total, then each cell's count and entries.
[[nodiscard]] DlResult<void> check_grid_lists(const DisplayList& list, GridCoverage& coverage);

}  // namespace tessolk::dl
