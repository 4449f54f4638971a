/*
 * Makes small images with predictable pixels and puts them into display lists. One generator
 * supplies the pixels; they are then kept decoded, stored raw, or packed first and stored with the
 * channel count that packing chose. Stored forms carry a checksum of their bytes. For tests of bad
 * data and of the size limit there are also blobs that are not real compressed data.
 */
#include "image_pages.h"

#include <memory>
#include <span>

#include "dl/container.h"
#include "px/codec.h"
#include "px/pixels.h"
#include "sys/crc32.h"

namespace tessolk::test {
namespace {

dl::Image stored_image(std::vector<std::uint8_t> bytes, std::uint32_t width, std::uint32_t height,
                       px::Encoding encoding, std::uint8_t channels) {
  // The checksum has to be taken before the next statement moves the bytes away.
  const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(bytes)));
  px::Packed packed(px::PackedSource{px::PackedSource::Memory{std::move(bytes)}}, width, height, crc, encoding,
                    channels);
  return dl::Image{px::Pixels::from(std::move(packed)), width, height};
}

}  // namespace

dl::DisplayList empty_page() {
  dl::DisplayList list;
  list.page_size = {100.0f, 80.0f};
  list.grid_size = 1;
  // One start per cell plus a final end: a grid of one cell needs two entries, both 0 without ops.
  list.cell_start = {0, 0};
  return list;
}

// Pixel i starts from seed + 7 * i, cut to 8 bits. Equal colour bytes make a grey picture for 1
// channel, and unequal ones call for 3.
std::vector<std::uint8_t> rgba_for_channels(std::uint32_t width, std::uint32_t height, std::uint8_t channels,
                                            std::uint8_t seed) {
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
    const auto v = static_cast<std::uint8_t>(seed + i * 7);
    rgba[4 * i] = v;
    rgba[4 * i + 1] = channels == 1 ? v : static_cast<std::uint8_t>(v + 1);
    rgba[4 * i + 2] = channels == 1 ? v : static_cast<std::uint8_t>(v + 2);
    // With seed 4, pixel 1 has v = 11 and alpha 11 ^ 128 = 139. A v of 127 gives 255, so a 1 x 1
    // picture could come out opaque without the assignment below, which needs at least one pixel.
    rgba[4 * i + 3] = channels == 4 ? static_cast<std::uint8_t>(v | 1) ^ 0x80 : 255;
  }
  if (channels == 4) rgba[3] = 0;  // at least one pixel that is not opaque
  return rgba;
}

dl::Image raw_image(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  return stored_image(rgba_for_channels(width, height, 4, seed), width, height, px::Encoding::Raw, 4);
}

dl::Image zstd_image(std::uint32_t width, std::uint32_t height, std::uint8_t channels, std::uint8_t seed) {
  px::PackResult packed = px::pack(rgba_for_channels(width, height, channels, seed), width, height);
  return stored_image(std::move(packed.bytes), width, height, px::Encoding::Zstd, packed.channels);
}

dl::Image decoded_image(std::uint32_t width, std::uint32_t height, std::uint8_t channels, std::uint8_t seed) {
  auto px = std::make_shared<const px::Px>(rgba_for_channels(width, height, channels, seed));
  return dl::Image{px::Pixels{px::Pixels::Px{std::move(px)}}, width, height};
}

dl::DisplayList page_with_images() {
  dl::DisplayList list = empty_page();
  list.images.push_back(raw_image(3, 2, 1));
  list.images.push_back(zstd_image(5, 4, 1, 2));
  list.images.push_back(zstd_image(4, 3, 3, 3));
  list.images.push_back(zstd_image(7, 1, 4, 4));
  return list;
}

std::shared_ptr<const px::Packed> stored_blob(std::size_t len, bool crc_ok) {
  std::vector<std::uint8_t> bytes(len, 0x5A);
  // Adding 1 to the unsigned checksum wraps at the top, so the result differs from the true one
  // for any content.
  const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(bytes))) + (crc_ok ? 0 : 1);
  return std::make_shared<const px::Packed>(px::PackedSource{px::PackedSource::Memory{std::move(bytes)}}, 1, 1, crc,
                                            px::Encoding::Zstd, 1);
}

dl::DisplayList page_over_the_file_limit(std::shared_ptr<const px::Packed> first) {
  constexpr std::size_t kBlob = 1 << 20;
  dl::DisplayList page = empty_page();
  const auto shared = stored_blob(kBlob, true);
  page.images.push_back(dl::Image{px::Pixels{px::Pixels::Packed{std::move(first)}}, 1, 1});
  // The count includes first and takes it as a full blob. With a limit of 4 MiB the loop would
  // stop at five images, the first total above it.
  while (page.images.size() * kBlob <= dl::MAX_FILE_LEN) {
    page.images.push_back(dl::Image{px::Pixels{px::Pixels::Packed{shared}}, 1, 1});
  }
  return page;
}

std::vector<std::byte> file_of(const dl::DisplayList& list) { return list.to_bytes().value(); }

}  // namespace tessolk::test
