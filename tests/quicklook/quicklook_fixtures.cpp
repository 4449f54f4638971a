/*
 * Builds the PNG images and JSON documents the tests use, and reads pixels back. PNG variants are
 * made by splitting an encoded image into chunks with chunksOf, editing that list, and joining it
 * again with pngOf, which writes fresh lengths and checksums. The variants therefore stay
 * well-formed at chunk level even where their contents are deliberately broken.
 */
#include "quicklook_fixtures.h"

#include "graphics/png_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace quicklook_test {
namespace {

constexpr std::size_t signatureBytes = 8;

// Length and checksum are left out because pngOf derives both from these two fields.
struct Chunk {
    std::string type;
    Bytes data;
};

std::uint32_t readBigEndian(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

void appendBigEndian(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<Chunk> chunksOf(const Bytes& png) {
    std::vector<Chunk> chunks;
    // Each chunk has 12 bytes besides its data: length, type and checksum, 4 each. The input must
    // be a complete PNG, since the data range is taken from the length field and the checksum is
    // skipped.
    for (std::size_t at = signatureBytes; at + 12 <= png.size();) {
        const std::uint32_t length = readBigEndian(png, at);
        const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4), data), Bytes(data, data + length)});
        at += 12 + length;
    }
    return chunks;
}

Bytes pngOf(const std::vector<Chunk>& chunks) {
    Bytes png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Chunk& chunk : chunks) {
        appendBigEndian(png, static_cast<std::uint32_t>(chunk.data.size()));
        // The checksum covers type and data but not the length, so those two are joined in one
        // buffer first.
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    }
    return png;
}

Bytes frameControl(std::uint32_t sequence, std::uint32_t width, std::uint32_t height) {
    Bytes data;
    // The two zeros are the frame's x and y offsets; each frame covers the whole picture.
    for (std::uint32_t value : {sequence, width, height, 0u, 0u}) appendBigEndian(data, value);
    data.insert(data.end(), {0, 1, 0, 1, 0, 0});  // delay 1/1 s, no disposal, source blending
    return data;
}

}  // namespace

Bytes solidPng(std::uint32_t width, std::uint32_t height, Rgba color) {
    std::vector<std::uint8_t> pixels;
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) pixels.insert(pixels.end(), color.begin(), color.end());
    auto png = platform::encodePng(*platform::Bitmap::make(width, height, std::move(pixels)));
    if (!png) throw std::runtime_error(png.error());
    return *png;
}

// Inserts ahead of the first chunk of type BEFORE. If there is none, the new chunk goes to the
// very end.
Bytes withChunk(const Bytes& png, std::string_view type, const Bytes& data, std::string_view before) {
    auto chunks = chunksOf(png);
    auto at = chunks.begin();
    while (at != chunks.end() && at->type != before) ++at;
    chunks.insert(at, Chunk{std::string(type), data});
    return pngOf(chunks);
}

Bytes paddedTo(const Bytes& png, std::size_t total) {
    // The new chunk itself costs 12 bytes: taking a PNG of 100 bytes to 150 needs 38 bytes of
    // data. TOTAL must be at least the present size plus 12, or the subtraction wraps.
    return withChunk(png, "vlPd", Bytes(total - png.size() - 12, 0x20), "IEND");
}

// Repeats the same picture in every frame. Only the header and the joined image data are carried
// over; other chunks of the source are dropped.
Bytes animated(const Bytes& png, std::uint32_t frames) {
    std::vector<Chunk> chunks;
    Bytes pictureData;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (const Chunk& chunk : chunksOf(png)) {
        if (chunk.type == "IHDR") {
            width = readBigEndian(chunk.data, 0);
            height = readBigEndian(chunk.data, 4);
        }
        if (chunk.type == "IDAT") pictureData.insert(pictureData.end(), chunk.data.begin(), chunk.data.end());
    }
    Bytes control;
    appendBigEndian(control, frames);
    // Zero plays means that the animation repeats without end.
    appendBigEndian(control, 0);
    // One counter serves both fcTL and fdAT. Three frames give fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL
    // 3, fdAT 4.
    std::uint32_t sequence = 0;
    chunks.push_back(chunksOf(png).front());
    chunks.push_back({"acTL", control});
    chunks.push_back({"fcTL", frameControl(sequence++, width, height)});
    chunks.push_back({"IDAT", pictureData});
    for (std::uint32_t frame = 1; frame < frames; ++frame) {
        chunks.push_back({"fcTL", frameControl(sequence++, width, height)});
        Bytes frameData;
        appendBigEndian(frameData, sequence++);
        frameData.insert(frameData.end(), pictureData.begin(), pictureData.end());
        chunks.push_back({"fdAT", frameData});
    }
    chunks.push_back({"IEND", {}});
    return pngOf(chunks);
}

// Because pngOf computes new checksums, the damage shows only when the image data is decompressed.
Bytes withCorruptData(const Bytes& png) {
    auto chunks = chunksOf(png);
    for (Chunk& chunk : chunks) {
        if (chunk.type != "IDAT") continue;
        // Past the two-byte zlib header: the deflate stream itself.
        for (std::size_t i = 2; i < chunk.data.size(); ++i) chunk.data[i] = 0xFF;
    }
    return pngOf(chunks);
}

// The values are pasted in as given, without escaping or checking, so a caller can also build a
// member with wrong sizes.
std::string previewMember(std::string_view png, std::string_view w, std::string_view h) {
    return "{\"png\":\"" + std::string(png) + "\",\"w\":" + std::string(w) + ",\"h\":" + std::string(h) + "}";
}

std::string previewMemberOf(const Bytes& png) {
    const auto chunks = chunksOf(png);
    const Bytes& header = chunks.front().data;
    // The header's data starts with the width at byte 0 and the height at byte 4, so the stated
    // size matches the image.
    return previewMember(base64(png), std::to_string(readBigEndian(header, 0)), std::to_string(readBigEndian(header, 4)));
}

std::string documentWith(std::string_view member) {
    return "{\"title\":\"Plan\",\"pages\":[{\"id\":1}],\"preview\":" + std::string(member) + "}";
}

Rgba pixelAt(const platform::Bitmap& bitmap, double x, double y) {
    // Bitmap rows count from the top while y counts from the bottom: at height 100, y 96.5 is row
    // 100 - 1 - 96 = 3. The point must lie inside the bitmap.
    const auto row = bitmap.height() - 1 - static_cast<std::uint32_t>(std::floor(y));
    const auto pixel = bitmap.pixel(static_cast<std::uint32_t>(std::floor(x)), row);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

}  // namespace quicklook_test
