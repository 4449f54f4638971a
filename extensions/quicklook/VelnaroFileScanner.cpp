#include "VelnaroFileScanner.h"

#include "VelnaroFileLimits.h"

#include <algorithm>
#include <cstddef>

namespace VelnaroFile {
namespace {

constexpr std::uint8_t quote = '"';
constexpr std::uint8_t backslash = '\\';

bool isWhitespace(std::uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// A forward-only position in the scanned bytes. Every step that would need a byte past
// the end reports false, which ends the lookup with none.
class Cursor {
public:
    Cursor(std::span<const std::uint8_t> bytes, std::size_t position) : bytes_(bytes), position_(position) {}

    std::size_t position() const { return position_; }
    // Only valid after a step that reported true.
    std::uint8_t current() const { return bytes_[position_]; }
    void advance() { ++position_; }

    bool skipWhitespace() {
        while (position_ < bytes_.size() && isWhitespace(bytes_[position_])) ++position_;
        return position_ < bytes_.size();
    }

    // From an opening quotation mark to just after the closing one. A backslash skips the
    // byte after it unread, so escapes are never decoded.
    bool skipString() {
        ++position_;
        while (position_ < bytes_.size()) {
            const std::uint8_t byte = bytes_[position_];
            if (byte == backslash) {
                position_ += 2;
            } else {
                ++position_;
                if (byte == quote) return true;
            }
        }
        return false;
    }

    // From an opening bracket to just after the bracket that brings the depth back to 0.
    // Bracket kinds are not matched: the walk only has to find where the value ends.
    bool skipContainer() {
        std::int64_t depth = 0;
        while (position_ < bytes_.size()) {
            const std::uint8_t byte = bytes_[position_];
            if (byte == quote) {
                if (!skipString()) return false;
                continue;
            }
            if (byte == '{' || byte == '[') {
                if (++depth > maxDepth) return false;
            } else if (byte == '}' || byte == ']') {
                if (--depth == 0) {
                    ++position_;
                    return true;
                }
            }
            ++position_;
        }
        return false;
    }

    // Up to, not including, the byte that ends a bare value; that byte must be present.
    bool skipBareValue() {
        while (position_ < bytes_.size()) {
            const std::uint8_t byte = bytes_[position_];
            if (isWhitespace(byte) || byte == ',' || byte == ']' || byte == '}') return true;
            ++position_;
        }
        return false;
    }

    bool skipValue() {
        switch (current()) {
            case quote: return skipString();
            case '{':
            case '[': return skipContainer();
            default: return skipBareValue();
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};

// The key token with its quotation marks against the name between two quotation marks.
bool keyMatches(std::span<const std::uint8_t> key, std::string_view name) {
    return key.size() == name.size() + 2 &&
           std::equal(name.begin(), name.end(), key.begin() + 1,
                      [](char letter, std::uint8_t byte) { return static_cast<std::uint8_t>(letter) == byte; });
}

std::size_t startAfterByteOrderMark(std::span<const std::uint8_t> bytes) {
    const bool hasMark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    return hasMark ? 3 : 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> topLevelValue(std::string_view name,
                                                       std::span<const std::uint8_t> bytes) {
    Cursor cursor(bytes, startAfterByteOrderMark(bytes));
    if (!cursor.skipWhitespace() || cursor.current() != '{') return std::nullopt;
    // Each round starts on the "{" or on the "," before the member.
    for (;;) {
        cursor.advance();
        if (!cursor.skipWhitespace() || cursor.current() != quote) return std::nullopt;
        const std::size_t keyStart = cursor.position();
        if (!cursor.skipString()) return std::nullopt;
        const auto key = bytes.subspan(keyStart, cursor.position() - keyStart);

        if (!cursor.skipWhitespace() || cursor.current() != ':') return std::nullopt;
        cursor.advance();
        if (!cursor.skipWhitespace()) return std::nullopt;
        const std::size_t valueStart = cursor.position();
        if (!cursor.skipValue()) return std::nullopt;

        if (keyMatches(key, name)) {
            const auto value = bytes.subspan(valueStart, cursor.position() - valueStart);
            return std::vector<std::uint8_t>(value.begin(), value.end());
        }
        if (!cursor.skipWhitespace() || cursor.current() != ',') return std::nullopt;
    }
}

}  // namespace VelnaroFile
