/*
 * Checks the images in list order and stops at the first fault: each one's sides, its pixel count,
 * the running total, and last whether its pixel data agrees with its record.
 */
#include <cstdint>
#include <variant>

#include "dl/validate_steps.h"

namespace tessolk::dl::validation {
namespace {

bool side_ok(std::uint32_t side) { return side >= 1 && side <= MAX_IMAGE_SIDE; }

// An empty handle holds no pixels, so it can agree with no image.
DlResult<void> check_pixels(const Image& image, std::uint64_t pixels) {
  // A stored image is compared by its sides alone; its pixels are not unpacked here.
  if (const auto* stored = std::get_if<px::Pixels::Packed>(&image.pixels.form)) {
    const px::Packed* packed = stored->packed.get();
    if (packed == nullptr || packed->width() != image.width || packed->height() != image.height)
      return fail(DlError::index("image record"));
    return {};
  }
  const px::Px* decoded = std::get<px::Pixels::Px>(image.pixels.form).px.get();
  // Four entries per pixel: a 3 by 2 image needs exactly 24.
  if (decoded == nullptr || decoded->data.size() != pixels * 4) return fail(DlError::index("image data length"));
  return {};
}

}  // namespace

DlResult<void> check_images(const DisplayList& list) {
  std::uint64_t total = 0;
  for (const Image& image : list.images) {
    if (!side_ok(image.width)) return fail(DlError::limit("image side"));
    if (!side_ok(image.height)) return fail(DlError::limit("image side"));
    // One side is widened first, so the product is computed in 64 bits and cannot wrap before the
    // limit is tested.
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    if (pixels > MAX_IMAGE_PIXELS) return fail(DlError::limit("image pixels"));
    total += pixels;  // at most 65536 images of 2^28 pixels: no wrap
    if (total > MAX_TOTAL_PIXELS) return fail(DlError::limit("image pixels in total"));
    if (auto ok = check_pixels(image, pixels); !ok) return ok;
  }
  return {};
}

}  // namespace tessolk::dl::validation
