/*
 * Turns the preview member's JSON text into a bitmap through a chain of checks, each of which can
 * end the work with nullptr. The field's length is bounded before parsing and the base64 text's
 * before decoding. The stated width and height must then agree with the PNG header before the
 * image source is given the bytes.
 */
#include "VelnaroFileDecode.h"

#include "VelnaroFileLimits.h"
#include "foundation/base64.h"
#include "foundation/json.h"
#include "graphics/image_source.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace VelnaroFile {
namespace {

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 4> ihdrType{'I', 'H', 'D', 'R'};
// Signature, first chunk's length and type, and the width and height of IHDR.
constexpr std::size_t pngHeaderBytes = 24;

std::optional<std::int64_t> side(const platform::JsonValue& object, std::string_view key) {
    const platform::JsonValue* value = object.member(key);
    if (value == nullptr) return std::nullopt;
    return value->integer();
}

bool inSideRange(std::int64_t side) { return side >= 1 && side <= maxSide; }

// PNG stores numbers with the most significant byte first: 00 00 04 00 gives 4 × 256 = 1024.
std::uint32_t bigEndian32(std::span<const std::uint8_t, 4> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
}

// The caller must pass at least pngHeaderBytes bytes, since the fixed subspans reach up to byte
// 24; decode() checks this first.
bool headerMatches(std::span<const std::uint8_t> png, std::int64_t width, std::int64_t height) {
    return std::ranges::equal(png.first<8>(), pngSignature) &&
           std::ranges::equal(png.subspan<12, 4>(), ihdrType) && bigEndian32(png.subspan<16, 4>()) == width &&
           bigEndian32(png.subspan<20, 4>()) == height;
}

}  // namespace

platform::BitmapRef decode(std::span<const std::uint8_t> field) {
    if (std::ssize(field) > maxFieldBytes) return nullptr;
    const auto member = platform::parseJson(field);
    if (!member || !member->isObject()) return nullptr;

    const platform::JsonValue* png = member->member("png");
    if (png == nullptr || png->string() == nullptr) return nullptr;
    const std::string& text = *png->string();
    if (text.empty() || std::ssize(text) > maxB64Chars) return nullptr;

    const auto width = side(*member, "w");
    const auto height = side(*member, "h");
    if (!width || !height) return nullptr;
    if (!inSideRange(*width) || !inSideRange(*height)) return nullptr;

    const auto bytes = platform::base64Decode(text);
    if (!bytes) return nullptr;
    const auto length = std::ssize(*bytes);
    // The longest allowed text can decode to 349,528 / 4 × 3 = 262,146 bytes, two more than
    // maxPNGBytes, so the decoded length needs its own check.
    if (length > maxPNGBytes || length < static_cast<std::ptrdiff_t>(pngHeaderBytes)) return nullptr;
    if (!headerMatches(*bytes, *width, *height)) return nullptr;

    const auto source = platform::ImageSource::create(*bytes);
    // Exactly one image is accepted, which also makes index 0 below valid.
    if (!source || source->count() != 1) return nullptr;
    return source->thumbnail(0, static_cast<std::uint32_t>(maxSide));
}

}  // namespace VelnaroFile
