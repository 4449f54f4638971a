// DisplayList::to_bytes: the layout as written, round trips of every test page, stored
// and decoded images mixed, and the order of its checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <variant>
#include <vector>

#include "dl/container.h"
#include "dl/display_list.h"
#include "dl/pack.h"
#include "image_pages.h"
#include "kvrn_edit.h"
#include "page_builder.h"
#include "px/codec.h"
#include "sys/crc32.h"

namespace tessolk::dl {
namespace {

using enum SectionId;

TEST(Writer, MinimalPageIs744Bytes) {
  // An empty page still has its CellStart section: two 4-byte entries after the first 736 bytes,
  // so 736 + 8 = 744.
  const std::vector<std::byte> file = test::file_of(test::empty_page());
  // Fatal on purpose: the subspans taken at 736 below would be out of range in a shorter file.
  ASSERT_EQ(file.size(), 744u);
  const test::KvrnEdit edit(file);
  const FileHeader header = edit.header();
  EXPECT_TRUE(std::ranges::equal(header.magic, MAGIC));
  EXPECT_EQ(header.version, VERSION);
  EXPECT_EQ(header.header_len, HEADER_LEN);
  EXPECT_EQ(header.flags, 0u);
  EXPECT_EQ(header.section_count, SECTION_COUNT);
  EXPECT_EQ(header.file_len, 744u);
  EXPECT_EQ(header.grid_size, 1u);
  EXPECT_EQ(header.crc, header_crc(file));
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    const SectionRec& rec = header.sections[j];
    // Section ids count from 1 while the array index counts from 0.
    EXPECT_EQ(rec.id, j + 1);
    EXPECT_EQ(rec.width, SECTIONS[j].width);
    // Sections are laid end to end and an empty one takes no room. CellStart comes before CellOps
    // and starts at 736 like the empty ones ahead of it; its 8 bytes push CellOps and the later
    // sections to 744.
    EXPECT_EQ(rec.offset, j < section_index(CellOps) ? 736u : 744u) << j;
    EXPECT_EQ(rec.reserved, 0u);
    if (j == section_index(CellStart)) {
      EXPECT_EQ(rec.count, 2u);
      EXPECT_EQ(rec.crc, sys::Crc32::of(std::span(file).subspan(736, 8)));
    } else {
      EXPECT_EQ(rec.count, 0u) << j;
      // The CRC-32 of no bytes is 0, so an empty section needs no special case.
      EXPECT_EQ(rec.crc, 0u) << j;
    }
  }
  // Both CellStart entries are zero because no cell holds an operation.
  EXPECT_TRUE(std::ranges::all_of(std::span(file).subspan(736), [](std::byte b) { return b == std::byte{0}; }));
}

TEST(Writer, UnresolvedLayersSetFlagOne) {
  DisplayList page = test::empty_page();
  page.oc_info.unresolved = true;
  EXPECT_EQ(test::KvrnEdit(test::file_of(page)).header().flags, 1u);
}

TEST(Writer, EveryLoadedFileComesBackByteForByte) {
  const std::vector<DisplayList> pages = [] {
    std::vector<DisplayList> v;
    v.push_back(test::empty_page());
    v.push_back(test::page_with_images());
    v.push_back(test::rich_page());
    v.push_back(test::large_page(1 << 16));
    return v;
  }();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Writing, loading and writing again must give identical bytes, which catches a field that
    // load drops as well as output that varies between runs.
    const std::vector<std::byte> file = test::file_of(pages[i]);
    auto loaded = DisplayList::load(file);
    ASSERT_TRUE(loaded) << i << ": " << loaded.error().debug_text();
    // Every image of a loaded list is stored, so serialising it starts no worker.
    EXPECT_TRUE(select_for_packing(*loaded).to_pack.empty()) << i;
    auto again = loaded->to_bytes();
    ASSERT_TRUE(again) << i;
    EXPECT_EQ(*again, file) << i;
  }
}

// Throws std::bad_variant_access for a decoded image, so use it on loaded lists. The reference is
// into the image's packed data and must not outlive it.
const px::Packed& stored(const Image& image) { return *std::get<px::Pixels::Packed>(image.pixels.form).packed; }

