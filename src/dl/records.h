#pragma once

// The records of the display-list sections. Each struct's bytes in memory are
// its bytes in the file, so a section moves between file and vector as one copy.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace tessolk::dl {

static_assert(std::endian::native == std::endian::little,
              "records are read and written as raw little-endian bytes");

// The absence of an optional record reference.
inline constexpr std::uint32_t NO_INDEX = 0xFFFFFFFF;

// Points that one path verb consumes, by verb code 0 to 3.
inline constexpr std::array<std::uint8_t, 4> VERB_POINTS = {1, 1, 3, 0};

// One path: a run of verbs and the points they consume.
struct PathRec {
  std::uint32_t first_verb;
  std::uint32_t verb_count;
  std::uint32_t first_point;  // a pair index into pts
  std::uint32_t reserved;
};

// The values of OpRec::kind: 0 to 4 are draws, 5 to 7 group records.
enum class OpKind : std::uint8_t {
  PathDraw0 = 0,
  PathDraw1 = 1,
  Picture = 2,
  RasterPattern = 3,
  Gradient = 4,
  GroupBegin = 5,
  Mask = 6,
  GroupEnd = 7,
};

// One draw or group record. kind stays a raw byte: files may hold any value.
struct OpRec {
  std::uint8_t kind;
  std::uint8_t style;
  std::uint8_t param_a;
  std::uint8_t param_b;
  std::uint32_t path;
  std::uint32_t data;  // carried unchanged, never read
  float value;         // stroke width, picture density, or group alpha
  std::uint32_t dash;
  std::uint32_t xform;
  std::uint32_t clip;
  std::uint32_t image_or_grad;
  std::array<float, 4> box;  // x0, y0, x1, y1 in page units
};

// A two-dimensional affine transform.
struct XformRec {
  std::array<float, 6> m;
};

// One dash pattern: its phase then its lengths, in dash_data.
struct DashRangeRec {
  std::uint32_t start;
  std::uint32_t count;
};

struct ClipRec {
  std::uint32_t path;
  std::uint32_t rule;
};

// A run of clip_data entries.
struct ClipStackRec {
  std::uint32_t start;
  std::uint32_t depth;
};

// One image's record; the loader turns it into an Image and drops it.
struct ImageRec {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t encoding;
  std::uint8_t channels;
  std::uint16_t reserved;
  std::uint32_t crc;
  std::uint64_t offset;  // within image_px
  std::uint64_t len;
};

// One node of the layer visibility conditions.
struct OcNodeRec {
  std::uint32_t kind;
  std::uint32_t index;
  std::uint32_t count;
  std::uint32_t reserved;
};

// A run of op records whose visibility one condition node decides.
struct OcRunRec {
  std::uint32_t first_op;
  std::uint32_t op_count;
  std::uint32_t node;
  std::uint32_t reserved;
};

struct GradRec {
  std::uint8_t kind;
  std::uint8_t flags;
  std::uint16_t reserved0;
  std::uint32_t first_stop;
  std::uint32_t stop_count;
  std::uint32_t reserved1;
  std::array<float, 6> coords;
};

struct GradStopRec {
  float offset;
  std::uint32_t data;  // carried unchanged, never read
};

// Why a zone is left to be drawn by other means; the values of CedeRec::reason.
enum class CedeReason : std::uint16_t {
  ShadingType = 0,
  ShadingColorspace = 1,
  ShadingFunction = 2,
  ShadingExtend = 3,
  ShadingUnread = 4,
  PatternStroke = 5,
  BlendUnread = 6,
  GroupKnockout = 7,
  GroupNonIsolated = 8,
  SmaskContent = 9,
  SmaskTransfer = 10,
  GroupUnread = 11,
  PatternUnread = 12,
  PatternContent = 13,
  PatternColorspace = 14,
  PatternDense = 15,
  PatternClip = 16,
};

// Indexed by the reason's value.
inline constexpr std::array<std::string_view, 17> CEDE_REASON_NAMES = {
    "shading.type",   "shading.colorspace", "shading.function", "shading.extend",
    "shading.unread", "pattern.stroke",     "blend.unread",     "group.knockout",
    "group.non-isolated", "smask.content",  "smask.transfer",   "group.unread",
    "pattern.unread", "pattern.content",    "pattern.colorspace", "pattern.dense",
    "pattern.clip",
};

struct CedeRec {
  std::array<float, 4> zone;  // x0, y0, x1, y1
  std::uint16_t reason;
  std::uint16_t reserved0;
  std::uint32_t reserved1;
};

// The layout is the file's: sizes, offsets, no padding, plain bytes.
#define TESSOLK_RECORD_FIELD(T, field, off) static_assert(offsetof(T, field) == (off))

static_assert(sizeof(PathRec) == 16 && std::is_trivially_copyable_v<PathRec>);
TESSOLK_RECORD_FIELD(PathRec, first_verb, 0);
TESSOLK_RECORD_FIELD(PathRec, verb_count, 4);
TESSOLK_RECORD_FIELD(PathRec, first_point, 8);
TESSOLK_RECORD_FIELD(PathRec, reserved, 12);

