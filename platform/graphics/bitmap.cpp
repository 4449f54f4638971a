/*
 * Creates a picture only from a buffer that matches its dimensions, and finds a pixel's bytes by
 * row and column.
 */
#include "graphics/bitmap.h"

namespace platform {

BitmapRef Bitmap::make(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
    // The product is taken in 64 bits, where two 32-bit sides cannot overflow, and the size is
    // divided instead of multiplying the product by 4. The remainder test refuses one to three
    // leftover bytes.
    if (pixels.size() / 4 != std::uint64_t{width} * height || pixels.size() % 4 != 0) return nullptr;
    return std::make_shared<const Bitmap>(Checked{}, width, height, std::move(pixels));
}

// X must be below the width and Y below the height. In a picture 5 wide, column 2 of row 1 starts
// at byte (5 + 2) * 4 = 28.
std::span<const std::uint8_t, 4> Bitmap::pixel(std::uint32_t x, std::uint32_t y) const {
    std::size_t offset = (std::size_t{y} * width_ + x) * 4;
    return std::span<const std::uint8_t>(pixels_).subspan(offset).first<4>();
}

}  // namespace platform
