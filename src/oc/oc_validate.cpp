/*
 * Checks the layer rules of a page: vector sizes, layer flags, condition nodes, then the runs that
 * refer to those nodes. Nodes may refer only to nodes with smaller numbers, which rules out
 * cycles. OperandCheck carries state across the nodes so that testing list operands stays cheap
 * even when their ranges overlap.
 */
#include <cstdint>
#include <optional>
#include <span>

#include "dl/container.h"
#include "oc/arg_range_max.h"
#include "oc/oc_info.h"

namespace tessolk::oc {
namespace {

using dl::DlError;
using dl::DlResult;
using dl::OcNodeRec;
using dl::OcRunRec;
using dl::SectionId;

DlResult<void> fail(DlError error) { return std::unexpected(std::move(error)); }

bool over_limit(std::size_t count, SectionId id) { return count > dl::section_def(id).max_count; }

DlResult<void> check_counts(const OcInfo& oc) {
  if (over_limit(oc.oc_groups.size(), SectionId::OcGroups)) return fail(DlError::limit("oc_groups"));
  if (over_limit(oc.oc_nodes.size(), SectionId::OcNodes)) return fail(DlError::limit("oc_nodes"));
  if (over_limit(oc.oc_args.size(), SectionId::OcArgs)) return fail(DlError::limit("oc_args"));
  if (over_limit(oc.oc_runs.size(), SectionId::OcRuns)) return fail(DlError::limit("oc_runs"));
  return {};
}

DlResult<void> check_layer_flags(std::span<const std::uint8_t> groups) {
  // The OR exceeds 3 exactly when some byte has a bit above the low two.
  std::uint8_t worst = 0;
  for (std::uint8_t flags : groups) worst |= flags;
  if (worst > 3) return fail(DlError::value("layer flags"));
  return {};
}

// Tells whether any operand of a list node names a node at or after the node
// itself. Ranges that follow each other are scanned once; should they overlap,
// rescanning could cost nodes x operands, so from then on a range-maximum table
// answers instead.
class OperandCheck {
 public:
  explicit OperandCheck(std::span<const std::uint32_t> args) noexcept : args_(args) {}

  // The range must already lie inside args_, which check_node proves first. Comparing the largest
  // operand with the node settles the question for all of them.
  bool any_at_or_after(std::uint64_t begin, std::uint64_t count, std::uint32_t node) {
    // Disjoint ranges add up to at most args_.size(), so going over that budget proves an overlap.
    // With 100 operands and two ranges of 60, the first is scanned and the second, at 120, builds
    // the table.
    if (!table_ && scanned_ + count <= args_.size()) {
      scanned_ += count;
      std::uint32_t worst = 0;
      for (std::uint64_t p = begin; p < begin + count; ++p) worst = std::max(worst, args_[p]);
      return worst >= node;
    }
    if (!table_) table_.emplace(args_);
    return table_->max(begin, begin + count) >= node;
  }

 private:
  std::span<const std::uint32_t> args_;
  std::uint64_t scanned_ = 0;
  std::optional<ArgRangeMax> table_;
};

// Here i is the node's own number, the bound its children must stay below. Fields that a kind does
// not use must be zero.
DlResult<void> check_node(const OcNodeRec& node, std::uint32_t i, const OcInfo& oc, OperandCheck& operands) {
  if (node.reserved != 0) return fail(DlError::value("layer condition padding"));
  switch (node.kind) {
    case 0:
    case 1:
      if (node.index != 0 || node.count != 0) return fail(DlError::value("layer condition"));
      return {};
    case 2:
      if (node.index >= oc.oc_groups.size() || node.count != 0) return fail(DlError::index("layer condition group"));
      return {};
    // Node 0 can never pass here, since no smaller number exists.
    case 3:
      if (node.index >= i || node.count != 0) return fail(DlError::index("layer condition child"));
      return {};
    case 4:
    case 5:
      if (node.count == 0) return fail(DlError::value("layer condition"));
      // Widened so that index plus count cannot wrap in 32 bits; it must come before the operand
      // test, which reads that range.
      if (std::uint64_t{node.index} + node.count > oc.oc_args.size()) return fail(DlError::index("layer condition args"));
      if (operands.any_at_or_after(node.index, node.count, i)) return fail(DlError::index("layer condition child"));
      return {};
    default:
      return fail(DlError::value("layer condition kind"));
  }
}

DlResult<void> check_nodes(const OcInfo& oc) {
  OperandCheck operands(oc.oc_args);
  // The count limit keeps node numbers within u32.
  for (std::uint32_t i = 0; i < oc.oc_nodes.size(); ++i)
    if (auto ok = check_node(oc.oc_nodes[i], i, oc, operands); !ok) return ok;
  return {};
}

DlResult<void> check_runs(const OcInfo& oc, std::uint64_t op_count) {
  // One past the last op of the previous run. Runs may touch but not overlap: after ops 0 to 4, a
  // run starting at 5 passes and one at 4 fails.
  std::uint64_t end = 0;
  for (const OcRunRec& run : oc.oc_runs) {
    if (run.reserved != 0 || run.op_count == 0) return fail(DlError::value("layer run"));
    if (run.first_op < end) return fail(DlError::index("layer runs out of order"));
    end = std::uint64_t{run.first_op} + run.op_count;
    if (end > op_count) return fail(DlError::index("layer run past the draws"));
    if (run.node >= oc.oc_nodes.size()) return fail(DlError::index("layer run condition"));
  }
  return {};
}

}  // namespace

DlResult<void> OcInfo::validate(std::uint64_t op_count) const {
  // Counts go first because check_nodes numbers nodes with a 32-bit counter that relies on the
  // limit.
  if (auto ok = check_counts(*this); !ok) return ok;
  if (auto ok = check_layer_flags(oc_groups); !ok) return ok;
  if (auto ok = check_nodes(*this); !ok) return ok;
  return check_runs(*this, op_count);
}

}  // namespace tessolk::oc
