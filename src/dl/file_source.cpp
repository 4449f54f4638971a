/*
 * Reads a file through a descriptor that one object owns at a time. open() obtains the descriptor
 * and length together, moves hand the descriptor on, and the destructor closes it.
 */
#include "dl/file_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tessolk::dl {

std::expected<FileSource, IoError> FileSource::open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(IoError::os(errno));
  struct stat info{};
  if (::fstat(fd, &info) != 0) {
    // The error is taken before close(), which may overwrite errno.
    IoError error = IoError::os(errno);
    ::close(fd);
    return std::unexpected(error);
  }
  // A negative size is raised to 0 before the cast, which would otherwise make it a huge length.
  return FileSource(fd, static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)));
}

// Leaves -1 in the source, so its destructor does not close the descriptor a second time.
FileSource::FileSource(FileSource&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), length_(other.length_) {}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::size_t, IoError> FileSource::read_some(std::span<std::byte> dest) {
  // One read(2) moves at most SSIZE_MAX bytes, and Linux caps it lower still.
  std::size_t want = std::min<std::size_t>(dest.size(), 0x7ffff000);
  ssize_t got = ::read(fd_, dest.data(), want);
  if (got < 0) return std::unexpected(IoError::os(errno));
  // May be less than requested; a caller that needs a full buffer has to call again.
  return static_cast<std::size_t>(got);
}

}  // namespace tessolk::dl
