// dl::digest: SipHash-1-3 over the length and the written file, streamed, or over the
// error's code and 0xFF.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string_view>

#include "dl/digest.h"
#include "dl/display_list.h"
#include "image_pages.h"
#include "page_builder.h"
#include "sys/siphash.h"

namespace tessolk::dl {
namespace {

// Rebuilds the expected digest of a success apart from digest(): the size as eight bytes in the
// host's byte order, then the file itself.
std::uint64_t hash_of_file(std::span<const std::byte> file) {
  sys::SipHash13 hasher;
  hasher.update(std::bit_cast<std::array<std::byte, 8>>(std::uint64_t{file.size()}));
  hasher.update(file);
  return hasher.finish();
}

// Serves the failure cases, where no length goes in front. The view leaves out the literal's
// terminating zero, so "kvrn.value\xff" hashes 11 bytes.
std::uint64_t hash_of_text(std::string_view text) {
  sys::SipHash13 hasher;
  hasher.update(std::as_bytes(std::span(text)));
  return hasher.finish();
}

TEST(Digest, LoadedFileHashesAsLengthAndBytes) {
  for (const DisplayList& page : {test::empty_page(), test::page_with_images(), test::rich_page()}) {
    const std::vector<std::byte> file = test::file_of(page);
    auto loaded = DisplayList::load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(digest(*loaded), hash_of_file(file));
  }
}

// This page is digested as built in memory, without a load, so it must hash to the same bytes that
// to_bytes() would write.
TEST(Digest, StreamedEqualsHashOfToBytesWithDecodedImages) {
  const DisplayList page = test::rich_page();
  EXPECT_EQ(digest(page), hash_of_file(page.to_bytes().value()));
}

TEST(Digest, FailuresHashTheCodeAndFF) {
  DisplayList bad_grid = test::empty_page();
  bad_grid.grid_size = 0;
  DisplayList bad_page = test::empty_page();
  bad_page.page_size[1] = -1.0f;
  // Same kind, different details: same digest.
  EXPECT_EQ(digest(bad_grid), hash_of_text("kvrn.value\xff"));
  EXPECT_EQ(digest(bad_page), digest(bad_grid));

  DisplayList stale = test::empty_page();
  stale.images.push_back(Image{px::Pixels{px::Pixels::Packed{test::stored_blob(8, false)}}, 1, 1});
  EXPECT_EQ(digest(stale), hash_of_text("kvrn.checksum\xff"));
}

// "kvrn.limit" has ten bytes and 0xFF is the eleventh. The expected hash is a constant, so a
// change in SipHash13 that moved digest() and the helpers alike would still fail here.
TEST(Digest, FileLimitFailureHashesTheElevenBytesOfItsCode) {
  EXPECT_EQ(digest(test::page_over_the_file_limit(test::stored_blob(16, true))), 0x9e22690d2b793f66ULL);
}

}  // namespace
}  // namespace tessolk::dl
