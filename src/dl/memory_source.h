#pragma once

#include "dl/byte_source.h"

namespace tessolk::dl {

// A byte span in memory, for tests and fuzzing; the span must outlive the source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::byte> bytes) noexcept : bytes_(bytes) {}

  std::uint64_t length() const noexcept override { return bytes_.size(); }
  std::expected<std::size_t, IoError> read_some(std::span<std::byte> dest) override;

 private:
  std::span<const std::byte> bytes_;
};

}  // namespace tessolk::dl
