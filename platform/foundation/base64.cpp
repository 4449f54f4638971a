/*
 * Decodes four characters at a time into a 24-bit group and takes up to three bytes from its top.
 * One bad character rejects the whole text; empty text gives an empty result.
 */
#include "foundation/base64.h"

namespace platform {
namespace {

// The 6-bit value of an alphabet character, or -1.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // A non-empty text has at least 4 characters by now, so size() - 2 is in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t characters = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padding counts as zero bits: "TQ==" has values 19, 16, 0, 0, the group is 0x4D0000,
            // and only the byte 0x4D is kept.
            int value = k < characters ? sextet(text[i + k]) : 0;
            if (value < 0) return std::nullopt;  // also "=" anywhere but the end
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (characters > 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (characters > 3) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

}  // namespace platform
