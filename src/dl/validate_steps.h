#pragma once

// The steps of DisplayList::validate, each a function of the whole display
// list that returns its first broken rule. validate() runs them in this order.

#include "dl/display_list.h"
#include "dl/error.h"
#include "dl/grid_coverage.h"

namespace tessolk::dl::validation {

inline DlResult<void> fail(DlError error) { return std::unexpected(std::move(error)); }

// Page and grid size; the count of every section vector but the layer ones.
DlResult<void> check_page(const DisplayList& list);
DlResult<void> check_counts(const DisplayList& list);
// Image sizes and pixel totals, and that each agrees with its pixels.
DlResult<void> check_images(const DisplayList& list);
// Points, verb codes, the paths over them, and verbs left outside any path.
DlResult<void> check_points(const DisplayList& list);
DlResult<void> check_verbs(const DisplayList& list);
DlResult<void> check_paths(const DisplayList& list);
DlResult<void> check_transforms(const DisplayList& list);
DlResult<void> check_dashes(const DisplayList& list);
DlResult<void> check_clips(const DisplayList& list);
DlResult<void> check_clip_data(const DisplayList& list);
DlResult<void> check_clip_stacks(const DisplayList& list);
DlResult<void> check_gradients(const DisplayList& list);
DlResult<void> check_cedes(const DisplayList& list);
// The op records with their group nesting, and no group left open; counts
// each op's grid cells into `coverage` on the way.
DlResult<void> check_ops(const DisplayList& list, GridCoverage& coverage);
DlResult<void> check_layers(const DisplayList& list);

}  // namespace tessolk::dl::validation
