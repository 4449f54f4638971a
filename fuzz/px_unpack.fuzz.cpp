// px::unpack with arbitrary encoding, channels, sizes and stored bytes. Input layout:
// byte 0 encoding, byte 1 channels, bytes 2-5 width and 6-9 height (little-endian), the rest
// the stored bytes. A success must hold exactly width x height x 4 bytes (a copy of the
// stored bytes for raw), and packing that result must unpack to it again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <zstd.h>

#include "px/codec.h"
#include "px/encoding.h"

namespace {

using tessolk::px::Encoding;

// Frames may claim any content size and unpack allocates what a matching claim states, as
// it must; larger claims than this only slow the search down.
constexpr unsigned long long MAX_CLAIMED_CONTENT = 64ull << 20;
// Results up to this size also go through the pack round trip.
constexpr std::size_t MAX_ROUND_TRIP = 1u << 20;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "px_unpack: %s\n", what);
    std::abort();
}

std::uint32_t read_u32(const uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    const auto encoding = static_cast<Encoding>(data[0]);
    const std::uint8_t channels = data[1];
    const std::uint32_t width = read_u32(data + 2);
    const std::uint32_t height = read_u32(data + 6);
    const std::span<const uint8_t> stored(data + 10, size - 10);

    if (encoding == Encoding::Zstd) {
        const auto claimed = ZSTD_getFrameContentSize(stored.data(), stored.size());
        if (claimed != ZSTD_CONTENTSIZE_UNKNOWN && claimed != ZSTD_CONTENTSIZE_ERROR &&
            claimed > MAX_CLAIMED_CONTENT)
            return 0;
    }

    const auto result = tessolk::px::unpack(encoding, channels, width, height, stored);
    if (!result) {
        if (result.error().empty()) fail("empty failure text");
        return 0;
    }
    if (encoding != Encoding::Raw && encoding != Encoding::Zstd) fail("unknown encoding accepted");
    const auto pixels = static_cast<unsigned __int128>(width) * height;
    if (result->size() != pixels * 4) fail("result is not width x height x 4 bytes");
    if (encoding == Encoding::Raw &&
        !std::ranges::equal(*result, stored))
        fail("raw result differs from the stored bytes");

    if (result->size() <= MAX_ROUND_TRIP) {
        const auto packed = tessolk::px::pack(*result, width, height);
        const auto again = tessolk::px::unpack(Encoding::Zstd, packed.channels, width, height, packed.bytes);
        if (!again || *again != *result) fail("pack then unpack changed the pixels");
    }
    return 0;
}
