/*
 * Builds, parses and edits URLs as text; the working directory is the one thing it asks the system
 * for. A file URL holds its path already percent-decoded: fromString undoes the escapes once and
 * absoluteString puts them back, while other URLs keep their text as given. The operations that
 * read or remove the last component first drop trailing slashes, then find the component and its
 * extension dot as offsets into that trimmed view. Edits return a Url by value and leave the
 * original as it was.
 */
#include "foundation/url.h"

#include <unistd.h>

#include <cerrno>

#include <vector>

namespace platform {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// RFC 3986 unreserved, reserved and the percent sign.
bool isUrlCharacter(char c) {
    static constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=%";
    return isAlpha(c) || isDigit(c) || others.find(c) != std::string_view::npos;
}

// Characters a file URL's path keeps unescaped.
bool isPathCharacter(char c) {
    static constexpr std::string_view others = "-._~/!$&'()*+,;=:@";
    return isAlpha(c) || isDigit(c) || others.find(c) != std::string_view::npos;
}

// Works byte by byte, so a character of several UTF-8 bytes becomes several escapes: the bytes C3
// A9 give %C3%A9. A literal percent sign, question mark or number sign is escaped too, so that
// fromString does not take it for an escape, a query or a fragment.
std::string percentEncodePath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        if (isPathCharacter(c)) {
            out += c;
        } else {
            // Without the unsigned type, a byte from 0x80 up could be negative and the shift would
            // index before the table.
            auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape takes three characters, so a text ending in "%4" is refused before the digits
        // are read.
        if (text.size() - i < 3) return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "%2F" high is 2 and low is 15, giving 47, the slash.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Doubles the buffer while getcwd reports ERANGE. Any other error, or a path that does not fit
// even a buffer above 1 MiB, yields the root, so the caller can rely on a non-empty result.
std::string workingDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The path without trailing slashes (the root stays "/").
std::string_view trimmedPath(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Start of the last component of a trimmed path.
std::size_t lastComponentStart(std::string_view trimmed) {
    auto slash = trimmed.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Offset of the dot that starts a non-empty extension within a component, or
// npos. A leading dot marks a hidden name, not an extension.
std::size_t extensionDot(std::string_view component) {
    // In "archive.tar.gz" the last dot is at 11, so the extension is "gz" alone; "name." has
    // nothing after its dot and counts as having none.
    auto dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == component.size()) return std::string_view::npos;
    return dot;
}

}  // namespace

Url Url::fileURLWithPath(std::string_view path) {
    // An absolute path is kept as given, including a trailing slash, which hasDirectoryPath later
    // reads.
    if (!path.empty() && path.front() == '/') return Url(true, std::string(path));
    std::string absolute = workingDirectory();
    if (absolute.back() != '/') absolute += '/';
    absolute += path;
    return Url(true, std::move(absolute));
}

std::optional<Url> Url::fromString(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text.front())) return std::nullopt;
    for (char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    for (char c : text) {
        if (!isUrlCharacter(c)) return std::nullopt;
    }
    // Decoded only to check the escapes. The result is dropped, because a URL that is not a file
    // URL keeps its encoded text.
    if (!percentDecode(text)) return std::nullopt;

    std::string scheme;
    for (char c : text.substr(0, colon)) scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (scheme != "file") return Url(false, std::string(text));

    // file:///path or file://localhost/path; the query and fragment are not part of the path.
    std::string_view rest = text.substr(colon + 1);
    // Cut before decoding, so that an escaped %3F stays part of the path while a bare question
    // mark ends it.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    }
    // "file:/tmp" passes without a host part; "file:tmp" has no absolute path and is refused.
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    auto path = percentDecode(rest);
    // The character check sees only the text "%00", not the NUL it decodes to, which would cut the
    // path short wherever it is used as a C string.
    if (!path || path->find('\0') != std::string::npos) return std::nullopt;
    return Url(true, std::move(*path));
}

std::string Url::scheme() const {
    if (file_) return "file";
    std::string scheme;
    for (char c : std::string_view(text_).substr(0, text_.find(':'))) {
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return scheme;
}

std::string Url::absoluteString() const {
    if (!file_) return text_;
    return "file://" + percentEncodePath(text_);
}

std::string Url::path() const {
    if (!file_) return {};
    return std::string(trimmedPath(text_));
}

bool Url::hasDirectoryPath() const { return file_ && !text_.empty() && text_.back() == '/'; }

std::string Url::lastPathComponent() const {
    if (!file_) return {};
    std::string_view trimmed = trimmedPath(text_);
    if (trimmed == "/") return "/";
    return std::string(trimmed.substr(lastComponentStart(trimmed)));
}

std::string Url::pathExtension() const {
    if (!file_) return {};
    std::string_view trimmed = trimmedPath(text_);
    if (trimmed == "/") return {};
    std::string_view component = trimmed.substr(lastComponentStart(trimmed));
    auto dot = extensionDot(component);
    if (dot == std::string_view::npos) return {};
    return std::string(component.substr(dot + 1));
}

Url Url::deletingLastPathComponent() const {
    if (!file_) return *this;
    std::string_view trimmed = trimmedPath(text_);
    if (trimmed == "/") return *this;
    std::size_t start = lastComponentStart(trimmed);
    if (start == 0) return Url(true, "/");
    // The slash before the removed component stays, so "/a/b.txt" becomes "/a/" and reads as a
    // folder path.
    return Url(true, std::string(trimmed.substr(0, start)));
}

Url Url::deletingPathExtension() const {
    if (!file_) return *this;
    std::string_view trimmed = trimmedPath(text_);
    if (trimmed == "/") return *this;
    std::size_t start = lastComponentStart(trimmed);
    auto dot = extensionDot(trimmed.substr(start));
    if (dot == std::string_view::npos) return *this;
    // extensionDot counts from the component, so start is added back: for "/a/b.txt" start is 3
    // and dot is 1, and the first 4 characters, "/a/b", remain.
    std::string result(trimmed.substr(0, start + dot));
    // Trimming removed the trailing slash; put it back so a folder path stays one.
    if (hasDirectoryPath()) result += '/';
    return Url(true, std::move(result));
}

Url Url::appendingPathComponent(std::string_view relative) const {
    if (!file_) return *this;
    std::string result = text_;
    if (result.empty() || result.back() != '/') result += '/';
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    result += relative;
    return Url(true, std::move(result));
}

// Pushes each name on kept and pops one for "..", so "/a/./b/../c" becomes "/a/c". The empty
// component inside a double slash is kept like a name: "/a//b" comes out unchanged.
Url Url::standardized() const {
    if (!file_) return *this;
    // RFC 3986 remove_dot_segments over an absolute path.
    std::vector<std::string_view> kept;
    std::string_view rest(text_);
    bool endsAsFolder = false;
    while (!rest.empty()) {
        if (rest.front() == '/') rest.remove_prefix(1);
        auto slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // Set anew for each component, so only the last one decides: "/a/b/.." becomes "/a/", not
        // "/a".
        endsAsFolder = rest.empty() && (component == "." || component == "..");
        if (component == ".") continue;
        if (component == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        // A trailing slash leaves an empty last component. It is remembered rather than pushed, so
        // "/a/" keeps its single slash.
        if (rest.empty() && component.empty()) {
            endsAsFolder = true;
            break;
        }
        kept.push_back(component);
    }
    std::string result;
    for (auto component : kept) {
        result += '/';
        result += component;
    }
    // One test covers both cases, so "/.." ends as "/" and not as two slashes.
    if (result.empty() || endsAsFolder) result += '/';
    return Url(true, std::move(result));
}

}  // namespace platform
