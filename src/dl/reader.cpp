/*
 * Serves exact-length reads by draining the buffer first, then either reading the remainder
 * straight into the caller's memory or refilling the buffer and copying from it.
 */
#include "dl/reader.h"

#include <cerrno>
#include <cstring>

namespace tessolk::dl {

Reader::Reader(ByteSource& source)
    : source_(source), buffer_(std::make_unique_for_overwrite<std::byte[]>(BUFFER_LEN)) {}

std::expected<std::size_t, IoError> Reader::fill(std::span<std::byte> dest, std::size_t at_least) {
  std::size_t got = 0;
  while (got < at_least) {
    // Since got < at_least, and at_least must not exceed dest.size(), the span offered here is
    // never empty.
    auto n = source_.read_some(dest.subspan(got));
    if (!n) {
      if (n.error() == IoError::os(EINTR)) continue;
      return std::unexpected(n.error());
    }
    // Zero bytes mean the end of the data; the short count returned is how read_exact tells that
    // from an error.
    if (*n == 0) break;
    got += *n;
  }
  return got;
}

std::expected<void, IoError> Reader::read_exact(std::span<std::byte> dest) {
  std::size_t buffered = end_ - begin_;
  std::size_t from_buffer = std::min(buffered, dest.size());
  if (from_buffer != 0) std::memcpy(dest.data(), buffer_.get() + begin_, from_buffer);
  begin_ += from_buffer;
  position_ += from_buffer;
  std::span<std::byte> rest = dest.subspan(from_buffer);
  if (rest.empty()) return {};

  // The buffer is empty now.
  begin_ = end_ = 0;
  if (rest.size() >= BUFFER_LEN) {
    auto got = fill(rest, rest.size());
    if (!got) return std::unexpected(got.error());
    position_ += *got;
    if (*got < rest.size()) return std::unexpected(IoError::unexpected_eof());
    return {};
  }
  // Offers the whole buffer but waits only for the bytes still needed: a rest of 10 bytes may
  // bring in up to BUFFER_LEN, and later reads use the surplus.
  auto got = fill(std::span(buffer_.get(), BUFFER_LEN), rest.size());
  if (!got) return std::unexpected(got.error());
  end_ = *got;
  if (end_ < rest.size()) return std::unexpected(IoError::unexpected_eof());
  std::memcpy(rest.data(), buffer_.get(), rest.size());
  begin_ = rest.size();
  position_ += rest.size();
  return {};
}

}  // namespace tessolk::dl
