/*
 * Tests decoding and scaling PNG pictures and writing them back. Pictures are built in memory with
 * gradient, encoded by encodePng, and in some cases altered at the byte level with chunk, claiming
 * or withChunkAfterHeader before they reach ImageSource. Creating a source needs only a readable
 * header, so damage further on shows up later, as a null thumbnail. The byte offsets used here
 * follow from the fixed PNG layout of an 8-byte signature and then a 25-byte IHDR chunk.
 */
#include "graphics/image_source.h"
#include "graphics/png_writer.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

// Bitwise form of the CRC that PNG uses, lowest bit first, starting from all ones and inverted at
// the end. For the four bytes of "IEND" it gives AE426082, the value that closes a PNG file.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Writes just the first four bytes of the span, which must have that many: 300 becomes 0, 0, 1,
// 44.
void putBigEndian(std::span<std::uint8_t> out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// One chunk: length, four-letter type, data, CRC over type and data.
std::vector<std::uint8_t> chunk(std::string_view type, const std::vector<std::uint8_t>& data) {
    // The 12 extra bytes are the length, the type and the CRC, four each. The type must be exactly
    // four letters to fill its place.
    std::vector<std::uint8_t> out(12 + data.size());
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::copy(type.begin(), type.end(), out.begin() + 4);
    std::copy(data.begin(), data.end(), out.begin() + 8);
    // Has to follow both copies, because it reads the type and data back from out. With 8 data
    // bytes, out is 20 long and the CRC covers bytes 4 to 15.
    putBigEndian(std::span(out).last(4), crc32(std::span(out).subspan(4, 4 + data.size())));
    return out;
}

// A picture with a horizontal gradient in red and full opacity.
BitmapRef gradient(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Red runs from 0 to 255: at width 30, column 10 gets 2550 / 29 = 87 and column 29
            // gets 255. The max keeps a width of 1 from dividing by zero.
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1u)), 0, 0, 255});
        }
    }
    return Bitmap::make(width, height, std::move(pixels));
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height) { return *encodePng(*gradient(width, height)); }

// The PNG with its IHDR replaced by one that claims WIDTH x HEIGHT RGBA8 pixels.
std::vector<std::uint8_t> claiming(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Bit depth 8 and colour type 6, then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    std::vector<std::uint8_t> out(png.begin(), png.begin() + 8);
    // chunk computes a matching CRC, so the false size is not turned away as a damaged header.
    auto ihdr = chunk("IHDR", header);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    // Skips the old signature and IHDR: 8 + 12 + 13 = 33 bytes.
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

// The PNG with CHUNK inserted right after its IHDR.
std::vector<std::uint8_t> withChunkAfterHeader(std::vector<std::uint8_t> file, const std::vector<std::uint8_t>& extra) {
    file.insert(file.begin() + 33, extra.begin(), extra.end());
    return file;
}

TEST(ImageSource, DecodesTheFullPicture) {
    auto source = ImageSource::create(png(30, 20));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 1u);
    EXPECT_EQ(source->pixelSize(), (PixelSize{30, 20}));
    BitmapRef picture = source->thumbnail(0, 1024);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 30u);
    EXPECT_EQ(picture->height(), 20u);
    EXPECT_EQ(picture->pixels().size(), 30u * 20 * 4);
    auto last = picture->pixel(29, 19);
    EXPECT_EQ((std::array{last[0], last[1], last[2], last[3]}), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(source->thumbnail(1, 1024), nullptr);
}

TEST(ImageSource, CountsTheFramesThatAnAcTLChunkStates) {
    for (std::uint32_t frames : {1u, 2u, 7u}) {
        SCOPED_TRACE(frames);
        std::vector<std::uint8_t> control;
        appendBigEndian(control, frames);
        appendBigEndian(control, 0);  // plays forever
        auto source = ImageSource::create(withChunkAfterHeader(png(4, 4), chunk("acTL", control)));
        ASSERT_TRUE(source);
        // No frame chunks were added to the file, so the count can only come from the number that
        // acTL states.
        EXPECT_EQ(source->count(), frames);
    }
    // An unrelated ancillary chunk before the data changes nothing.
    auto plain = ImageSource::create(withChunkAfterHeader(png(4, 4), chunk("tEXt", {'k', 0, 'v'})));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->count(), 1u);
}

