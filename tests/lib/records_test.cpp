// Records are their file bytes: fields land where the file puts them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "dl/records.h"

namespace tessolk::dl {
namespace {

// Copies the bytes as they stand, so multi-byte fields take the host's byte order; the expected
// values below hold on a little-endian machine, where 78 56 34 12 reads as 0x12345678.
template <class Rec, std::size_t N>
Rec from_bytes(const std::array<std::uint8_t, N>& bytes) {
  // N comes from the array, so padding or a resized field stops the build instead of shifting
  // values.
  static_assert(sizeof(Rec) == N);
  Rec rec;
  std::memcpy(&rec, bytes.data(), N);
  return rec;
}

// The fields take different values, so two that trade places are noticed. Floats are given by
// their bits: 00 00 00 3F is 0x3F000000, which is 0.5.
TEST(Records, OpRecFieldsFromFileBytes) {
  const std::array<std::uint8_t, 48> bytes = {
      5, 61, 3, 0,                                  // kind, style, param_a, param_b
      0xFF, 0xFF, 0xFF, 0xFF,                       // path
      0x78, 0x56, 0x34, 0x12,                       // data
      0x00, 0x00, 0x00, 0x3F,                       // value 0.5
      0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // dash, xform, clip
      0x00, 0x01, 0x00, 0x00,                       // image_or_grad 256
      0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00,  // box -1, 0
      0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // 1, 2
  };
  const auto op = from_bytes<OpRec>(bytes);
  EXPECT_EQ(static_cast<OpKind>(op.kind), OpKind::GroupBegin);
  EXPECT_EQ(op.style, 61);
  EXPECT_EQ(op.param_a, 3);
  // Four FF bytes are the index that means no record.
  EXPECT_EQ(op.path, NO_INDEX);
  EXPECT_EQ(op.data, 0x12345678u);
  EXPECT_EQ(op.value, 0.5f);
  EXPECT_EQ(op.dash, 1u);
  EXPECT_EQ(op.xform, 2u);
  EXPECT_EQ(op.clip, 3u);
  EXPECT_EQ(op.image_or_grad, 256u);
  EXPECT_EQ(op.box, (std::array<float, 4>{-1.0f, 0.0f, 1.0f, 2.0f}));
}

// Covers 64-bit fields and reserved ones. The top byte of len is 0x80, so a reader that cut the
// field to 32 bits would lose it.
TEST(Records, WideFieldsFromFileBytes) {
  const auto image = from_bytes<ImageRec>(std::array<std::uint8_t, 32>{
      4, 0, 0, 0, 0, 0, 1, 0, 1, 3, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE,  // 4 x 65536, zstd, 3 channels
      1, 2, 3, 4, 5, 6, 7, 8, 0x10, 0, 0, 0, 0, 0, 0, 0x80});
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 65536u);
  EXPECT_EQ(image.encoding, 1);
  EXPECT_EQ(image.channels, 3);
  EXPECT_EQ(image.crc, 0xDEADBEEFu);
  EXPECT_EQ(image.offset, 0x0807060504030201u);
  EXPECT_EQ(image.len, 0x8000000000000010u);

  const auto cede = from_bytes<CedeRec>(std::array<std::uint8_t, 24>{
      0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40, 16, 0, 1, 0, 2, 0, 0, 0});
  EXPECT_EQ(cede.zone, (std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.0f}));
  // The bytes 16, 0 follow the four floats of the zone, at offset 16.
  EXPECT_EQ(static_cast<CedeReason>(cede.reason), CedeReason::PatternClip);
  EXPECT_EQ(cede.reserved0, 1);
  EXPECT_EQ(cede.reserved1, 2u);

  // Sixteen bytes are listed and the array fills the other 24 with zeros. The stop count 0, 4, 0,
  // 0 is 4 * 256 = 1024.
  const auto grad = from_bytes<GradRec>(std::array<std::uint8_t, 40>{
      1, 3, 7, 0, 9, 0, 0, 0, 0, 4, 0, 0, 5, 0, 0, 0});
  EXPECT_EQ(grad.kind, 1);
  EXPECT_EQ(grad.flags, 3);
  EXPECT_EQ(grad.reserved0, 7);
  EXPECT_EQ(grad.first_stop, 9u);
  EXPECT_EQ(grad.stop_count, 1024u);
  EXPECT_EQ(grad.reserved1, 5u);
}

// The table is indexed by the enum's value, so a name added or dropped early on shifts the later
// ones away from the positions checked here.
TEST(Records, CedeReasonNames) {
  EXPECT_EQ(CEDE_REASON_NAMES[static_cast<std::size_t>(CedeReason::ShadingType)], "shading.type");
  EXPECT_EQ(CEDE_REASON_NAMES[4], "shading.unread");
  EXPECT_EQ(CEDE_REASON_NAMES[5], "pattern.stroke");
  EXPECT_EQ(CEDE_REASON_NAMES[8], "group.non-isolated");
  EXPECT_EQ(CEDE_REASON_NAMES[16], "pattern.clip");
  int patterns = 0;
  // Each match adds 1, which also catches a wrong prefix at a position not looked up above.
  for (auto name : CEDE_REASON_NAMES) patterns += name.starts_with("pattern.");
  EXPECT_EQ(patterns, 6);  // values 5 and 12 to 16
}

}  // namespace
}  // namespace tessolk::dl
