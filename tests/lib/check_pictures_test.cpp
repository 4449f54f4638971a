// DisplayList::check_pictures: every stored image decodes, the first failure decides.

#include <gtest/gtest.h>

#include <memory>

#include "dl/display_list.h"
#include "image_pages.h"
#include "sys/crc32.h"

namespace tessolk::dl {
namespace {

// Takes the CRC as given, without comparing it to the bytes, so callers can build images that are
// wrong in one chosen way.
Image stored(std::vector<std::uint8_t> bytes, std::uint32_t crc, std::uint32_t w, std::uint32_t h,
             px::Encoding encoding, std::uint8_t channels) {
  auto packed = std::make_shared<const px::Packed>(px::PackedSource{px::PackedSource::Memory{std::move(bytes)}}, w, h,
                                                   crc, encoding, channels);
  return Image{px::Pixels{px::Pixels::Packed{std::move(packed)}}, w, h};
}

// Stored bytes with their own CRC.
Image with_crc(std::vector<std::uint8_t> bytes, std::uint32_t w, std::uint32_t h, px::Encoding encoding,
               std::uint8_t channels) {
  // The CRC has to be computed before the bytes are moved away on the next line.
  const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(bytes)));
  return stored(std::move(bytes), crc, w, h, encoding, channels);
}

// A zstd image whose frame is damaged while its CRC matches the damaged bytes.
Image damaged_frame() {
  // The bytes are copied because the packed image is const. Changing the middle byte and dropping
  // the last two spoils the frame, and with_crc then makes the checksum agree, so the failure can
  // come only from decoding.
  const Image good = test::zstd_image(6, 6, 3, 5);
  std::vector<std::uint8_t> bytes(std::get<px::Pixels::Packed>(good.pixels.form).packed->bytes().begin(),
                                  std::get<px::Pixels::Packed>(good.pixels.form).packed->bytes().end());
  bytes[bytes.size() / 2] ^= 0xFF;
  bytes.resize(bytes.size() - 2);
  return with_crc(std::move(bytes), 6, 6, px::Encoding::Zstd, 3);
}

// Raw bytes whose CRC no longer matches.
Image stale_crc() {
  // 16 bytes is the right length for 2 x 2 pixels of 4 channels, so only the checksum is wrong.
  std::vector<std::uint8_t> bytes(16, 7);
  const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(bytes))) ^ 1;
  return stored(std::move(bytes), crc, 2, 2, px::Encoding::Raw, 4);
}

TEST(CheckPictures, PassingPages) {
  EXPECT_TRUE(test::empty_page().check_pictures());
  auto loaded = DisplayList::load(test::file_of(test::page_with_images()));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->check_pictures());
  EXPECT_TRUE(loaded->check_pictures());  // changes nothing, can run again
}

TEST(CheckPictures, DecodedImagesAreNotDecodedAgain) {
  // Three bytes cannot fill a 5 x 5 picture, so this passes only if images that are already
  // decoded are skipped.
  DisplayList page = test::empty_page();
  // Pixels of the wrong size: check_pictures leaves decoded images alone.
  page.images.push_back(Image{px::Pixels{px::Pixels::Px{std::make_shared<const px::Px>(std::vector<std::uint8_t>(3))}}, 5, 5});
  EXPECT_TRUE(page.check_pictures());
}

TEST(CheckPictures, FailuresAndTheirOrder) {
  struct Case {
    const char* name;
    std::vector<Image> images;
    DlError expected;
  };
  std::vector<Case> cases;
  cases.push_back({"damaged frame", {}, DlError::value("picture data")});
  // A good image stands first, so the check must go on past it to find the damaged one.
  cases.back().images.push_back(test::raw_image(2, 2, 0));
  cases.back().images.push_back(damaged_frame());
  cases.push_back({"stale CRC", {}, DlError::checksum("image_px")});
  cases.back().images.push_back(stale_crc());
  cases.push_back({"wrong raw length", {}, DlError::value("picture data")});
  // 12 bytes with a matching CRC, where 2 x 2 x 4 needs 16: the checksum passes and the length
  // fails.
  cases.back().images.push_back(with_crc(std::vector<std::uint8_t>(12, 1), 2, 2, px::Encoding::Raw, 4));
  cases.push_back({"the first failure decides", {}, DlError::checksum("image_px")});
  // Both images are bad in different ways, so the reported error shows which one was reached
  // first.
  cases.back().images.push_back(stale_crc());
  cases.back().images.push_back(damaged_frame());
  for (Case& c : cases) {
    DisplayList page = test::empty_page();
    // Moving the images out is why the loop takes each case by non-const reference.
    page.images = std::move(c.images);
    EXPECT_EQ(page.check_pictures().error(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tessolk::dl
