/*
 * Checks the image records as a whole and then turns the image bytes into stored images. The two
 * functions belong together in that order: the first proves that sizes, encodings and offsets are
 * consistent, and the second relies on this when it allocates buffers and reads them one after
 * another without looking at offsets. Bytes are verified per image and once more over the whole
 * section.
 */
#include "dl/load_images.h"

#include <zstd.h>

#include "dl/container.h"
#include "px/pixels.h"
#include "sys/crc32.h"
#include "sys/huge_pages.h"

namespace tessolk::dl {
namespace {

// Encoding, channels and length agree; p is the image's pixel count.
bool storage_ok(const ImageRec& rec, std::uint64_t p) {
  // The encoding is a raw number from the file; one that matches no case falls through to false.
  switch (static_cast<px::Encoding>(rec.encoding)) {
    case px::Encoding::Zstd: {
      if (rec.channels != 1 && rec.channels != 3 && rec.channels != 4) return false;
      // p <= 2^28 and channels <= 4, so the content size fits any size_t.
      const std::uint64_t bound = ZSTD_compressBound(static_cast<std::size_t>(p * rec.channels));
      // An empty stream is refused, and a length above the worst case for this content size cannot
      // be needed. The bound also limits the buffer that read_images allocates.
      return rec.len >= 1 && rec.len <= bound;
    }
    case px::Encoding::Raw:
      // Raw storage is exactly four bytes a pixel, so a 2 by 2 image must have a length of 16.
      return rec.channels == 4 && rec.len == p * 4;
  }
  return false;
}

}  // namespace

DlResult<void> check_image_records(std::span<const ImageRec> records, std::uint64_t image_px_count) {
  std::uint64_t total_pixels = 0;
  std::uint64_t expected_offset = 0;
  for (const ImageRec& rec : records) {
    if (rec.width == 0 || rec.width > MAX_IMAGE_SIDE || rec.height == 0 || rec.height > MAX_IMAGE_SIDE) {
      return std::unexpected(DlError::limit("image side"));
    }
    const std::uint64_t p = std::uint64_t{rec.width} * rec.height;
    // This must come before storage_ok, whose multiplication by the channels relies on the limit.
    if (p > MAX_IMAGE_PIXELS) return std::unexpected(DlError::limit("image pixels"));
    total_pixels += p;  // at most 65536 records of 2^28 pixels: no wrap
    if (total_pixels > MAX_TOTAL_PIXELS) return std::unexpected(DlError::limit("image pixels in total"));
    if (rec.reserved != 0) return std::unexpected(DlError::value("image record"));
    if (!storage_ok(rec, p)) return std::unexpected(DlError::value("image record"));
    // Lengths 10 and 20 require offsets 0 and 10 and a section of 30 bytes. A gap, an overlap or a
    // changed order fails here. With no records the section must be empty.
    if (rec.offset != expected_offset) return std::unexpected(DlError::index("image record"));
    if (__builtin_add_overflow(expected_offset, rec.len, &expected_offset)) {
      return std::unexpected(DlError::index("image record"));
    }
  }
  if (expected_offset != image_px_count) return std::unexpected(DlError::header("image data length"));
  return {};
}

DlResult<std::vector<Image>> read_images(Reader& stream, std::span<const ImageRec> records,
                                         std::uint32_t image_px_crc) {
  std::vector<Image> images;
  images.reserve(records.size());
  sys::Crc32 all_bytes;
  for (const ImageRec& rec : records) {
    // The records' lengths add up to the image_px count, which the layout has held
    // against the real file length.
    std::vector<std::uint8_t> bytes = sys::filled_vector<std::uint8_t>(static_cast<std::size_t>(rec.len));
    const std::span<std::byte> view = std::as_writable_bytes(std::span(bytes));
    if (auto read = stream.read_exact(view); !read) return std::unexpected(io_err(read.error()));
    // The section checksum runs on across the images, while the next one starts afresh for this
    // image and is kept with it.
    all_bytes.update(view);
    const std::uint32_t crc = sys::Crc32::of(view);
    if (crc != rec.crc) return std::unexpected(DlError::checksum("image_px"));
    // The buffer is moved, not copied, so both checksums have to be taken before this.
    px::Packed packed(px::PackedSource{px::PackedSource::Memory{std::move(bytes)}}, rec.width, rec.height, crc,
                      static_cast<px::Encoding>(rec.encoding), rec.channels);
    images.push_back(Image{px::Pixels::from(std::move(packed)), rec.width, rec.height});
  }
  // This runs even without records, so the stated checksum must then be that of no bytes.
  if (all_bytes.value() != image_px_crc) return std::unexpected(DlError::checksum("image_px"));
  return images;
}

}  // namespace tessolk::dl
