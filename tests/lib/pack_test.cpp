// DisplayList::packed_images and its helpers: selection, the worker-count rule, packing
// in index order whatever the number of workers, and faults of a worker.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

#include "dl/pack.h"
#include "image_pages.h"
#include "px/codec.h"
#include "sys/crc32.h"
#include "sys/fault.h"

namespace tessolk::dl {
namespace {

// Cuts the list 0, 1, 2 and so on, where each value equals its position. A chunk's first value
// therefore shows where the chunk starts, and the running sum shows that nothing is skipped,
// repeated or left over.
std::vector<std::size_t> chunk_lengths(std::size_t to_pack, std::size_t processors) {
  std::vector<std::size_t> indices(to_pack);
  for (std::size_t i = 0; i < to_pack; ++i) indices[i] = i;
  std::vector<std::size_t> lengths;
  std::size_t next = 0;
  for (auto chunk : cut_pack_chunks(indices, processors)) {
    // Consecutive slices of the list, in order.
    EXPECT_EQ(chunk.front(), next);
    next += chunk.size();
    lengths.push_back(chunk.size());
  }
  EXPECT_EQ(next, to_pack);
  return lengths;
}

// Chunks have equal length except perhaps the last, so fewer workers than processors may be used.
// For 17 indices on 8 processors, 17 / 8 rounds up to 3, which gives five chunks of 3 and one of
// 2: six workers, not eight. Doubling the processors to 16 leaves that cut unchanged.
TEST(PackChunks, WorkerCountTable) {
  using V = std::vector<std::size_t>;
  EXPECT_EQ(chunk_lengths(3, 8), (V{1, 1, 1}));
  EXPECT_EQ(chunk_lengths(10, 8), (V{2, 2, 2, 2, 2}));
  EXPECT_EQ(chunk_lengths(17, 8), (V{3, 3, 3, 3, 3, 2}));
  EXPECT_EQ(chunk_lengths(17, 16), (V{3, 3, 3, 3, 3, 2}));
  EXPECT_EQ(chunk_lengths(100, 2), (V{50, 50}));
  EXPECT_EQ(chunk_lengths(7, 1), (V{7}));
  EXPECT_EQ(chunk_lengths(7, 0), (V{7}));  // the processor count could not be had
  // An empty list gives no chunk at all rather than one empty chunk, so callers may use `front()`
  // on each chunk.
  EXPECT_EQ(chunk_lengths(0, 8), V{});
}

TEST(PackChunks, AvailableProcessorsIsAtLeastOne) { EXPECT_GE(available_processors(), 1u); }

// Puts a stored image first and another after the fifth decoded one, so positions among the
// decoded images differ from page indices. With 6 decoded images the page holds 8, and those to
// pack are 1 to 5 and 7. With fewer than 5 the raw image is left out.
DisplayList mixed_page(std::size_t decoded) {
  DisplayList page = test::empty_page();
  page.images.push_back(test::zstd_image(3, 3, 3, 1));
  constexpr std::uint8_t kChannels[] = {1, 3, 4};
  for (std::size_t i = 0; i < decoded; ++i) {
    page.images.push_back(test::decoded_image(static_cast<std::uint32_t>(4 + i % 3), 2, kChannels[i % 3],
                                              static_cast<std::uint8_t>(i)));
    if (i == 4) page.images.push_back(test::raw_image(2, 2, 9));
  }
  return page;
}

TEST(SelectForPacking, StoredImagesAreSharedDecodedOnesListed) {
  const DisplayList page = mixed_page(6);
  const PackSelection selection = select_for_packing(page);
  ASSERT_EQ(selection.slots.size(), page.images.size());
  std::vector<std::size_t> expected_to_pack;
  for (std::size_t i = 0; i < page.images.size(); ++i) {
    if (const auto* stored = std::get_if<px::Pixels::Packed>(&page.images[i].pixels.form)) {
      // Compares pointers, not contents: the slot must share the page's packed object instead of
      // holding a copy.
      EXPECT_EQ(selection.slots[i], stored->packed) << i;
    } else {
      EXPECT_EQ(selection.slots[i], nullptr) << i;
      expected_to_pack.push_back(i);
    }
  }
  EXPECT_EQ(selection.to_pack, expected_to_pack);
}

TEST(PackedImages, StoredSharedDecodedPackedInIndexOrder) {
  const DisplayList page = mixed_page(17);
  const auto packed = page.packed_images();
  ASSERT_EQ(packed.size(), page.images.size());
  for (std::size_t i = 0; i < page.images.size(); ++i) {
    const Image& image = page.images[i];
    if (const auto* stored = std::get_if<px::Pixels::Packed>(&image.pixels.form)) {
      EXPECT_EQ(packed[i], stored->packed) << i;
      continue;
    }
    // Packs the same pixels directly on this thread, as the reference for what the workers must
    // have put in this slot.
    const px::PackResult want = px::pack(image.pixels.px().data, image.width, image.height);
    EXPECT_EQ(packed[i]->encoding(), px::Encoding::Zstd);
    EXPECT_EQ(packed[i]->channels(), want.channels) << i;
    EXPECT_EQ(packed[i]->width(), image.width);
    EXPECT_EQ(packed[i]->height(), image.height);
    EXPECT_TRUE(std::ranges::equal(packed[i]->bytes(), want.bytes)) << i;
    // The CRC covers the bytes as stored, after compression, not the pixels.
    EXPECT_EQ(packed[i]->crc(), sys::Crc32::of(std::as_bytes(packed[i]->bytes())));
  }
}

TEST(PackOnThreads, ResultDoesNotDependOnTheWorkerCount) {
  const DisplayList page = mixed_page(11);
  const PackSelection selection = select_for_packing(page);
  // One worker gives the reference order and bytes. The counts compared with it include 64, more
  // than the 11 images, so the number of chunks varies as well as their length.
  const auto one = pack_on_threads(page, selection.to_pack, 1);
  for (std::size_t processors : {2, 3, 8, 64}) {
    const auto many = pack_on_threads(page, selection.to_pack, processors);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
      EXPECT_EQ(many[k].first, one[k].first);
      EXPECT_TRUE(std::ranges::equal(many[k].second.bytes(), one[k].second.bytes()));
    }
  }
}

// Chunk 1 takes its time and says so; chunks 2 and 3 fail.
std::vector<PackedImage> failing_chunks(const DisplayList& list, std::span<const std::size_t> chunk) {
  // The page in the test below has only decoded images, so the list to pack is 0 to 7 and the
  // chunk starting at 2 is the second of four.
  if (chunk.front() == 2) {
    // The delay lets the failing workers throw long before this one ends. If the failure were
    // reported without waiting, the line printed below would be missing or come too late.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::fputs("slow worker ended\n", stderr);
    return pack_chunk(list, chunk);
  }
  // The chunks at 4 and 6 both throw, and the message carries the start so that the test can tell
  // which failure was reported.
  if (chunk.front() >= 4) throw std::runtime_error("chunk at " + std::to_string(chunk.front()));
  return pack_chunk(list, chunk);
}

TEST(PackOnThreadsDeathTest, FirstFailedWorkerInChunkOrderAfterAllHaveEnded) {
  DisplayList page = test::empty_page();
  for (std::uint8_t i = 0; i < 8; ++i) page.images.push_back(test::decoded_image(2, 2, 4, i));
  const std::vector<std::size_t> to_pack = select_for_packing(page).to_pack;
  // 8 images on 4 processors: chunks at 0, 2, 4 and 6.
  EXPECT_EXIT((void)pack_on_threads(page, to_pack, 4, failing_chunks), testing::ExitedWithCode(101),
              "slow worker ended.*pack thread: chunk at 4");
}

// A worker that ends by a fault of the program (as a failed compression would).
std::vector<PackedImage> faulting_chunk(const DisplayList& list, std::span<const std::size_t> chunk) {
  // Two images on two processors make one chunk each, so the worker starting at 1 faults while the
  // other packs normally.
  if (chunk.front() == 1) sys::fault("zstd compress: broken");
  return pack_chunk(list, chunk);
}

TEST(PackOnThreadsDeathTest, WorkerFaultIsReportedAsPackThread) {
  DisplayList page = test::empty_page();
  for (std::uint8_t i = 0; i < 2; ++i) page.images.push_back(test::decoded_image(2, 2, 4, i));
  const std::vector<std::size_t> to_pack = select_for_packing(page).to_pack;
  // The worker's own message must come out with "pack thread" in front of it and with a location
  // in this file, where the fault is raised.
  EXPECT_EXIT((void)pack_on_threads(page, to_pack, 2, faulting_chunk), testing::ExitedWithCode(101),
              "fault: pack thread: zstd compress: broken at .*pack_test.cpp");
}

}  // namespace
}  // namespace tessolk::dl
