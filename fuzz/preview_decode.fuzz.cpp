// A preview member is outside input: whatever it holds, decoding ends within its limits and
// any picture it gives is 1 to 1024 pixels on a side. The first byte picks what the rest
// is: 0 the member text itself, otherwise the PNG file, wrapped into a member whose "w"
// and "h" copy its IHDR so that the image decoder is reached.
#include "VelnaroFileDecode.h"
#include "VelnaroFileLimits.h"
#include "base64_encoding.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

std::uint32_t bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (bytes.size() < at + 4) return 1;
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

std::string memberFor(std::span<const std::uint8_t> png) {
    std::string member = "{\"png\":\"";
    member += quicklook_test::base64(png);
    member += "\",\"w\":";
    member += std::to_string(bigEndianAt(png, 16));
    member += ",\"h\":";
    member += std::to_string(bigEndianAt(png, 20));
    member += '}';
    return member;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    platform::BitmapRef picture;
    if (data[0] == 0) {
        picture = VelnaroFile::decode(rest);
    } else {
        const std::string member = memberFor(rest);
        picture = VelnaroFile::decode({reinterpret_cast<const std::uint8_t*>(member.data()), member.size()});
    }
    if (!picture) return 0;
    const std::int64_t width = picture->width();
    const std::int64_t height = picture->height();
    if (width < 1 || width > VelnaroFile::maxSide || height < 1 || height > VelnaroFile::maxSide) __builtin_trap();
    if (picture->pixels().size() != static_cast<std::size_t>(width * height * 4)) __builtin_trap();
    return 0;
}
