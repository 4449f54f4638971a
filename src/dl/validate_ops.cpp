#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "dl/coord.h"
#include "dl/validate_group_stack.h"
#include "dl/validate_steps.h"

namespace tessolk::dl::validation {
namespace {

// Counts of the vectors that op records refer into. A u32 index is valid when
// it is below its limit; NO_LIMIT passes every index.
struct Targets {
  static constexpr std::uint64_t NO_LIMIT = std::uint64_t{1} << 32;

  std::uint64_t paths, xforms, dashes, clips, images, grads;
  // By kind & 7, for the draws' fast path: what image_or_grad and path must stay below.
  std::array<std::uint64_t, 8> image_or_grad_limit, path_limit;

  explicit Targets(const DisplayList& list)
      : paths(list.paths.size()),
        xforms(list.xforms.size()),
        dashes(list.dash_ranges.size()),
        clips(list.clip_stacks.size()),
        images(list.images.size()),
        grads(list.grads.size()),
        image_or_grad_limit{NO_LIMIT, NO_LIMIT, images, images, grads, NO_LIMIT, NO_LIMIT, NO_LIMIT},
        path_limit{paths, paths, NO_LIMIT, paths, paths, NO_LIMIT, NO_LIMIT, NO_LIMIT} {}
};

// NO_INDEX + 1 wraps to 0, which every count allows.
bool optional_ok(std::uint32_t ref, std::uint64_t count) { return std::uint32_t{ref + 1} <= count; }
bool width_ok(float value) { return (value >= 0.0f) & (value <= MAX_COORD); }
bool picture_levels_ok(const OpRec& op) {
  const unsigned levels = std::max<unsigned>(op.param_b, 1);
  return (op.param_b <= 16) & (op.param_a < levels);
}
bool density_ok(const OpRec& op) { return (op.param_b < 2) | ((op.value > 0.0f) & (op.value <= MAX_COORD)); }
bool style_ok(std::uint8_t style) { return (style & 0xC2) == 0; }  // bit 1 clear, at most 63

// The box rule and containment in `bound` for one box, four lanes at a time.
// Negating the right and bottom edges turns every test into the same compare:
// containment is box >= bound and order is box <= box swapped, lane by lane.
// A NaN fails every compare, as in the scalar tests.
bool box_inside(const Box& box, const Box& bound) {
  using Float4 = float __attribute__((vector_size(16)));
  using Int4 = std::int32_t __attribute__((vector_size(16)));
  Float4 b, outer;
  std::memcpy(&b, box.data(), sizeof b);
  std::memcpy(&outer, bound.data(), sizeof outer);
  const Float4 sign = {1.0f, 1.0f, -1.0f, -1.0f};
  const Float4 signed_box = b * sign;
  const Float4 swapped = __builtin_shufflevector(signed_box, signed_box, 2, 3, 0, 1);
  const Int4 magnitude = std::bit_cast<Int4>(b) & 0x7fffffff;
  Int4 ok = (magnitude <= MAX_COORD_BITS) & (signed_box >= outer * sign) & (signed_box <= -swapped);
  ok &= __builtin_shufflevector(ok, ok, 2, 3, 0, 1);
  ok &= __builtin_shufflevector(ok, ok, 1, 0, 3, 2);
  return ok[0] != 0;
}

// Every test of a draw at once, without early exits: true only when the ordered
// checks below would pass too. Most records are passing draws, so this is the
// loop's path; anything else goes through the ordered checks.
bool draw_passes(const OpRec& op, const Box& bound, const Targets& n) {
  const unsigned kind = op.kind & 7u;  // larger kinds fail kind_ok
  const bool kind_ok = op.kind <= 4;
  const bool style = style_ok(op.style);
  const bool params = kind == 2 ? picture_levels_ok(op) & density_ok(op) : (op.param_a <= 2) & (op.param_b <= 2);
  const bool target = op.image_or_grad < n.image_or_grad_limit[kind];
  const bool path = op.path < n.path_limit[kind];
  const bool xform = optional_ok(op.xform, n.xforms);
  const bool dash = optional_ok(op.dash, n.dashes);
  const bool clip = optional_ok(op.clip, n.clips);
  const bool width = width_ok(op.value);
  const bool box = box_inside(op.box, bound);
  return kind_ok & style & params & target & path & xform & dash & clip & width & box;
}

DlResult<void> check_draw(const OpRec& op, const GroupStack& groups, const Targets& n) {
  const auto kind = static_cast<OpKind>(op.kind);
  if (!groups.empty() && !contains(groups.innermost().box, op.box)) return fail(DlError::index("draw outside its group"));
  if (kind == OpKind::Picture) {
    if (!picture_levels_ok(op)) return fail(DlError::value("picture level"));
    if (!density_ok(op)) return fail(DlError::value("picture density"));
    if (op.image_or_grad >= n.images) return fail(DlError::index("draw image"));
  } else {
    if (op.param_a > 2 || op.param_b > 2) return fail(DlError::value("draw kind or style"));
    if (kind == OpKind::RasterPattern && op.image_or_grad >= n.images) return fail(DlError::index("draw image"));
    if (kind == OpKind::Gradient && op.image_or_grad >= n.grads) return fail(DlError::index("draw gradient"));
    if (op.path >= n.paths) return fail(DlError::index("draw path"));
  }
  if (!optional_ok(op.xform, n.xforms)) return fail(DlError::index("draw transform"));
  if (!optional_ok(op.dash, n.dashes)) return fail(DlError::index("draw dash"));
  if (!optional_ok(op.clip, n.clips)) return fail(DlError::index("draw clip"));
  if (!width_ok(op.value)) return fail(DlError::value("stroke width"));
  if (!box_ok(op.box)) return fail(DlError::value("draw box"));
  return {};
}

DlResult<void> check_group_begin(const OpRec& op, GroupStack& groups) {
  if (op.param_a > 3) return fail(DlError::value("group flags"));
  if (!groups.empty() && !contains(groups.innermost().box, op.box)) return fail(DlError::index("group outside its group"));
  if (groups.full()) return fail(DlError::limit("group depth"));
  groups.push(op.box);
  return {};
}

DlResult<void> check_mask(const OpRec& op, GroupStack& groups) {
  if (op.style > 3 || op.param_a > 1) return fail(DlError::value("mask kind"));
  if (groups.empty() || groups.innermost().masked || !same_box(groups.innermost().box, op.box))
    return fail(DlError::index("mask outside a group"));
  groups.innermost().masked = true;
  return {};
}

DlResult<void> check_group_end(const OpRec& op, GroupStack& groups) {
  if (op.style > 3 || op.param_a != 0) return fail(DlError::value("group end"));
  if (groups.empty() || !same_box(groups.innermost().box, op.box)) return fail(DlError::index("group end"));
  groups.pop();
  return {};
}

DlResult<void> check_group_record(const OpRec& op, GroupStack& groups) {
  if (op.path != NO_INDEX || op.xform != NO_INDEX || op.dash != NO_INDEX || op.clip != NO_INDEX || op.param_b != 0)
    return fail(DlError::value("group marker"));
  if (!(op.value >= 0.0f && op.value <= 1.0f)) return fail(DlError::value("group alpha"));
  if (!box_ok(op.box)) return fail(DlError::value("draw box"));
  switch (static_cast<OpKind>(op.kind)) {
    case OpKind::GroupBegin:
      return check_group_begin(op, groups);
    case OpKind::Mask:
      return check_mask(op, groups);
    default:
      return check_group_end(op, groups);
  }
}

// The tests of one record in their order.
DlResult<void> check_op(const OpRec& op, GroupStack& groups, const Targets& n) {
  if (op.kind > 7 || !style_ok(op.style)) return fail(DlError::value("draw kind or style"));
  if (op.kind <= 4) return check_draw(op, groups, n);
  return check_group_record(op, groups);
}

}  // namespace

DlResult<void> check_ops(const DisplayList& list, GridCoverage& coverage) {
  const Targets targets(list);
  GroupStack groups;
  for (const OpRec& op : list.ops) {
    // Mapped before the tests, so that the division need not wait for them.
    const CellRect rect = coverage.rect_of(op.box);
    if (!draw_passes(op, groups.bound(), targets))
      if (auto ok = check_op(op, groups, targets); !ok) return ok;
    coverage.add(rect);
  }
  if (!groups.empty()) return fail(DlError::index("group not closed"));
  return {};
}

DlResult<void> check_layers(const DisplayList& list) { return list.oc_info.validate(list.ops.size()); }

}  // namespace tessolk::dl::validation
