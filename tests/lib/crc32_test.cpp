/*
 * Checks Crc32 against known values and against itself: 1000 bytes fed whole must give the same
 * result as the same bytes fed in two ranges with an empty update between them.
 */
#include "sys/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tessolk::sys {
namespace {

std::span<const std::byte> bytes_of(std::string_view text) { return std::as_bytes(std::span(text)); }

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32::of({}), 0u);
  EXPECT_EQ(Crc32::of(bytes_of("123456789")), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(Crc32::of(bytes_of("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(Crc32, RangesFedInTurnGiveTheCrcOfTheirConcatenation) {
  std::vector<std::byte> data(1000);
  // The cast keeps the low 8 bits, so i = 2 gives 269, stored as 13.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::byte(i * 131 + 7);
  std::uint32_t whole = Crc32::of(data);
  std::span<const std::byte> all(data);
  // Splits 0 and 1000 leave one range empty, while 1 and 999 leave a single byte on one side.
  for (std::size_t split : {0u, 1u, 7u, 64u, 500u, 999u, 1000u}) {
    Crc32 crc;
    crc.update(all.first(split));
    crc.update({});
    crc.update(all.subspan(split));
    EXPECT_EQ(crc.value(), whole) << "split at " << split;
  }
}

}  // namespace
}  // namespace tessolk::sys
