#pragma once

#include <string>

#include "dl/byte_source.h"

namespace tessolk::dl {

// A file opened for reading only; the descriptor is closed with the source.
class FileSource final : public ByteSource {
 public:
  // Opens path (relative to the working directory when not absolute) and takes its
  // length from the open file's metadata. Fails with the system's error.
  [[nodiscard]] static std::expected<FileSource, IoError> open(const std::string& path);

  FileSource(FileSource&& other) noexcept;
  FileSource& operator=(FileSource&&) = delete;
  ~FileSource() override;

  std::uint64_t length() const noexcept override { return length_; }
  std::expected<std::size_t, IoError> read_some(std::span<std::byte> dest) override;

 private:
  FileSource(int fd, std::uint64_t length) noexcept : fd_(fd), length_(length) {}

  int fd_;
  std::uint64_t length_;
};

}  // namespace tessolk::dl
