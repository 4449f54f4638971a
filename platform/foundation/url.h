#pragma once
// A URL value. File URLs carry a POSIX path and offer the path operations the
// extensions use; other URLs (such as an action link) are kept as their text.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Url {
public:
    // A file URL for PATH; a relative PATH is made absolute against the working
    // directory. Nothing is resolved or checked on disk.
    static Url fileURLWithPath(std::string_view path);
    // Parses an absolute URL text (scheme ":" rest). Refuses texts with characters
    // outside RFC 3986 or with a malformed percent escape. "file:" URLs become file
    // URLs with their path percent-decoded.
    static std::optional<Url> fromString(std::string_view text);

    bool isFileURL() const { return file_; }
    std::string scheme() const;
    // The whole URL as text; file URLs are "file://" and the percent-encoded path.
    std::string absoluteString() const;

    // File URL operations. For other URLs path() is empty and the operations
    // return the URL unchanged.
    // The path without a trailing slash ("/" stays "/").
    std::string path() const;
    // True when the path ends with a slash.
    bool hasDirectoryPath() const;
    // "/" for the root folder, else the last non-empty component.
    std::string lastPathComponent() const;
    // The text after the last dot of the last component; empty when there is none
    // or when the only dot is the first character (".profile" has no extension).
    std::string pathExtension() const;
    Url deletingLastPathComponent() const;
    Url deletingPathExtension() const;
    // Appends a relative path (it may hold several components) with one slash.
    Url appendingPathComponent(std::string_view relative) const;
    // "." and ".." resolved lexically (".." at the root stays at the root).
    Url standardized() const;

    friend bool operator==(const Url&, const Url&) = default;

private:
    Url(bool file, std::string text) : file_(file), text_(std::move(text)) {}
    bool file_ = false;
    std::string text_;  // the path of a file URL, else the whole URL text
};

}  // namespace platform
