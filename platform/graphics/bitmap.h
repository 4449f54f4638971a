#pragma once
// An immutable RGBA8 picture: straight alpha, rows top first, 4 bytes a pixel,
// no padding. Shared by reference count; the pixels never change.
// Self-contained so fuzz targets can compile it directly.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class Bitmap;
using BitmapRef = std::shared_ptr<const Bitmap>;

class Bitmap {
public:
    // PIXELS must hold exactly WIDTH * HEIGHT * 4 bytes; nullptr otherwise.
    static BitmapRef make(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    // The four bytes (r, g, b, a) of the pixel in column X of row Y (row 0 at the top).
    std::span<const std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t y) const;

private:
    struct Checked {
        explicit Checked() = default;
    };

public:
    // Only make() can name Checked, so every Bitmap has been checked.
    Bitmap(Checked, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
