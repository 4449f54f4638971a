// Every page that the tests and benchmarks generate loads back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "generated_pages.h"

namespace tessolk::test {
namespace {

TEST(RoundTrip, EveryGeneratedPageWritesBackByteForByte) {
  for (const GeneratedPage& page : generated_pages(64 << 10)) {
    SCOPED_TRACE(page.name);
    const auto file = page.list.to_bytes();
    ASSERT_TRUE(file.has_value()) << file.error();
    const auto loaded = dl::DisplayList::load(*file);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    const auto again = loaded->to_bytes();
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_TRUE(std::ranges::equal(*again, *file));
  }
}

}  // namespace
}  // namespace tessolk::test
