#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "dl/io_error.h"

namespace tessolk::dl {

// Where a display list's bytes come from: an open file or a span in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The length of the data, taken when the source was opened.
  virtual std::uint64_t length() const noexcept = 0;
  // Reads up to dest.size() bytes into dest; 0 means the end of the data (or an
  // empty dest). A read interrupted by a signal reports IoError::os(EINTR).
  [[nodiscard]] virtual std::expected<std::size_t, IoError> read_some(std::span<std::byte> dest) = 0;
};

}  // namespace tessolk::dl
