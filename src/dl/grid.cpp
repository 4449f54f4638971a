#include <cstdint>
#include <span>
#include <vector>

#include "dl/display_list.h"
#include "dl/grid_cells.h"

namespace tessolk::dl {
namespace {

DlResult<void> fail(StaticText detail) { return std::unexpected(DlError::index(detail)); }

// The cell starts: the right count, from 0 to the entry count, never decreasing.
DlResult<void> check_starts(std::span<const std::uint32_t> starts, std::uint64_t cells, std::uint64_t entries) {
  if (starts.size() != cells + 1) return fail("grid size");
  if (starts.front() != 0 || starts.back() != entries) return fail("grid ends");
  std::int32_t decreasing = 0;
  for (std::size_t k = 1; k < starts.size(); ++k) decreasing |= starts[k - 1] > starts[k];
  if (decreasing != 0) return fail("grid order");
  return {};
}

}  // namespace

DlResult<void> DisplayList::check_grid() const {
  const std::uint32_t n = grid_size;
  const std::uint64_t cells = std::uint64_t{n} * n;
  const std::uint64_t entries = cell_ops.size();
  if (auto ok = check_starts(cell_start, cells, entries); !ok) return ok;

  // How many listings each cell needs; the total bounds the work on the counters
  // by the number of entries.
  std::vector<std::uint32_t> needed(cells, 0);
  std::uint64_t total = 0;
  for (const OpRec& op : ops) {
    const CellRect rect = cell_rect(op.box, page_size, n);
    total += rect.cells();
    if (total > entries) return fail("grid misses draws");
    for (std::uint32_t y = rect.ly; y <= rect.hy; ++y) {
      std::uint32_t* row = needed.data() + std::uint64_t{y} * n;
      for (std::uint32_t x = rect.lx; x <= rect.hx; ++x) ++row[x];
    }
  }
  if (total != entries) return fail("grid lists extra draws");

  const std::uint64_t op_count = ops.size();
  for (std::uint64_t i = 0; i < cells; ++i) {
    const std::uint32_t begin = cell_start[i];
    const std::uint32_t end = cell_start[i + 1];
    if (needed[i] != end - begin) return fail("grid cell count");
    const auto x = static_cast<std::uint32_t>(i % n);
    const auto y = static_cast<std::uint32_t>(i / n);
    // Op numbers must rise within the cell; one below the first entry's lowest.
    std::uint64_t previous_plus_one = 0;
    for (std::uint32_t k = begin; k < end; ++k) {
      const std::uint32_t entry = cell_ops[k];
      if (entry < previous_plus_one || entry >= op_count ||
          !cell_rect(ops[entry].box, page_size, n).contains(x, y))
        return fail("grid cell entry");
      previous_plus_one = std::uint64_t{entry} + 1;
    }
  }
  return {};
}

}  // namespace tessolk::dl
