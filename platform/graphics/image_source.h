#pragma once
// A PNG image source over libspng. The image count is 1 unless an acTL chunk
// (animated PNG) states another frame count. Pictures are decoded from the full
// image, at once, with hostile-input limits on size and memory.
// Self-contained (libspng only) so fuzz targets can compile it directly.

#include "graphics/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct PixelSize {
    std::uint32_t width;
    std::uint32_t height;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class ImageSource {
public:
    // Largest width or height the decoder accepts, and the largest decoded
    // picture in bytes.
    static constexpr std::uint32_t maxSide = 16384;
    static constexpr std::size_t maxDecodedBytes = std::size_t{256} << 20;

    // A source over a copy of BYTES; none unless they start with the PNG signature
    // and a well-formed IHDR chunk.
    static std::optional<ImageSource> create(std::span<const std::uint8_t> bytes);

    std::size_t count() const { return count_; }
    PixelSize pixelSize() const { return size_; }
    // The picture at INDEX decoded in full and, when its longer side exceeds
    // MAX_PIXEL_SIZE, scaled down (area average) so that side is MAX_PIXEL_SIZE
    // (0 sets no bound).
    // nullptr when INDEX is out of range or decoding fails.
    BitmapRef thumbnail(std::size_t index, std::uint32_t maxPixelSize) const;
    // The picture at INDEX at its full size.
    BitmapRef image(std::size_t index) const;

private:
    ImageSource(std::vector<std::uint8_t> bytes, PixelSize size, std::size_t count)
        : bytes_(std::move(bytes)), size_(size), count_(count) {}
    std::vector<std::uint8_t> bytes_;
    PixelSize size_;
    std::size_t count_;
};

}  // namespace platform
