/*
 * Checks the container's byte layout and the reading of its sections. layout turns record counts
 * into offsets after a 736-byte header, each rounded up to a multiple of 8; skip_gap consumes the
 * zero bytes this leaves, and read_section then reads the records and checks their CRC. The Stream
 * helper places a reader at a chosen position, so a section can be read without building the whole
 * container. Bad data is expected as an error value, while misuse by the caller ends the process
 * with code 101.
 */
#include "dl/container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dl/memory_source.h"

namespace tessolk::dl {
namespace {

using Counts = std::array<std::uint64_t, SECTION_COUNT>;

Counts counts_of(std::initializer_list<std::pair<SectionId, std::uint64_t>> nonzero) {
  // The braces set every count to zero, so only the listed sections take up space.
  Counts counts{};
  for (auto [id, count] : nonzero) counts[section_index(id)] = count;
  return counts;
}

TEST(Layout, AllEmptySectionsStartAtTheHeaderEnd) {
  auto result = layout(Counts{});
  ASSERT_TRUE(result);
  for (std::uint64_t offset : result->offsets) EXPECT_EQ(offset, 736u);
  EXPECT_EQ(result->end, 736u);
}

TEST(Layout, SectionsStartAtMultiplesOfEightAfterTheirGaps) {
  // Six pts of 4 bytes run from 744 to 768, and one 48-byte op from 784 to 832. Empty sections
  // still get an offset, the rounded end of what precedes them, so several share 832 and 848.
  auto result = layout(counts_of({{SectionId::Verbs, 5},
                                  {SectionId::Pts, 6},
                                  {SectionId::Paths, 1},
                                  {SectionId::Ops, 1},
                                  {SectionId::CellStart, 2},
                                  {SectionId::CellOps, 1}}));
  ASSERT_TRUE(result);
  Counts expected{};
  expected[0] = 736;  // verbs end at 741: a 3-byte gap
  expected[1] = 744;
  expected[2] = 768;
  expected[3] = 784;
  for (std::size_t j = 4; j <= 10; ++j) expected[j] = 832;  // xforms to cell_start
  expected[11] = 840;  // cell_ops ends at 844: a 4-byte gap
  for (std::size_t j = 12; j < SECTION_COUNT; ++j) expected[j] = 848;
  EXPECT_EQ(result->offsets, expected);
  EXPECT_EQ(result->end, 848u);
}

TEST(Layout, NoRoundingAfterTheLastSection) {
  auto result = layout(counts_of({{SectionId::Cedes, 1}}));
  ASSERT_TRUE(result);
  // Index 20 is the last section. The twenty empty ones before it leave it at 736, and one record
  // of 24 bytes ends at 760.
  EXPECT_EQ(result->offsets[20], 736u);
  EXPECT_EQ(result->end, 760u);
}

TEST(Layout, OverflowGivesNoLayout) {
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    // 2^62 records wrap 64 bits only from a width of 4 upwards; narrower sections would still fit.
    if (SECTIONS[j].width < 4) continue;
    Counts counts{};
    counts[j] = std::uint64_t{1} << 62;
    EXPECT_FALSE(layout(counts)) << SECTIONS[j].name.view();
  }
  // Sums that wrap without any product wrapping, and a rounding that would.
  EXPECT_FALSE(layout(counts_of({{SectionId::Verbs, ~std::uint64_t{0} - 700}})));
  // The end still fits in 64 bits, but rounding it up to a multiple of 8 would give 2^64.
  EXPECT_FALSE(layout(counts_of({{SectionId::Verbs, ~std::uint64_t{0} - 738}})));  // ends at 2^64 - 3
  // Each half fits alone; the second one added to the first passes 2^64.
  EXPECT_FALSE(layout(counts_of({{SectionId::Verbs, std::uint64_t{1} << 63},
                                 {SectionId::ImagePx, std::uint64_t{1} << 63}})));
}

TEST(Sections, TableMatchesTheRecordWidths) {
  EXPECT_EQ(section_def(SectionId::Verbs).name, "verbs");
  EXPECT_EQ(section_def(SectionId::Ops).width, 48u);
  EXPECT_EQ(section_def(SectionId::ImagePx).max_count, 0x74E00000u);
  EXPECT_EQ(section_def(SectionId::CellStart).max_count, 0x100001u);
  EXPECT_EQ(section_def(SectionId::Cedes).name, "cedes");
  EXPECT_EQ(SECTIONS.size(), 21u);
}

std::vector<std::byte> sample_header() {
  std::vector<std::byte> header(HEADER_LEN);
  // The varied bytes make a skipped or misplaced range show up in the CRC, which a constant fill
  // might hide.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = std::byte(i * 7 + 3);
  return header;
}

TEST(HeaderCrc, LeavesOutTheCrcFieldAndCoversEveryOtherByte) {
  std::vector<std::byte> header = sample_header();
  std::uint32_t base = header_crc(header);

  sys::Crc32 reference;
  // The field is bytes 60 to 63, so the reference joins the ranges on either side of it as if they
  // were adjacent.
  reference.update(std::span(header).first(60));
  reference.update(std::span(header).subspan(64));
  EXPECT_EQ(base, reference.value());

  for (std::size_t i = 60; i < 64; ++i) {
    std::vector<std::byte> changed = header;
    changed[i] ^= std::byte{0xFF};
    EXPECT_EQ(header_crc(changed), base) << "byte " << i;
  }
  // These are the header's first and last bytes, the two next to the CRC field, and one in
  // between.
  for (std::size_t i : {0u, 59u, 64u, 400u, 735u}) {
    std::vector<std::byte> changed = header;
    changed[i] ^= std::byte{0x01};
    EXPECT_NE(header_crc(changed), base) << "byte " << i;
  }
  // Bytes past the header are not part of it.
  std::vector<std::byte> longer = header;
  longer.push_back(std::byte{1});
  EXPECT_EQ(header_crc(longer), base);
}

TEST(HeaderCrcDeathTest, ShortHeaderIsAFault) {
  std::vector<std::byte> header(HEADER_LEN - 1);
  // One byte too few is a programming error, so the process exits instead of returning a result.
  EXPECT_EXIT((void)header_crc(header), testing::ExitedWithCode(101), "header_crc of a short header");
}

TEST(IoErr, EndOfDataIsTruncatedAndEverythingElseIo) {
  // Running out of data has its own error; a system error keeps its message as the detail.
  EXPECT_EQ(io_err(IoError::unexpected_eof()), DlError::truncated());
  DlError error = io_err(IoError::os(2));
  EXPECT_EQ(error.kind(), DlError::Kind::Io);
  EXPECT_EQ(error.detail(), "No such file or directory (os error 2)");
}

std::vector<std::byte> zeros_then(std::uint64_t zeros, const std::vector<std::byte>& rest) {
  std::vector<std::byte> out(zeros);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// A stream that has already consumed `position` bytes of zeros, followed by `rest`.
struct Stream {
  Stream(std::uint64_t position, const std::vector<std::byte>& rest)
      : bytes(zeros_then(position, rest)) {
    // Reading the zeros away moves the reader to the wanted position, so offsets in the tests can
    // be those of a real container.
    std::vector<std::byte> skipped(position);
    EXPECT_TRUE(reader.read_exact(skipped));
  }
  // Members are initialised in this order, and each is built from the one before it, so the order
  // must stay.
  std::vector<std::byte> bytes;
  MemorySource source{bytes};
  Reader reader{source};
};

std::vector<std::byte> bytes(std::initializer_list<int> values) {
  std::vector<std::byte> out;
  for (int v : values) out.push_back(std::byte(v));
  return out;
}

std::uint32_t crc_of(const std::vector<std::byte>& b) { return sys::Crc32::of(b); }

TEST(ReadSection, ReadsRecordsAfterTheirGap) {
  // pts after 5 verbs: 3 gap bytes, then two f32.
  std::vector<std::byte> data = bytes({0, 0, 0});
  float values[] = {1.5f, -2.0f};
  std::vector<std::byte> section(sizeof values);
  std::memcpy(section.data(), values, sizeof values);
  data.insert(data.end(), section.begin(), section.end());

  // The reader starts at 741, passes 3 gap bytes to 744 and reads two 4-byte floats, ending at
  // 752.
  Stream s(741, data);
  auto pts = read_section<float>(s.reader, 744, 2, crc_of(section), "pts");
  ASSERT_TRUE(pts) << pts.error().debug_text();
  EXPECT_EQ(*pts, (std::vector<float>{1.5f, -2.0f}));
  EXPECT_EQ(s.reader.position(), 752u);
}

TEST(ReadSection, Failures) {
  std::vector<std::byte> section = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  std::uint32_t crc = crc_of(section);
  auto with_gap = [&](std::vector<std::byte> gap) {
    gap.insert(gap.end(), section.begin(), section.end());
    return gap;
  };
  auto cut = [](std::vector<std::byte> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  auto flipped = [](std::vector<std::byte> v, std::size_t at) {
    v[at] ^= std::byte{0x10};
    return v;
  };
  struct Case {
    const char* name;
    // The first 4 bytes are the gap, so index 9 is the section's byte 5 and index 11 its byte 7.
    std::vector<std::byte> data;  // from position 1020 on; the section starts at 1024
    std::uint32_t crc;
    DlError expected;
  };
  // The second row has both a bad gap and a damaged section and expects the padding error, because
  // the gap is checked first. The cut at 4 + 15 leaves the section one byte short.
  const Case cases[] = {
      {"non-zero gap byte", with_gap(bytes({0, 0, 1, 0})), crc, DlError::header("padding")},
      {"non-zero gap byte before a damaged section", flipped(with_gap(bytes({0, 1, 0, 0})), 9), crc,
       DlError::header("padding")},
      {"end inside the gap", bytes({0, 0}), crc, DlError::truncated()},
      {"end inside the section", cut(with_gap(bytes({0, 0, 0, 0})), 4 + 15), crc, DlError::truncated()},
      {"flipped bit", flipped(with_gap(bytes({0, 0, 0, 0})), 11), crc, DlError::checksum("oc_nodes")},
      {"wrong crc", with_gap(bytes({0, 0, 0, 0})), crc ^ 1, DlError::checksum("oc_nodes")},
  };
  for (const Case& c : cases) {
    Stream s(1020, c.data);
    auto result = read_section<std::array<std::uint8_t, 16>>(s.reader, 1024, 1, c.crc, "oc_nodes");
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name << ": " << result.error().debug_text();
  }
}

TEST(ReadSection, EmptySectionMustCarryCrcZero) {
  {
    // CRC-32 of no bytes is 0, so 0 is the only value an empty section can match, and no data is
    // needed to read it.
    Stream s(736, {});
    auto result = read_section<std::uint32_t>(s.reader, 736, 0, 0, "cell_ops");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->empty());
  }
  Stream s(736, {});
  auto result = read_section<std::uint32_t>(s.reader, 736, 0, 0x12345678, "cell_ops");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DlError::checksum("cell_ops"));
}

TEST(SkipGap, ConsumesZeroGapOnly) {
  {
    // The 9 lies beyond the gap. It must stay unread, which the position of 744 confirms.
    Stream s(741, bytes({0, 0, 0, 9}));
    EXPECT_TRUE(skip_gap(s.reader, 744));
    EXPECT_EQ(s.reader.position(), 744u);
  }
  {
    // The reader is already at the target, so nothing is read and the empty stream is no error.
    Stream s(744, {});
    EXPECT_TRUE(skip_gap(s.reader, 744));
  }
  {
    Stream s(741, bytes({0, 0, 7}));
    EXPECT_EQ(skip_gap(s.reader, 744).error(), DlError::header("padding"));
  }
  // Only one of the three gap bytes is there, and it is zero, so the failure is the missing data.
  Stream s(741, bytes({0}));
  EXPECT_EQ(skip_gap(s.reader, 744).error(), DlError::truncated());
}

TEST(SkipGapDeathTest, GapOutOfRangeIsAFault) {
  // 16 bytes are available, so the fault comes from the distance and not from reaching the end. A
  // gap of 9 is too long for rounding to 8, and 735 lies behind the reader.
  Stream s(736, std::vector<std::byte>(16));
  EXPECT_EXIT((void)skip_gap(s.reader, 736 + 9), testing::ExitedWithCode(101), "section gap out of range");
  EXPECT_EXIT((void)skip_gap(s.reader, 735), testing::ExitedWithCode(101), "section gap out of range");
}

}  // namespace
}  // namespace tessolk::dl
