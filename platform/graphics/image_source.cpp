/*
 * Recognises a PNG by its first bytes, decodes it to RGBA with straight alpha and can shrink the
 * result. create reads the dimensions and frame count from the bytes without the decoder and keeps
 * a copy, so a source can exist for data that later fails to decode. image runs the whole decode
 * on each call and caches nothing; side, chunk and memory bounds are checked before the pixels are
 * allocated. thumbnail starts from that full picture and averages areas of it.
 */
#include "graphics/image_source.h"

#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {
namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Chunk bounds for the decoder: no single ancillary chunk, nor all of them
// together, may make it allocate more than this.
constexpr std::size_t maxChunkBytes = std::size_t{16} << 20;
constexpr std::size_t maxChunkCacheBytes = std::size_t{32} << 20;
// Deflate expands at most about 1032 to 1: image data that would need more than
// this from the file's bytes cannot be there, and is refused before allocating.
constexpr std::uint64_t maxInflateRatio = 1032;

// The span must hold at least four bytes. Each byte is widened before its shift, so a top byte of
// 0x80 or more does not run into the sign bit of an int.
std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The frame count that an acTL chunk before the image data states; 1 without one.
std::size_t frameCount(std::span<const std::uint8_t> png) {
    std::size_t offset = 8;
    // 12 bytes are a chunk's length, type and CRC without data. OFFSET never passes the end, since
    // create requires 33 bytes and a longer chunk stops the loop, so the subtraction cannot wrap.
    while (png.size() - offset >= 12) {
        std::uint32_t length = bigEndian32(png.subspan(offset));
        auto type = png.subspan(offset + 4, 4);
        if (std::memcmp(type.data(), "IDAT", 4) == 0 || std::memcmp(type.data(), "IEND", 4) == 0) break;
        if (length > png.size() - offset - 12) break;  // truncated: the decoder will refuse it
        // The stated number is passed on as it is, so a source can have a count of 0.
        if (std::memcmp(type.data(), "acTL", 4) == 0 && length >= 8) return bigEndian32(png.subspan(offset + 8));
        offset += 12 + std::size_t{length};
    }
    return 1;
}

// The fewest bytes the inflated image data can hold: every pixel's bits once.
std::uint64_t minimumImageDataBytes(const spng_ihdr& header) {
    std::uint64_t channels = 1;
    switch (header.color_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR:
        channels = 3;
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        channels = 2;
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        channels = 4;
        break;
    default:
        break;
    }
    // Palette and grayscale pixels count as one channel: 100 x 10 pixels at 1 bit give 125 bytes.
    // Filter bytes and row padding are left out, so the result is never too high.
    return std::uint64_t{header.width} * header.height * channels * header.bit_depth / 8;
}

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

BitmapRef decodeFull(std::span<const std::uint8_t> png) {
    std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
    if (!context) return nullptr;
    spng_ctx* ctx = context.get();
    // The limits are set before anything is parsed, so that they also cover the header read below.
    if (spng_set_image_limits(ctx, ImageSource::maxSide, ImageSource::maxSide) != 0 ||
        spng_set_chunk_limits(ctx, maxChunkBytes, maxChunkCacheBytes) != 0 ||
        spng_set_png_buffer(ctx, png.data(), png.size()) != 0) {
        return nullptr;
    }
    spng_ihdr header{};
    if (spng_get_ihdr(ctx, &header) != 0) return nullptr;
    // A file of 1000 bytes may claim up to 1036096 bytes of image data; 1000 x 1000 pixels of
    // 8-bit RGBA need 4000000 and are refused.
    if (minimumImageDataBytes(header) > maxInflateRatio * png.size() + 4096) return nullptr;
    std::size_t length = 0;
    // The side limit alone would let 16384 x 16384 pixels take 1 GiB. This bound stops at 256 MiB,
    // which is 8192 x 8192.
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &length) != 0 || length > ImageSource::maxDecodedBytes) {
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(length);
    // The flag applies a tRNS chunk, so pictures without an alpha channel keep the transparency
    // stated there.
    if (spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) return nullptr;
    return Bitmap::make(header.width, header.height, std::move(pixels));
}

// Source spans and their weights for one output position along an axis that
// shrinks from SOURCE to TARGET samples (area averaging).
struct Taps {
    std::uint32_t first;
    std::vector<double> weights;
};

