/*
 * Derives the report's counts from a loaded display list, partly from container sizes and partly
 * by scanning records for a kind or reason. The digest and timings are left untouched.
 */
#include "bin/check_counts.h"

#include <algorithm>

namespace tessolk::bin {
namespace {

std::uint64_t count_kind(const dl::DisplayList& list, dl::OpKind kind) {
  return static_cast<std::uint64_t>(std::ranges::count_if(
      list.ops, [kind](const dl::OpRec& op) { return op.kind == static_cast<std::uint8_t>(kind); }));
}

bool is_ceded_pattern(const dl::CedeRec& cede) {
  // The reason is an index into the name table, so a value past its end must be turned away before
  // the lookup; it counts as no pattern.
  if (cede.reason >= dl::CEDE_REASON_NAMES.size()) return false;
  return dl::CEDE_REASON_NAMES[cede.reason].starts_with("pattern.");
}

}  // namespace

void add_counts(CheckReport& report, const dl::DisplayList& list) {
  report.ops = list.ops.size();
  report.paths = list.paths.size();
  // Two entries make one point, so 8 entries count as 4 points.
  report.points = list.pts.size() / 2;
  report.images = list.images.size();
  report.layers = list.oc_info.oc_groups.size();
  report.layer_runs = list.oc_info.oc_runs.size();
  report.layers_unresolved = list.oc_info.unresolved;
  report.gradients = list.grads.size();
  report.groups = count_kind(list, dl::OpKind::GroupBegin);
  report.ceded = list.cedes.size();
  report.raster_patterns = count_kind(list, dl::OpKind::RasterPattern);
  // A subset of the ceded count, not an addition to it.
  report.ceded_patterns =
      static_cast<std::uint64_t>(std::ranges::count_if(list.cedes, is_ceded_pattern));
}

}  // namespace tessolk::bin
