// The loader's checks after the header: section gaps and CRCs, the image records, the
// image bytes, the order between them, and validation as the last step.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dl/container.h"
#include "dl/display_list.h"
#include "image_pages.h"
#include "kvrn_edit.h"
#include "page_builder.h"

namespace tessolk::dl {
namespace {

using enum SectionId;
using test::KvrnEdit;

// One row of a failure table: `edit` damages a copy of a loadable file and `expected` is the exact
// error that loading the copy must give.
struct EditCase {
  const char* name;
  std::function<void(KvrnEdit&)> edit;
  DlError expected;
};

// Loads the unedited file first, so that a later failure can only come from a case's edit. Each
// case starts from a fresh copy of `good`, so edits never add up from row to row. The ASSERT in
// the loop returns from this helper, which means the first row that loads by mistake also ends the
// rows after it.
void expect_cases(const DisplayList& base, const std::vector<EditCase>& cases) {
  const std::vector<std::byte> good = test::file_of(base);
  ASSERT_TRUE(DisplayList::load(good));
  for (const EditCase& c : cases) {
    KvrnEdit file(good);
    c.edit(file);
    auto loaded = DisplayList::load(file.view());
    ASSERT_FALSE(loaded) << c.name;
    EXPECT_EQ(loaded.error(), c.expected) << c.name;
  }
}

// Sets the CRC in a section's entry (and fixes the header CRC).
void set_crc(KvrnEdit& f, SectionId id, std::uint32_t crc) {
  // Only `crc` changes; offset, count and width go back as they were read. The header CRC is fixed
  // last, after the new entry is in place, so that the load gets as far as the section's own
  // checksum.
  SectionRec rec = f.entry(id);
  rec.crc = crc;
  f.set_entry(id, rec);
  f.fix_header_crc();
}

// The first gap byte after a section, when the layout leaves one.
std::optional<std::size_t> gap_after(const KvrnEdit& f, SectionId id) {
  const SectionRec rec = f.entry(id);
  const std::uint64_t end = rec.offset + rec.count * rec.width;
  // The next section is found by adding one to the id, so this relies on consecutive ids in layout
  // order. `Cedes` has no successor here and is given its own end, which reads as "no gap".
  const std::uint64_t next = id == Cedes ? end : f.entry(static_cast<SectionId>(static_cast<int>(id) + 1)).offset;
  if (next == end) return std::nullopt;
  return static_cast<std::size_t>(end);
}

TEST(LoadSections, ChecksumsGapsAndOrder) {
  const DisplayList page = test::rich_page();
  KvrnEdit probe(test::file_of(page));
  std::optional<std::size_t> gap;
  // Stops at the first listed section that has a gap behind it. The assertion below must stay
  // ahead of the table, because the padding case dereferences `gap`.
  for (SectionId id : {Verbs, Pts, DashData, ClipData, CellOps, OcGroups, OcArgs}) {
    if ((gap = gap_after(probe, id))) break;
  }
  ASSERT_TRUE(gap) << "the rich page leaves no gap to test";
  const std::vector<EditCase> cases = {
      {"ops damaged", [](KvrnEdit& f) { f.damage_section(Ops); }, DlError::checksum("ops")},
      {"ops and cedes damaged",
       [](KvrnEdit& f) {
         // The later section is damaged first, yet the expected error names ops: the report
         // follows the order of the sections, not the order of the edits.
         f.damage_section(Cedes);
         f.damage_section(Ops);
       },
       DlError::checksum("ops")},
      {"oc_nodes damaged", [](KvrnEdit& f) { f.damage_section(OcNodes); }, DlError::checksum("oc_nodes")},
      {"image_recs damaged", [](KvrnEdit& f) { f.damage_section(ImageRecs); }, DlError::checksum("image_recs")},
      {"grad_stops CRC", [](KvrnEdit& f) { set_crc(f, GradStops, f.entry(GradStops).crc + 1); },
       DlError::checksum("grad_stops")},
      {"non-zero gap byte with its section intact",
       [&](KvrnEdit& f) { f.bytes()[*gap] = std::byte{1}; }, DlError::header("padding")},
      {"validation runs last: a bad verb code",
       [](KvrnEdit& f) {
         // With the CRC recomputed over the bad verb code, the checksums pass and only validation
         // is left to refuse the file. Without the fix this row would end in a checksum error.
         f.section(Verbs)[0] = std::byte{9};
         f.fix_section_crc(Verbs);
       },
       DlError::value("path verb")},
  };
  expect_cases(page, cases);
}

TEST(LoadSections, EmptySectionMustCarryCrcZero) {
  // Neither section has bytes here, and the CRC-32 of no bytes is 0. A stored 1 must be refused
  // even though there is nothing to read.
  expect_cases(test::empty_page(), {{"empty oc_nodes", [](KvrnEdit& f) { set_crc(f, OcNodes, 1); },
                                     DlError::checksum("oc_nodes")},
                                    {"no images, image_px CRC", [](KvrnEdit& f) { set_crc(f, ImagePx, 1); },
                                     DlError::checksum("image_px")}});
}

// Edits image record `k` (then fixes the image_recs CRC).
std::function<void(KvrnEdit&)> record_edit(std::size_t k, std::function<void(ImageRec&)> change) {
  // `k` and `change` are captured by value because the returned edit runs long after this call has
  // ended.
  return [k, change](KvrnEdit& f) {
    // Records lie back to back from the section's offset, so record `k` is `k` record sizes
    // further on. `k` is not checked against the section's count.
    const std::size_t at = f.entry(ImageRecs).offset + k * sizeof(ImageRec);
    ImageRec rec = f.get<ImageRec>(at);
    change(rec);
    f.put(at, rec);
    // Needed for the record checks to be reached at all: a stale CRC would be reported as a
    // damaged image_recs section.
    f.fix_section_crc(ImageRecs);
  };
}

TEST(LoadImages, RecordFailureTable) {
  // Images: 0 raw 3x2, 1 zstd grey 5x4, 2 zstd colour 4x3, 3 zstd RGBA 7x1.
  const DisplayList page = test::page_with_images();
  // The size rows sit right at the limits. 65536 x 4096 is 2^28 pixels and passes, while one more
  // row of pixels does not. On image 0 the passing size still ends in "image record", because a
  // raw record's length must match its dimensions and the stored 3 x 2 x 4 = 24 bytes no longer
  // do.
  const std::vector<EditCase> cases = {
      {"width 0", record_edit(1, [](ImageRec& r) { r.width = 0; }), DlError::limit("image side")},
      {"height 65537", record_edit(1, [](ImageRec& r) { r.height = 65537; }), DlError::limit("image side")},
      {"65536 x 4097", record_edit(1, [](ImageRec& r) { r.width = 65536, r.height = 4097; }),
       DlError::limit("image pixels")},
      {"65536 x 4096 passes the pixel limit", record_edit(0, [](ImageRec& r) { r.width = 65536, r.height = 4096; }),
       DlError::value("image record")},
      {"pixels in total",
       [](KvrnEdit& f) {
         // Each record alone is at the largest size allowed, so only their sum can fail. Both are
         // zstd records, whose length has an upper bound that grows with the image, so the larger
         // size does not trip the length check first.
         record_edit(1, [](ImageRec& r) { r.width = 65536, r.height = 4096; })(f);
         record_edit(2, [](ImageRec& r) { r.width = 65536, r.height = 4096; })(f);
       },
       DlError::limit("image pixels in total")},
      {"reserved", record_edit(2, [](ImageRec& r) { r.reserved = 1; }), DlError::value("image record")},
      {"raw with 3 channels", record_edit(0, [](ImageRec& r) { r.channels = 3; }), DlError::value("image record")},
      {"raw length", record_edit(0, [](ImageRec& r) { r.len -= 1; }), DlError::value("image record")},
      {"zstd with 2 channels", record_edit(1, [](ImageRec& r) { r.channels = 2; }), DlError::value("image record")},
      {"zstd length 0", record_edit(3, [](ImageRec& r) { r.len = 0; }), DlError::value("image record")},
      // 7 x 1 x 4 = 28 bytes: the bound is 28 + 0 + (131072 - 28) / 2048 = 91.
      {"zstd above the bound", record_edit(3, [](ImageRec& r) { r.len = 92; }), DlError::value("image record")},
      {"encoding 2", record_edit(2, [](ImageRec& r) { r.encoding = 2; }), DlError::value("image record")},
      {"offset ahead of the running sum", record_edit(2, [](ImageRec& r) { r.offset += 1; }),
       DlError::index("image record")},
      {"bad channels beat a bad offset",
       record_edit(2, [](ImageRec& r) {
         // Both faults are in the same record, which shows that the channel check comes before the
         // offset check.
         r.channels = 2;
         r.offset += 1;
       }),
       DlError::value("image record")},
      {"lengths short of image_px", record_edit(3, [](ImageRec& r) { r.len -= 1; }),
       DlError::header("image data length")},
      {"a bad record beats a damaged oc_groups",
       [](KvrnEdit& f) {
         // The damaged oc_groups CRC would be an error by itself. Getting the record's error
         // instead shows that the image records are examined before that section's checksum.
         set_crc(f, OcGroups, 7);
         record_edit(0, [](ImageRec& r) { r.reserved = 1; })(f);
       },
       DlError::value("image record")},
  };
  expect_cases(page, cases);
}

// Counterpart of the row with length 92. Image 3 is the last one, so a longer length shifts no
// later offset and only the total disagrees with image_px.
TEST(LoadImages, ZstdLengthAtTheBoundPassesTheRecordCheck) {
  // The same record with len 91 fails later, on the lengths, not on the record.
  expect_cases(test::page_with_images(), {{"len 91", record_edit(3, [](ImageRec& r) { r.len = 91; }),
                                           DlError::header("image data length")}});
}

TEST(LoadImages, ImageBytesChecks) {
  const DisplayList page = test::page_with_images();
  // The two rows separate the two checksums over the same bytes: the first leaves the section's
  // CRC right and an image's wrong, the second does the reverse. Both are reported under the same
  // name.
  const std::vector<EditCase> cases = {
      {"one image's bytes, section CRC fixed",
       [](KvrnEdit& f) {
         // Image 0 takes the first 24 bytes, so byte 30 belongs to image 1.
         f.section(ImagePx)[30] ^= std::byte{0x40};
         f.fix_section_crc(ImagePx);
       },
       DlError::checksum("image_px")},
      {"section CRC only", [](KvrnEdit& f) { set_crc(f, ImagePx, f.entry(ImagePx).crc ^ 1); },
       DlError::checksum("image_px")},
  };
  expect_cases(page, cases);
}

TEST(LoadImages, ImagesStayStoredWithTheirRecordValues) {
  const DisplayList page = test::page_with_images();
  auto loaded = DisplayList::load(test::file_of(page));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->images.size(), page.images.size());
  for (std::size_t i = 0; i < page.images.size(); ++i) {
    const auto& want = *std::get<px::Pixels::Packed>(page.images[i].pixels.form).packed;
    // Finding the packed form here shows that loading has not decoded the image.
    const auto* got = std::get_if<px::Pixels::Packed>(&loaded->images[i].pixels.form);
    ASSERT_NE(got, nullptr) << i;
    EXPECT_EQ(loaded->images[i].width, want.width());
    EXPECT_EQ(loaded->images[i].height, want.height());
    EXPECT_EQ(got->packed->encoding(), want.encoding());
    EXPECT_EQ(got->packed->channels(), want.channels());
    EXPECT_EQ(got->packed->crc(), want.crc());
    EXPECT_TRUE(std::ranges::equal(got->packed->bytes(), want.bytes()));
    // `got` is a plain pointer into the variant and adds no reference, so a count of 1 means the
    // loaded list is the sole owner.
    EXPECT_EQ(got->packed.use_count(), 1);
  }
}

}  // namespace
}  // namespace tessolk::dl
