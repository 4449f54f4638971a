#include "sys/crc32.h"

#include <isa-l/crc.h>

namespace tessolk::sys {

void Crc32::update(std::span<const std::byte> bytes) noexcept {
  // The gzip variant takes the previous CRC and applies the initial and final
  // inversions itself, so chaining calls gives the CRC of the concatenation.
  value_ = crc32_gzip_refl(value_, reinterpret_cast<const unsigned char*>(bytes.data()),
                           bytes.size());
}

std::uint32_t Crc32::of(std::span<const std::byte> bytes) noexcept {
  Crc32 crc;
  crc.update(bytes);
  return crc.value();
}

}  // namespace tessolk::sys
