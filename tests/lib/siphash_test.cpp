/*
 * Checks an incremental SipHash-1-3 hasher against fixed results, then against itself: however a
 * message is cut between updates, and even if a hash is taken halfway, the result must be that of
 * the message hashed in one go.
 */
#include "sys/siphash.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tessolk::sys {
namespace {

// A view of the caller's text, valid only as long as that text.
std::span<const std::byte> bytes_of(std::string_view text) { return std::as_bytes(std::span(text)); }

std::uint64_t hash(std::span<const std::byte> bytes) {
  SipHash13 h;
  h.update(bytes);
  return h.finish();
}

TEST(SipHash13, KnownValues) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view message;
    std::uint64_t expected;
  };
  // Eleven bytes make one 8-byte word and a tail of 3; the 0xff would expose sign extension.
  const Case cases[] = {
      {""sv, 0xd1fba762150c532cULL},
      {"a"sv, 0x407448d2b89b1813ULL},
      {"hello world"sv, 0xb1b1f2e707e4ac8aULL},
      {"kvrn.limit\xff"sv, 0x9e22690d2b793f66ULL},
  };
  for (const Case& c : cases) EXPECT_EQ(hash(bytes_of(c.message)), c.expected) << c.message;
}

TEST(SipHash13, EverySplitGivesTheSameHash) {
  // Long enough for whole words on both sides of any split, and a tail.
  std::vector<std::byte> message(45);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = std::byte(i * 37 + 1);
  std::uint64_t whole = hash(message);
  // Pieces may be empty, as when a is 0 or b equals a.
  for (std::size_t a = 0; a <= message.size(); ++a) {
    for (std::size_t b = a; b <= message.size(); ++b) {
      SipHash13 h;
      std::span<const std::byte> m(message);
      h.update(m.first(a));
      h.update(m.subspan(a, b - a));
      h.update(m.subspan(b));
      ASSERT_EQ(h.finish(), whole) << "split at " << a << " and " << b;
    }
  }
}

TEST(SipHash13, FinishLeavesTheHasherUsable) {
  SipHash13 h;
  h.update(bytes_of("hello"));
  EXPECT_EQ(h.finish(), hash(bytes_of("hello")));
  // The hasher goes on from five buffered bytes.
  h.update(bytes_of(" world"));
  EXPECT_EQ(h.finish(), 0xb1b1f2e707e4ac8aULL);
}

}  // namespace
}  // namespace tessolk::sys
