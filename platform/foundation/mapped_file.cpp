/*
 * Maps a regular file into memory and ties the mapping to one MappedFile object. open checks the
 * descriptor before mapping it, and the move operations pass the mapping on, leaving the source
 * empty. A null data_ means there is nothing to unmap.
 */
#include "foundation/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace platform {
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

std::expected<MappedFile, std::error_code> MappedFile::open(std::string_view path) {
    // Non-blocking, so that opening a FIFO cannot hang; it is refused below.
    Descriptor file{::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return std::unexpected(lastError());
    struct stat info {};
    if (fstat(file.fd, &info) != 0) return std::unexpected(lastError());
    if (!S_ISREG(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    // mmap refuses a length of zero, so an empty file gets no mapping.
    if (info.st_size == 0) return MappedFile(nullptr, 0);
    auto size = static_cast<std::size_t>(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (data == MAP_FAILED) return std::unexpected(lastError());
    // The mapping outlives the descriptor, which Descriptor closes on return.
    return MappedFile(static_cast<const std::uint8_t*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // old takes the current mapping and unmaps it at the end of this block.
        MappedFile old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) munmap(const_cast<std::uint8_t*>(data_), size_);
}

}  // namespace platform
