// The checker's detail quoting over arbitrary bytes. The quoted text must be one double-quoted
// string of well-formed UTF-8 with no raw control character, whose every backslash starts one
// of the escapes \" \\ \n \r \t \0 \u{hex} (so that without \0 and \u{...} it is a valid JSON
// string).
// For well-formed UTF-8 input, undoing the escapes gives the input back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bin/quote_text.h"

namespace {

// Strict UTF-8 decoding (no overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        char32_t c = 0;
        // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        char32_t min = 0;
        if (lead < 0x80) { len = 1; c = lead; }
        else if ((lead & 0xE0) == 0xC0) { len = 2; c = lead & 0x1F; min = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { len = 3; c = lead & 0x0F; min = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { len = 4; c = lead & 0x07; min = 0x10000; }
        else return std::nullopt;
        // Keeps text[i + k] in bounds below; i is less than the size here, so the subtraction
        // cannot wrap.
        if (text.size() - i < len) return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (cont & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += len;
    }
    return out;
}

bool is_lower_hex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "detail_quote: %s\n", what);
    std::abort();
}

// Undoes the escapes while checking the form; any departure aborts the run through fail, so a
// returned vector means the text was well formed.
std::vector<char32_t> unquote(const std::vector<char32_t>& quoted) {
    if (quoted.size() < 2 || quoted.front() != U'"' || quoted.back() != U'"') fail("not enclosed in quotes");
    std::vector<char32_t> out;
    // Index of the closing quote, which the loop must not consume. In a text of quote, backslash,
    // quote, the backslash's step reaches end and fails.
    const std::size_t end = quoted.size() - 1;
    for (std::size_t i = 1; i < end; ++i) {
        const char32_t c = quoted[i];
        if (c == U'"') fail("bare double quote inside");
        // Compares code points, not bytes, so DEL and U+0080 to U+009F are caught without hitting
        // UTF-8 continuation bytes.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) fail("raw control character");
        if (c != U'\\') {
            out.push_back(c);
            continue;
        }
        if (++i == end) fail("backslash at the end");
        switch (quoted[i]) {
            case U'"': out.push_back(U'"'); break;
            case U'\\': out.push_back(U'\\'); break;
            case U'n': out.push_back(U'\n'); break;
            case U'r': out.push_back(U'\r'); break;
            case U't': out.push_back(U'\t'); break;
            case U'0': out.push_back(0); break;
            case U'u': {
                if (++i == end || quoted[i] != U'{') fail("\\u without brace");
                char32_t value = 0;
                std::size_t digits = 0;
                while (++i < end && is_lower_hex(quoted[i])) {
                    if (digits == 0 && quoted[i] == U'0') fail("leading zero in \\u{}");
                    // Six digits keep value at or below 0xFFFFFF, so it cannot overflow before the
                    // range check.
                    if (++digits > 6) fail("too many digits in \\u{}");
                    value = value * 16 + static_cast<char32_t>(quoted[i] <= '9' ? quoted[i] - '0' : quoted[i] - 'a' + 10);
                }
                if (digits == 0 || i == end || quoted[i] != U'}') fail("malformed \\u{}");
                if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) fail("\\u{} outside Unicode scalars");
                out.push_back(value);
               
                break;
            }
            default: fail("unknown escape");
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string quoted = tessolk::bin::quote_text(input);
    const auto quoted_points = decode_utf8(quoted);
    if (!quoted_points) fail("quoted text is not well-formed UTF-8");
    const auto back = unquote(*quoted_points);
    // Malformed input has no code points to compare with, so for it only the form of the quoted
    // text is checked.
    if (const auto original = decode_utf8(input); original && back != *original)
        fail("unquoting does not give the input back");
    return 0;
}