TEST(ImageSource, ScalesDownToTheLongerSideBound) {
    struct Case {
        std::uint32_t width, height, bound, expectedWidth, expectedHeight;
    };
    // The shorter side is rounded to nearest: 200 * 100 / 300 = 66.7 gives 67. It never drops
    // below 1, as 3000 x 1 shows, and a picture already within the bound is not enlarged.
    const Case cases[] = {
        {300, 200, 100, 100, 67}, {200, 300, 100, 67, 100}, {2000, 10, 1000, 1000, 5},
        {3000, 1, 1024, 1024, 1}, {64, 64, 64, 64, 64},     {10, 5, 1024, 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.bound));
        auto source = ImageSource::create(png(c.width, c.height));
        ASSERT_TRUE(source);
        BitmapRef picture = source->thumbnail(0, c.bound);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), c.expectedWidth);
        EXPECT_EQ(picture->height(), c.expectedHeight);
    }
    // Averaging keeps the gradient: dark on the left, bright on the right, opaque.
    BitmapRef scaled = ImageSource::create(png(400, 40))->thumbnail(0, 100);
    EXPECT_LT(scaled->pixel(0, 5)[0], 10);
    EXPECT_GT(scaled->pixel(99, 5)[0], 245);
    EXPECT_EQ(scaled->pixel(50, 5)[3], 255);
}

TEST(ImageSource, TransparentPixelsLendNoColourWhenScaled) {
    // Columns alternate opaque green and transparent red.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 8; ++i) {
        if (i % 2 == 0) {
            pixels.insert(pixels.end(), {0, 255, 0, 255});
        } else {
            pixels.insert(pixels.end(), {255, 0, 0, 0});
        }
    }
    auto source = ImageSource::create(*encodePng(*Bitmap::make(8, 1, pixels)));
    BitmapRef scaled = source->thumbnail(0, 4);
    ASSERT_NE(scaled, nullptr);
    // Each output pixel covers one green and one red column. Weighting colour by alpha gives green
    // (255 * 255 + 0 * 0) / 255 = 255 and no red, while alpha averages to 127.5. A plain average
    // would mix in about 127 of red.
    auto p = scaled->pixel(1, 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    EXPECT_NEAR(p[3], 128, 1);
}

TEST(ImageSource, CorruptOrHostilePicturesFailCleanly) {
    std::vector<std::uint8_t> good = png(16, 16);
    EXPECT_FALSE(ImageSource::create({}));
    // Twenty bytes end inside the IHDR chunk, so there is no complete header to read.
    EXPECT_FALSE(ImageSource::create(std::span(good).first(20)));
    std::vector<std::uint8_t> badSignature = good;
    badSignature[1] = 'Q';
    EXPECT_FALSE(ImageSource::create(badSignature));

    // A damaged body: the source exists, the picture does not.
    std::vector<std::uint8_t> damaged = good;
    // IEND takes the last 12 bytes and the CRC before it 4 more, so this offset falls inside the
    // preceding chunk and leaves the header intact.
    damaged[damaged.size() - 20] ^= 0xFF;
    auto source = ImageSource::create(damaged);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->thumbnail(0, 1024), nullptr);

    auto truncated = ImageSource::create(std::span(good).first(good.size() - 30));
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->thumbnail(0, 1024), nullptr);

    // A header that claims 100000 x 100000 pixels is refused before anything is allocated.
    auto hugeSource = ImageSource::create(claiming(100000, 100000, good));
    ASSERT_TRUE(hugeSource);
    EXPECT_EQ(hugeSource->pixelSize(), (PixelSize{100000, 100000}));
    EXPECT_EQ(hugeSource->thumbnail(0, 1024), nullptr);

    // 8000 x 8000 is within the limits, but a few hundred bytes cannot inflate to it.
    auto claimed = ImageSource::create(claiming(8000, 8000, good));
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->thumbnail(0, 1024), nullptr);
}

TEST(PngWriter, WritesEightBitRgbaTopRowFirst) {
    testing::ScratchDir dir;
    std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};  // red over half-transparent blue
    BitmapRef picture = Bitmap::make(1, 2, pixels);
    ASSERT_TRUE(writePng(*picture, dir / "out.png"));
    auto bytes = *encodePng(*picture);
    // The signature, the chunk length and type, and the two dimensions take 8 bytes each, which
    // puts the bit depth at 24.
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 6);  // colour type: truecolour with alpha
    // A bound of 0 means no scaling here: the pixels must come back exactly as written.
    BitmapRef back = ImageSource::create(bytes)->thumbnail(0, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector(back->pixels().begin(), back->pixels().end()), pixels);

    EXPECT_FALSE(writePng(*picture, dir / "missing/out.png"));
    // Bitmap::make accepts an empty picture, so it is the encoder that has to refuse it.
    EXPECT_FALSE(encodePng(*Bitmap::make(0, 0, {})));
    // 2 x 2 pixels need 16 bytes; one byte short yields no bitmap.
    EXPECT_EQ(Bitmap::make(2, 2, std::vector<std::uint8_t>(15)), nullptr);
}

}  // namespace
}  // namespace platform