TEST(Writer, StoredAndDecodedImagesMixed) {
  DisplayList page = test::empty_page();
  page.images.push_back(test::decoded_image(6, 5, 1, 10));
  page.images.push_back(test::raw_image(2, 2, 11));
  page.images.push_back(test::decoded_image(3, 4, 3, 12));
  page.images.push_back(test::zstd_image(5, 5, 3, 13));
  page.images.push_back(test::decoded_image(4, 1, 4, 14));

  auto loaded = DisplayList::load(test::file_of(page));
  ASSERT_TRUE(loaded) << loaded.error().debug_text();
  // Running sum of the record lengths, which is where the next image's bytes must begin.
  std::uint64_t offset = 0;
  test::KvrnEdit file(test::file_of(page));
  const std::size_t recs_at = file.entry(ImageRecs).offset;
  for (std::size_t i = 0; i < page.images.size(); ++i) {
    const ImageRec rec = file.get<ImageRec>(recs_at + i * sizeof(ImageRec));
    const px::Packed& got = stored(loaded->images[i]);
    // An image that is already packed must be copied through unchanged: same encoding, channels,
    // CRC and bytes.
    if (const auto* keep = std::get_if<px::Pixels::Packed>(&page.images[i].pixels.form)) {
      EXPECT_EQ(rec.encoding, static_cast<std::uint8_t>(keep->packed->encoding())) << i;
      EXPECT_EQ(rec.channels, keep->packed->channels()) << i;
      EXPECT_EQ(rec.crc, keep->packed->crc()) << i;
      EXPECT_TRUE(std::ranges::equal(got.bytes(), keep->packed->bytes())) << i;
    } else {
      const auto& rgba = page.images[i].pixels.px().data;
      // A decoded image is packed while writing. Packing it again here gives the expected channels
      // and CRC, which relies on px::pack giving the same bytes for the same input.
      const px::PackResult packed = px::pack(rgba, page.images[i].width, page.images[i].height);
      EXPECT_EQ(rec.encoding, 1u) << i;
      EXPECT_EQ(rec.channels, packed.channels) << i;
      EXPECT_EQ(rec.crc, sys::Crc32::of(std::as_bytes(std::span(packed.bytes)))) << i;
      // Packing is lossless: decoding returns the original RGBA pixels, whatever channel count was
      // stored.
      EXPECT_EQ(got.decode().value(), rgba) << i;
    }
    EXPECT_EQ(rec.width, page.images[i].width);
    EXPECT_EQ(rec.height, page.images[i].height);
    EXPECT_EQ(rec.reserved, 0u);
    EXPECT_EQ(rec.offset, offset) << i;
    offset += rec.len;
  }
  // The section's count is in bytes and equals the sum of the lengths, so there is no padding
  // between or after images.
  EXPECT_EQ(file.entry(ImagePx).count, offset);
}

TEST(Writer, ValidationFailsFirst) {
  DisplayList page = test::page_with_images();
  // The page has images too, yet the grid error must be the one reported.
  page.grid_size = 0;
  EXPECT_EQ(page.to_bytes().error(), DlError::value("grid"));
}

TEST(Writer, FileLimitAfterTheImageChecks) {
  // The true argument gives the blob a matching CRC, so the image checks pass and the size limit
  // is what fails.
  EXPECT_EQ(test::page_over_the_file_limit(test::stored_blob(16, true)).to_bytes().error(), DlError::limit("file"));
  // A bad CRC in the first image wins over the size limit.
  EXPECT_EQ(test::page_over_the_file_limit(test::stored_blob(16, false)).to_bytes().error(), DlError::checksum("image_px"));
}

TEST(Writer, StoredImageWithStaleCrcFails) {
  DisplayList page = test::page_with_images();
  // The bad blob goes behind the page's own images, so checking must not stop at the first one.
  page.images.push_back(Image{px::Pixels{px::Pixels::Packed{test::stored_blob(40, false)}}, 1, 1});
  EXPECT_EQ(page.to_bytes().error(), DlError::checksum("image_px"));
}

}  // namespace
}  // namespace tessolk::dl
