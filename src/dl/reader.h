#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "dl/byte_source.h"

namespace tessolk::dl {

// A buffered forward reader over a byte source that counts the bytes it has
// consumed: the count stands in for seeking, since a display list is read once,
// front to back.
class Reader {
 public:
  static constexpr std::size_t BUFFER_LEN = 1 << 20;

  // The source must outlive the reader.
  explicit Reader(ByteSource& source);

  // Fills dest completely. Fails with IoError::unexpected_eof() when the data ends
  // first, or with the source's error; reads interrupted by a signal are resumed.
  // Reads of at least the buffer's length go straight into dest. After a failure
  // the position is not meaningful.
  [[nodiscard]] std::expected<void, IoError> read_exact(std::span<std::byte> dest);

  // Bytes consumed so far.
  std::uint64_t position() const noexcept { return position_; }

 private:
  // Reads into dest until at least `at_least` bytes have arrived, or the end.
  std::expected<std::size_t, IoError> fill(std::span<std::byte> dest, std::size_t at_least);

  ByteSource& source_;
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  std::uint64_t position_ = 0;
};

}  // namespace tessolk::dl
