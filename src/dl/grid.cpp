#include <algorithm>
#include <cstdint>
#include <span>

#include "dl/container.h"
#include "dl/display_list.h"
#include "dl/grid.h"
#include "dl/grid_cells.h"

namespace tessolk::dl {
namespace {

DlResult<void> fail(StaticText detail) { return std::unexpected(DlError::index(detail)); }

constexpr std::size_t PREFETCH_AHEAD = 16;

// The cell starts: the right count, from 0 to the entry count, never decreasing.
// validate() has limited the grid size already; a direct call could not.
DlResult<void> check_starts(std::span<const std::uint32_t> starts, std::uint32_t n, std::uint64_t entries) {
  const std::uint64_t cells = std::uint64_t{n} * n;
  if (n < 1 || n > MAX_GRID || starts.size() != cells + 1) return fail("grid size");
  if (starts.front() != 0 || starts.back() != entries) return fail("grid ends");
  std::int32_t decreasing = 0;
  for (std::size_t k = 1; k < starts.size(); ++k) decreasing |= starts[k - 1] > starts[k];
  if (decreasing != 0) return fail("grid order");
  return {};
}

}  // namespace

// The starts are checked before the coverage: a grid size out of range must not
// size the counters.
DlResult<void> DisplayList::check_grid() const {
  if (auto ok = check_starts(cell_start, grid_size, cell_ops.size()); !ok) return ok;
  GridCoverage coverage(page_size, grid_size, cell_ops.size());
  for (const OpRec& op : ops) coverage.add(coverage.rect_of(op.box));
  return check_grid_lists(*this, coverage);
}

DlResult<void> check_grid_lists(const DisplayList& list, GridCoverage& coverage) {
  const std::uint32_t n = list.grid_size;
  const auto& cell_start = list.cell_start;
  const auto& cell_ops = list.cell_ops;
  const auto& ops = list.ops;
  if (auto ok = check_starts(cell_start, n, cell_ops.size()); !ok) return ok;
  // The running total only grows, so it passed the entry count at some op
  // exactly when it ends above it. Every op was counted, as each costs the same.
  if (coverage.too_many()) return fail("grid misses draws");
  if (coverage.too_few()) return fail("grid lists extra draws");
  coverage.finish();

  const AxisStarts columns(list.page_size[0], n);
  const AxisStarts rows(list.page_size[1], n);
  const std::uint64_t op_count = ops.size();
  std::uint64_t i = 0;
  for (std::uint32_t y = 0; y < n; ++y) {
    const float y_below = rows.start(y + 1);
    const float y_from = rows.start(y);
    for (std::uint32_t x = 0; x < n; ++x, ++i) {
      const std::uint32_t begin = cell_start[i];
      const std::uint32_t end = cell_start[i + 1];
      if (coverage.needed(i) != end - begin) return fail("grid cell count");
      const float x_below = columns.start(x + 1);
      const float x_from = columns.start(x);
      std::uint64_t least = 0;  // op numbers rise within a cell
      for (std::uint32_t k = begin; k < end; ++k) {
        // The boxes of later entries are asked for early, so that their misses overlap.
        if (k + PREFETCH_AHEAD < cell_ops.size())
          __builtin_prefetch(&ops[std::min<std::uint64_t>(cell_ops[k + PREFETCH_AHEAD], op_count - 1)].box);
        const std::uint32_t entry = cell_ops[k];
        if (entry < least || entry >= op_count) return fail("grid cell entry");
        const float x0 = ops[entry].box[0], y0 = ops[entry].box[1], x1 = ops[entry].box[2], y1 = ops[entry].box[3];
        const bool covers = (x0 < x_below) & (x1 >= x_from) & (y0 < y_below) & (y1 >= y_from);
        if (!covers) return fail("grid cell entry");
        least = std::uint64_t{entry} + 1;
      }
    }
  }
  return {};
}

}  // namespace tessolk::dl