static_assert(sizeof(OpRec) == 48 && std::is_trivially_copyable_v<OpRec>);
TESSOLK_RECORD_FIELD(OpRec, kind, 0);
TESSOLK_RECORD_FIELD(OpRec, style, 1);
TESSOLK_RECORD_FIELD(OpRec, param_a, 2);
TESSOLK_RECORD_FIELD(OpRec, param_b, 3);
TESSOLK_RECORD_FIELD(OpRec, path, 4);
TESSOLK_RECORD_FIELD(OpRec, data, 8);
TESSOLK_RECORD_FIELD(OpRec, value, 12);
TESSOLK_RECORD_FIELD(OpRec, dash, 16);
TESSOLK_RECORD_FIELD(OpRec, xform, 20);
TESSOLK_RECORD_FIELD(OpRec, clip, 24);
TESSOLK_RECORD_FIELD(OpRec, image_or_grad, 28);
TESSOLK_RECORD_FIELD(OpRec, box, 32);

static_assert(sizeof(XformRec) == 24 && std::is_trivially_copyable_v<XformRec>);
TESSOLK_RECORD_FIELD(XformRec, m, 0);

static_assert(sizeof(DashRangeRec) == 8 && std::is_trivially_copyable_v<DashRangeRec>);
TESSOLK_RECORD_FIELD(DashRangeRec, start, 0);
TESSOLK_RECORD_FIELD(DashRangeRec, count, 4);

static_assert(sizeof(ClipRec) == 8 && std::is_trivially_copyable_v<ClipRec>);
TESSOLK_RECORD_FIELD(ClipRec, path, 0);
TESSOLK_RECORD_FIELD(ClipRec, rule, 4);

static_assert(sizeof(ClipStackRec) == 8 && std::is_trivially_copyable_v<ClipStackRec>);
TESSOLK_RECORD_FIELD(ClipStackRec, start, 0);
TESSOLK_RECORD_FIELD(ClipStackRec, depth, 4);

static_assert(sizeof(ImageRec) == 32 && std::is_trivially_copyable_v<ImageRec>);
TESSOLK_RECORD_FIELD(ImageRec, width, 0);
TESSOLK_RECORD_FIELD(ImageRec, height, 4);
TESSOLK_RECORD_FIELD(ImageRec, encoding, 8);
TESSOLK_RECORD_FIELD(ImageRec, channels, 9);
TESSOLK_RECORD_FIELD(ImageRec, reserved, 10);
TESSOLK_RECORD_FIELD(ImageRec, crc, 12);
TESSOLK_RECORD_FIELD(ImageRec, offset, 16);
TESSOLK_RECORD_FIELD(ImageRec, len, 24);

static_assert(sizeof(OcNodeRec) == 16 && std::is_trivially_copyable_v<OcNodeRec>);
TESSOLK_RECORD_FIELD(OcNodeRec, kind, 0);
TESSOLK_RECORD_FIELD(OcNodeRec, index, 4);
TESSOLK_RECORD_FIELD(OcNodeRec, count, 8);
TESSOLK_RECORD_FIELD(OcNodeRec, reserved, 12);

static_assert(sizeof(OcRunRec) == 16 && std::is_trivially_copyable_v<OcRunRec>);
TESSOLK_RECORD_FIELD(OcRunRec, first_op, 0);
TESSOLK_RECORD_FIELD(OcRunRec, op_count, 4);
TESSOLK_RECORD_FIELD(OcRunRec, node, 8);
TESSOLK_RECORD_FIELD(OcRunRec, reserved, 12);

static_assert(sizeof(GradRec) == 40 && std::is_trivially_copyable_v<GradRec>);
TESSOLK_RECORD_FIELD(GradRec, kind, 0);
TESSOLK_RECORD_FIELD(GradRec, flags, 1);
TESSOLK_RECORD_FIELD(GradRec, reserved0, 2);
TESSOLK_RECORD_FIELD(GradRec, first_stop, 4);
TESSOLK_RECORD_FIELD(GradRec, stop_count, 8);
TESSOLK_RECORD_FIELD(GradRec, reserved1, 12);
TESSOLK_RECORD_FIELD(GradRec, coords, 16);

static_assert(sizeof(GradStopRec) == 8 && std::is_trivially_copyable_v<GradStopRec>);
TESSOLK_RECORD_FIELD(GradStopRec, offset, 0);
TESSOLK_RECORD_FIELD(GradStopRec, data, 4);

static_assert(sizeof(CedeRec) == 24 && std::is_trivially_copyable_v<CedeRec>);
TESSOLK_RECORD_FIELD(CedeRec, zone, 0);
TESSOLK_RECORD_FIELD(CedeRec, reason, 16);
TESSOLK_RECORD_FIELD(CedeRec, reserved0, 18);
TESSOLK_RECORD_FIELD(CedeRec, reserved1, 20);

#undef TESSOLK_RECORD_FIELD

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

}  // namespace tessolk::dl
