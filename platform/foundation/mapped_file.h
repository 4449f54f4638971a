/*
 * Gives access to a file's bytes without copying them into a buffer; copying the object is deleted
 * so that each mapping has one owner to unmap it.
 */
#pragma once
// An owned read-only mapping of a whole file; unmapped when destroyed.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <system_error>

namespace platform {

class MappedFile {
public:
    static std::expected<MappedFile, std::error_code> open(std::string_view path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // The span is valid only while this mapping exists; an empty or moved-from object gives an
    // empty span.
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
