/*
 * Checks the value and range rules of transforms, dashes, clips, gradients and ceded zones, with
 * one exported step for each kind of record. A step walks its vector and stops at the first broken
 * rule; the helpers in the unnamed namespace judge a single record. A range into a shared data
 * vector is proved to lie inside it before its elements are read. The steps only read the list and
 * share no state.
 */
#include <bit>
#include <cstdint>

#include "dl/coord.h"
#include "dl/validate_steps.h"

namespace tessolk::dl::validation {
namespace {

// The shortest dash pattern: the binary32 value nearest 0.01.
constexpr float MIN_DASH_SUM = std::bit_cast<float>(std::uint32_t{0x3C23D70A});

// The first value of the range is the phase and the rest are lengths, so a count of 2 is a phase
// with one length and 65 a phase with 64.
DlResult<void> check_dash(const DashRangeRec& range, std::span<const float> data) {
  if (range.count < 2 || range.count > 65) return fail(DlError::limit("dash pattern length"));
  // Summed in 64 bits so that a start near the 32-bit maximum cannot wrap to a small end and pass.
  if (std::uint64_t{range.start} + range.count > data.size()) return fail(DlError::index("dash range"));
  const std::span<const float> values = data.subspan(range.start, range.count);
  if (!coord_ok(values[0])) return fail(DlError::value("dash phase"));
  float sum = 0.0f;
  for (float length : values.subspan(1)) {
    // Negated so that NaN, which fails both comparisons, is rejected as well.
    if (!(length >= 0.0f && length <= MAX_COORD)) return fail(DlError::value("dash length"));
    sum += length;
  }
  // Single zero lengths are allowed, so this is what rejects a pattern of nothing but zeros.
  if (!(sum >= MIN_DASH_SUM)) return fail(DlError::value("dash pattern too short"));
  return {};
}

DlResult<void> check_gradient(const GradRec& grad, std::span<const GradStopRec> stops) {
  if (grad.kind > 1 || grad.flags > 3 || grad.reserved0 != 0 || grad.reserved1 != 0)
    return fail(DlError::value("gradient"));
  for (float c : grad.coords)
    if (!coord_ok(c)) return fail(DlError::value("gradient coordinate"));
  // Kind 1 reads coords[2] and coords[5] as radii, while kind 0 must leave coords[4] and coords[5]
  // at zero.
  if (grad.kind == 1 && !(grad.coords[2] >= 0.0f && grad.coords[5] >= 0.0f))
    return fail(DlError::value("gradient radius"));
  if (grad.kind == 0 && !(grad.coords[4] == 0.0f && grad.coords[5] == 0.0f))
    return fail(DlError::value("gradient"));
  if (grad.stop_count < 1 || grad.stop_count > 1024) return fail(DlError::limit("gradient stops"));
  if (std::uint64_t{grad.first_stop} + grad.stop_count > stops.size()) return fail(DlError::index("gradient stops"));
  // Starting at 0 gives the first stop its lower bound. Equal neighbours pass, as in 0, 0.5, 0.5,
  // 1, but 0.5 followed by 0.4 fails.
  float previous = 0.0f;
  for (const GradStopRec& stop : stops.subspan(grad.first_stop, grad.stop_count)) {
    // NaN fails both comparisons; the bounds leave only finite offsets.
    if (!(stop.offset >= previous && stop.offset <= 1.0f)) return fail(DlError::value("gradient stop"));
    previous = stop.offset;
  }
  return {};
}

bool cede_ok(const CedeRec& cede) {
  return cede.reason <= 16 && cede.reserved0 == 0 && cede.reserved1 == 0 && box_ok(cede.zone);
}

}  // namespace

DlResult<void> check_transforms(const DisplayList& list) {
  if (any_bad_xform(list.xforms)) return fail(DlError::value("transform"));
  return {};
}

DlResult<void> check_dashes(const DisplayList& list) {
  for (const DashRangeRec& range : list.dash_ranges)
    if (auto ok = check_dash(range, list.dash_data); !ok) return ok;
  return {};
}

DlResult<void> check_clips(const DisplayList& list) {
  for (const ClipRec& clip : list.clips) {
    if (clip.path >= list.paths.size()) return fail(DlError::index("clip path"));
    if (clip.rule > 1) return fail(DlError::value("clip rule"));
  }
  return {};
}

DlResult<void> check_clip_data(const DisplayList& list) {
  const std::size_t clip_total = list.clips.size();
  // The error is the same whichever entry is bad, so the loop gathers a flag and needs no early
  // exit. With no clips, any entry is bad.
  std::int32_t bad = 0;
  for (std::uint32_t entry : list.clip_data) bad |= entry >= clip_total;
  if (bad != 0) return fail(DlError::index("clip stack entry"));
  return {};
}

DlResult<void> check_clip_stacks(const DisplayList& list) {
  for (const ClipStackRec& stack : list.clip_stacks) {
    if (stack.depth < 1 || stack.depth > 64) return fail(DlError::limit("clip depth"));
    if (std::uint64_t{stack.start} + stack.depth > list.clip_data.size()) return fail(DlError::index("clip stack"));
  }
  return {};
}

DlResult<void> check_gradients(const DisplayList& list) {
  for (const GradRec& grad : list.grads)
    if (auto ok = check_gradient(grad, list.grad_stops); !ok) return ok;
  return {};
}

DlResult<void> check_cedes(const DisplayList& list) {
  for (const CedeRec& cede : list.cedes)
    if (!cede_ok(cede)) return fail(DlError::value("ceded zone"));
  return {};
}

}  // namespace tessolk::dl::validation
