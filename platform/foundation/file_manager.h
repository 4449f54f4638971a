#pragma once
// File-manager functions: item attributes, whole-file and mapped reads, and the
// user-domain folders where the containing application keeps its files.

#include "foundation/mapped_file.h"
#include "foundation/url.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

enum class FileType { Regular, Directory, SymbolicLink, Other };

struct FileAttributes {
    FileType type;
    std::uint64_t size;  // of the item itself: a symbolic link's own size
};

struct FileManager {
    // lstat of PATH: a symbolic link is described, not followed.
    static std::expected<FileAttributes, std::error_code> attributesOfItem(std::string_view path);
    // The whole file, read into memory; only regular files (after following
    // symbolic links) are read. A file that holds more than MAX_BYTES, before or
    // while it is read, gives file_too_large and is read no further.
    static std::expected<std::vector<std::uint8_t>, std::error_code> contentsAtPath(
        std::string_view path, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
    // The whole regular file, always mapped (an empty file gives an empty mapping).
    static std::expected<MappedFile, std::error_code> mappedContentsAtPath(std::string_view path);
    // $XDG_DATA_HOME when set and absolute, else $HOME/.local/share; none when
    // HOME is unset or empty too.
    static std::optional<Url> applicationSupportDirectory();
    // $XDG_CONFIG_HOME when set and absolute, else $HOME/.config; none likewise.
    static std::optional<Url> configDirectory();
};

}  // namespace platform