std::vector<Taps> axisTaps(std::uint32_t source, std::uint32_t target) {
    std::vector<Taps> taps(target);
    double scale = static_cast<double>(source) / target;
    for (std::uint32_t i = 0; i < target; ++i) {
        double begin = i * scale;
        double end = std::min((i + 1) * scale, static_cast<double>(source));
        auto first = static_cast<std::uint32_t>(begin);
        taps[i].first = first;
        for (std::uint32_t s = first; s < source && s < end; ++s) {
            double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (overlap > 0) taps[i].weights.push_back(overlap);
        }
        // At least one weight per output keeps the totals that downscale divides by above zero.
        if (taps[i].weights.empty()) taps[i].weights.push_back(1);
    }
    return taps;
}

// Area-average downscale in premultiplied space, so transparent pixels lend no colour.
BitmapRef downscale(const Bitmap& full, std::uint32_t width, std::uint32_t height) {
    auto columns = axisTaps(full.width(), width);
    auto rows = axisTaps(full.height(), height);
    auto source = full.pixels();
    std::vector<std::uint8_t> out(std::size_t{width} * height * 4);
    std::vector<double> line(std::size_t{width} * 4);
    std::vector<double> sum(std::size_t{width} * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0);
        double rowTotal = 0;
        for (std::size_t r = 0; r < rows[y].weights.size(); ++r) {
            std::size_t sy = rows[y].first + r;
            double rowWeight = rows[y].weights[r];
            rowTotal += rowWeight;
            const std::uint8_t* sourceRow = source.data() + sy * full.width() * 4;
            for (std::uint32_t x = 0; x < width; ++x) {
                double accumulated[4] = {0, 0, 0, 0};
                for (std::size_t c = 0; c < columns[x].weights.size(); ++c) {
                    const std::uint8_t* p = sourceRow + (columns[x].first + c) * 4;
                    // Colour is weighted by alpha as well as by area; the division by the alpha
                    // sum further down undoes the alpha part.
                    double weight = columns[x].weights[c] * p[3];
                    accumulated[0] += weight * p[0];
                    accumulated[1] += weight * p[1];
                    accumulated[2] += weight * p[2];
                    accumulated[3] += columns[x].weights[c] * p[3];
                }
                for (int k = 0; k < 4; ++k) sum[x * 4 + k] += rowWeight * accumulated[k];
            }
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            double columnTotal = 0;
            for (double w : columns[x].weights) columnTotal += w;
            double alphaSum = sum[x * 4 + 3];
            std::uint8_t* q = out.data() + (std::size_t{y} * width + x) * 4;
            // Alpha is averaged over the whole area, transparent pixels included, while colour is
            // averaged over alpha only. An opaque white and a transparent black pixel of equal
            // weight give alpha 128 and colour 255, not grey.
            double alpha = alphaSum / (rowTotal * columnTotal);
            q[3] = static_cast<std::uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
            for (int k = 0; k < 3; ++k) {
                double value = alphaSum > 0 ? sum[x * 4 + k] / alphaSum : 0;
                q[k] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
    return Bitmap::make(width, height, std::move(out));
}

}  // namespace

std::optional<ImageSource> ImageSource::create(std::span<const std::uint8_t> bytes) {
    // Signature, then IHDR: length 13, type, width, height, and the rest of its 13 bytes and CRC.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0) return std::nullopt;
    if (bigEndian32(bytes.subspan(8)) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    PixelSize size{bigEndian32(bytes.subspan(16)), bigEndian32(bytes.subspan(20))};
    // Only the format's own range is checked here; maxSide applies when the picture is decoded.
    if (size.width == 0 || size.height == 0 || size.width > 0x7FFFFFFF || size.height > 0x7FFFFFFF) {
        return std::nullopt;
    }
    std::size_t count = frameCount(bytes);
    return ImageSource(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), size, count);
}

BitmapRef ImageSource::image(std::size_t index) const {
    if (index >= count_) return nullptr;
    return decodeFull(bytes_);
}

BitmapRef ImageSource::thumbnail(std::size_t index, std::uint32_t maxPixelSize) const {
    BitmapRef full = image(index);
    if (!full) return nullptr;
    std::uint32_t longer = std::max(full->width(), full->height());
    if (maxPixelSize == 0 || longer <= maxPixelSize) return full;
    auto scaled = [&](std::uint32_t side) {
        double value = std::round(static_cast<double>(side) * maxPixelSize / longer);
        // A very thin picture would round to no pixels: 1000 x 1 bounded to 256 gives 0.256, which
        // is raised to 1.
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(value));
    };
    // The longer side takes the bound itself and the other is scaled: 4000 x 3000 bounded to 256
    // becomes 256 x 192.
    std::uint32_t width = full->width() == longer ? maxPixelSize : scaled(full->width());
    std::uint32_t height = full->height() == longer ? maxPixelSize : scaled(full->height());
    return downscale(*full, width, height);
}

}  // namespace platform
