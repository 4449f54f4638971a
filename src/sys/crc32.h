#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessolk::sys {

// CRC-32/ISO-HDLC (reflected polynomial 0xEDB88320, the CRC of zlib and PNG), fed
// any number of byte ranges in turn; the value of no bytes at all is 0.
class Crc32 {
 public:
  void update(std::span<const std::byte> bytes) noexcept;
  [[nodiscard]] std::uint32_t value() const noexcept { return value_; }

  // The CRC of one byte range.
  [[nodiscard]] static std::uint32_t of(std::span<const std::byte> bytes) noexcept;

 private:
  std::uint32_t value_ = 0;
};

}  // namespace tessolk::sys
