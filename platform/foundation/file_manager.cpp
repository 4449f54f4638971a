/*
 * Wraps POSIX file calls and environment lookups so that failures come back as values. A failed
 * system call is turned into an error code by lastError, which reads errno and so has to run
 * before another call can change it. Whole-file reads go through a single descriptor that is
 * opened, checked and then read, while mapped reads are handed to MappedFile. The two folder
 * getters share baseDirectory and read the environment on each call.
 */
#include "foundation/file_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

FileType typeOf(mode_t mode) {
    if (S_ISREG(mode)) return FileType::Regular;
    if (S_ISDIR(mode)) return FileType::Directory;
    if (S_ISLNK(mode)) return FileType::SymbolicLink;
    return FileType::Other;
}

// An XDG base folder: the variable when it holds an absolute path, else
// $HOME followed by FALLBACK.
std::optional<Url> baseDirectory(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return Url::fileURLWithPath(value);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return std::nullopt;
    return Url::fileURLWithPath(home).appendingPathComponent(fallback);
}

}  // namespace

std::expected<FileAttributes, std::error_code> FileManager::attributesOfItem(std::string_view path) {
    struct stat info {};
    // PATH is copied because a string_view need not end in a NUL; the temporary string lives until
    // lstat has returned.
    if (lstat(std::string(path).c_str(), &info) != 0) return std::unexpected(lastError());
    return FileAttributes{typeOf(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
}

std::expected<std::vector<std::uint8_t>, std::error_code> FileManager::contentsAtPath(std::string_view path,
                                                                                   std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO cannot hang; only regular files are
    // read, so a link to a device such as /dev/zero cannot fill memory.
    int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::unexpected(lastError());
    std::vector<std::uint8_t> bytes;
    std::error_code failure;
    struct stat info {};
    // The open descriptor is examined, not the path, so the type and size belong to the very file
    // that is read below.
    if (fstat(fd, &info) != 0) {
        failure = lastError();
    } else if (S_ISDIR(info.st_mode)) {
        failure = std::make_error_code(std::errc::is_a_directory);
    } else if (!S_ISREG(info.st_mode)) {
        failure = std::make_error_code(std::errc::invalid_argument);
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        failure = std::make_error_code(std::errc::file_too_large);
    } else {
        // Read until the end rather than trusting the size, which may change.
        std::uint8_t chunk[65536];
        for (;;) {
            ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                failure = lastError();
                break;
            }
            if (got == 0) break;
            // bytes.size() never exceeds maxBytes here, so the subtraction cannot wrap. With
            // maxBytes 100000, a full first chunk of 65536 leaves room for 34464, and a longer
            // second read is refused before it is stored.
            if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
                failure = std::make_error_code(std::errc::file_too_large);
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    // The failure was recorded before this point, so it does not matter if close changes errno.
    close(fd);
    if (failure) return std::unexpected(failure);
    return bytes;
}

std::expected<MappedFile, std::error_code> FileManager::mappedContentsAtPath(std::string_view path) {
    return MappedFile::open(path);
}

std::optional<Url> FileManager::applicationSupportDirectory() {
    return baseDirectory("XDG_DATA_HOME", ".local/share");
}

std::optional<Url> FileManager::configDirectory() { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

}  // namespace platform
