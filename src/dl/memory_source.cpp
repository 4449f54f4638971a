/*
 * Hands out a span from front to back, returning 0 once it is used up.
 */
#include "dl/memory_source.h"

#include <algorithm>
#include <cstring>

namespace tessolk::dl {

std::expected<std::size_t, IoError> MemorySource::read_some(std::span<std::byte> dest) {
  std::size_t n = std::min(dest.size(), bytes_.size());
  // An empty span may hold a null pointer, which memcpy must not receive.
  if (n != 0) std::memcpy(dest.data(), bytes_.data(), n);
  bytes_ = bytes_.subspan(n);
  return n;
}

}  // namespace tessolk::dl
