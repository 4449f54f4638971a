/*
 * Computes where sections lie in the container and checks the bytes around them. layout() turns
 * record counts into offsets, skip_gap() brings a reader up to such an offset, and header_crc()
 * and io_err() serve the checksum and the error mapping.
 */
#include "dl/container.h"

#include <utility>

namespace tessolk::dl {

std::optional<Layout> layout(std::span<const std::uint64_t, SECTION_COUNT> counts) noexcept {
  Layout result{};
  std::uint64_t start = HEADER_LEN;
  std::uint64_t end = start;
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    std::uint64_t len;
    if (__builtin_mul_overflow(counts[j], SECTIONS[j].width, &len)) return std::nullopt;
    if (__builtin_add_overflow(start, len, &end)) return std::nullopt;
    result.offsets[j] = start;
    // The last section's end is kept unrounded, so the file carries no trailing padding.
    if (j + 1 == SECTION_COUNT) break;  // nothing follows the last section
    std::uint64_t padded;
    if (__builtin_add_overflow(end, std::uint64_t{7}, &padded)) return std::nullopt;
    // Rounds up to a multiple of 8: five one-byte verbs end at 741, 741 + 7 = 748, and clearing
    // the low three bits gives 744.
    start = padded & ~std::uint64_t{7};
  }
  result.end = end;
  return result;
}

std::uint32_t header_crc(std::span<const std::byte> header) noexcept {
  sys::invariant(header.size() >= HEADER_LEN, "header_crc of a short header");
  sys::Crc32 crc;
  crc.update(header.first(HEADER_CRC_AT));
  // The stored CRC cannot cover itself, so bytes 60 to 63 are stepped over and 732 of the 736 are
  // summed.
  crc.update(header.subspan(HEADER_CRC_AT + sizeof(std::uint32_t), HEADER_LEN - HEADER_CRC_AT - 4));
  return crc.value();
}

DlError io_err(IoError error) {
  if (error.kind() == IoError::Kind::UnexpectedEof) return DlError::truncated();
  return DlError::io(error.text());
}

DlResult<void> skip_gap(Reader& stream, std::uint64_t offset) {
  std::uint64_t position = stream.position();
  sys::invariant(offset >= position && offset - position <= 8, "section gap out of range");
  std::array<std::byte, 8> gap{};
  std::span<std::byte> bytes = std::span(gap).first(static_cast<std::size_t>(offset - position));
  if (bytes.empty()) return {};
  if (auto read = stream.read_exact(bytes); !read) return std::unexpected(io_err(read.error()));
  for (std::byte b : bytes)
    if (b != std::byte{0}) return std::unexpected(DlError::header("padding"));
  return {};
}

}  // namespace tessolk::dl
