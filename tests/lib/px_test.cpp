/*
 * Exercises the pixel codec through its whole path: pack drops channels and filters rows into a
 * zstd frame, unpack reverses that, Packed adds a CRC check in front, and Pixels caches the
 * decoded result. Generated images with known channel content feed most tests, and failures are
 * told apart by their exact error text. The last test works on the process-wide RESIDENT counter,
 * so it compares with the value it found at the start.
 */
#include <gtest/gtest.h>
#include <zstd.h>

#include <latch>
#include <thread>
#include <vector>

#include "px/codec.h"
#include "px/packed.h"
#include "px/pixels.h"
#include "px/px.h"
#include "sys/crc32.h"

namespace tessolk::px {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc_of(std::span<const std::uint8_t> bytes) { return sys::Crc32::of(std::as_bytes(bytes)); }

// width x height pixels; grey, colour or translucent by kind.
Bytes image(std::uint32_t width, std::uint32_t height, int kind) {
  // Widening width first makes the whole product std::size_t arithmetic, so it can't wrap at 32
  // bits.
  Bytes rgba(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
    // Pixel 0 gives v = 11: grey is 11, 11, 11, and kinds 3 and 4 have green 81 and blue 110. For
    // kind 4 its alpha is 0, so even a 1 x 1 image is translucent.
    auto v = static_cast<std::uint8_t>(i * 37 + 11);
    rgba[4 * i] = v;
    rgba[4 * i + 1] = kind >= 3 ? static_cast<std::uint8_t>(v ^ 0x5A) : v;
    rgba[4 * i + 2] = kind >= 3 ? static_cast<std::uint8_t>(v + 99) : v;
    rgba[4 * i + 3] = kind == 4 ? static_cast<std::uint8_t>(i * 13) : 255;
  }
  return rgba;
}

// Decompresses with zstd alone, so the result is still row-filtered and has only the kept
// channels. It relies on the frame header stating the content size, which is also what unpack
// checks.
Bytes frame_content(const Bytes& frame) {
  unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
  EXPECT_NE(size, ZSTD_CONTENTSIZE_UNKNOWN);
  EXPECT_NE(size, ZSTD_CONTENTSIZE_ERROR);
  Bytes content(size);
  std::size_t got = ZSTD_decompress(content.data(), content.size(), frame.data(), frame.size());
  EXPECT_EQ(got, size);
  return content;
}

TEST(Pack, ChannelCountKeepsOnlyChannelsThatCarryInformation) {
  struct Case {
    const char* name;
    Bytes rgba;
    std::uint32_t width, height;
    std::uint8_t channels;
  };
  Bytes one_colour = image(4, 3, 1);
  // Byte 30 is the blue of pixel 7. Flipping its lowest bit is the smallest possible departure
  // from grey, so a check that samples pixels or tolerates small differences fails here.
  one_colour[4 * 7 + 2] ^= 1;  // blue differs from red in one pixel
  Bytes one_translucent = image(4, 3, 1);
  // Byte 47 is the alpha of the last of the 12 pixels, one step below opaque: the scan must reach
  // the end and compare with exactly 255.
  one_translucent[4 * 11 + 3] = 254;
  const Case cases[] = {
      {"opaque grey", image(4, 3, 1), 4, 3, 1},
      {"one colour pixel", one_colour, 4, 3, 3},
      {"opaque colour", image(4, 3, 3), 4, 3, 3},
      {"one translucent grey pixel", one_translucent, 4, 3, 4},
      {"translucent colour", image(4, 3, 4), 4, 3, 4},
      {"no whole pixel", {}, 0, 5, 1},
  };
  for (const Case& c : cases) {
    PackResult packed = pack(c.rgba, c.width, c.height);
    EXPECT_EQ(packed.channels, c.channels) << c.name;
    EXPECT_EQ(frame_content(packed.bytes).size(), c.rgba.size() / 4 * c.channels) << c.name;
  }
}

TEST(Pack, RowsAfterTheFirstHoldTheirDifferenceFromTheRowAbove) {
  const Bytes grey2x2 = {10, 10, 10, 255, 20, 20, 20, 255, 15, 15, 15, 255, 5, 5, 5, 255};
  PackResult packed = pack(grey2x2, 2, 2);
  EXPECT_EQ(packed.channels, 1);
  // Differences wrap modulo 256: the second row 15, 5 minus the first row 10, 20 gives 5 and -15,
  // stored as 241.
  EXPECT_EQ(frame_content(packed.bytes), (Bytes{10, 20, 5, 241}));

  // A single row is stored as it is.
  const Bytes grey4x1 = {10, 10, 10, 255, 20, 20, 20, 255, 15, 15, 15, 255, 5, 5, 5, 255};
  EXPECT_EQ(frame_content(pack(grey4x1, 4, 1).bytes), (Bytes{10, 20, 15, 5}));

  // Three rows: each row is filtered against the unfiltered row above.
  const Bytes grey1x3 = {100, 100, 100, 255, 30, 30, 30, 255, 40, 40, 40, 255};
  // 30 - 100 = -70 is stored as 186, then 40 - 30 = 10. Subtracting the filtered 186 instead would
  // have stored 110.
  EXPECT_EQ(frame_content(pack(grey1x3, 1, 3).bytes), (Bytes{100, 186, 10}));
}

TEST(PackAndUnpack, RoundTripsEveryChannelCount) {
  struct Size {
    std::uint32_t width, height;
  };
  for (int kind : {1, 3, 4}) {
    for (Size size : {Size{1, 1}, Size{7, 5}, Size{1, 9}, Size{9, 1}, Size{64, 33}, Size{0, 3}}) {
      Bytes rgba = image(size.width, size.height, kind);
      PackResult packed = pack(rgba, size.width, size.height);
      // The 0 x 3 image has no pixel to show colour or alpha, so it packs as 1 channel whatever
      // the kind.
      EXPECT_EQ(packed.channels, rgba.empty() ? 1 : kind);
      auto unpacked = unpack(Encoding::Zstd, packed.channels, size.width, size.height, packed.bytes);
      ASSERT_TRUE(unpacked) << unpacked.error();
      EXPECT_EQ(*unpacked, rgba) << kind << " channels, " << size.width << " x " << size.height;
    }
  }
}

TEST(Pack, StoredBytesHoldOnlyTheFrame) {
  // Uniform images compress to a few hundred bytes from a bound of megabytes.
  for (int kind : {1, 4}) {
    Bytes rgba(std::size_t{2048} * 2048 * 4, 128);
    if (kind == 1) {
      for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    const PackResult packed = pack(rgba, 2048, 2048);
    EXPECT_EQ(packed.channels, kind);
    EXPECT_LT(packed.bytes.size(), 4096u) << kind;
    // Equal capacity and size show that the spare room of the compression bound is given back, not
    // kept for as long as the packed bytes live.
    EXPECT_EQ(packed.bytes.capacity(), packed.bytes.size()) << kind << " channels";
  }
}

TEST(PackDeathTest, InputOfTheWrongSizeIsAFault) {
  // 20 bytes are five whole pixels, but 2 x 3 needs 24 bytes. The fault ends the process, hence
  // the death test, which runs pack in a child.
  Bytes rgba(4 * 5);
  EXPECT_EXIT((void)pack(rgba, 2, 3), testing::ExitedWithCode(101), "not width x height");
}

// Builds a valid frame whose header omits the content size, so unpack has nothing to compare with
// the expected size and must refuse it before decompressing.
Bytes frame_without_content_size(const Bytes& content) {
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 0);
  Bytes frame(ZSTD_compressBound(content.size()));
  std::size_t n = ZSTD_compress2(cctx, frame.data(), frame.size(), content.data(), content.size());
  ZSTD_freeCCtx(cctx);
  EXPECT_FALSE(ZSTD_isError(n));
  frame.resize(n);
  return frame;
}

TEST(Unpack, Failures) {
  const Bytes rgba = image(5, 4, 3);
  const PackResult packed = pack(rgba, 5, 4);
  ASSERT_EQ(packed.channels, 3);
  const Bytes cut(packed.bytes.begin(), packed.bytes.end() - 1);
  Bytes damaged = packed.bytes;
  // Only the second half is changed: the header at the front still states 60 bytes, so the frame
  // passes the size check and fails inside the decompressor.
  for (std::size_t i = damaged.size() / 2; i < damaged.size(); ++i) damaged[i] ^= 0xA5;

  struct Case {
    const char* name;
    Encoding encoding;
    std::uint8_t channels;
    std::uint32_t width, height;
    Bytes stored;
    std::string failure;
  };
  // A 5 x 4 image takes 80 bytes raw and 60 with 3 channels, so 4 x 6 (72) and 4 channels (80)
  // both disagree with the frame. Four bytes are given for the raw 0xFFFFFFFF square because that
  // product wraps to exactly 4 in 32-bit arithmetic. The 5-channel case has no bytes, so the
  // channel check must come before the frame is read. The cut frame's expected text comes from the
  // library itself.
  const Case cases[] = {
      {"raw with 3 channels", Encoding::Raw, 3, 5, 4, rgba, "raw length"},
      {"raw one byte short", Encoding::Raw, 4, 5, 4, Bytes(79), "raw length"},
      {"raw one byte long", Encoding::Raw, 4, 5, 4, Bytes(81), "raw length"},
      {"raw of a size past 2^64 bytes", Encoding::Raw, 4, 0xFFFFFFFF, 0xFFFFFFFF, Bytes(4), "raw length"},
      {"zstd with 0 channels", Encoding::Zstd, 0, 5, 4, packed.bytes, "channels"},
      {"zstd with 2 channels", Encoding::Zstd, 2, 5, 4, packed.bytes, "channels"},
      {"zstd with 5 channels", Encoding::Zstd, 5, 5, 4, {}, "channels"},
      {"no content size", Encoding::Zstd, 3, 5, 4, frame_without_content_size(Bytes(60, 7)), "frame size"},
      {"another image size", Encoding::Zstd, 3, 4, 5 + 1, packed.bytes, "frame size"},
      {"another channel count", Encoding::Zstd, 4, 5, 4, packed.bytes, "frame size"},
      {"no frame at all", Encoding::Zstd, 3, 5, 4, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}, "frame size"},
      {"no bytes", Encoding::Zstd, 3, 5, 4, {}, "frame size"},
      {"huge size stated by the caller", Encoding::Zstd, 4, 0xFFFFFFFF, 0xFFFFFFFF, packed.bytes, "frame size"},
      {"cut frame", Encoding::Zstd, 3, 5, 4, cut,
       std::string("zstd: ") + ZSTD_getErrorName(ZSTD_decompress(Bytes(60).data(), 60, cut.data(), cut.size()))},
  };
  for (const Case& c : cases) {
    auto result = unpack(c.encoding, c.channels, c.width, c.height, c.stored);
    // Must be ASSERT: error() may be read only when there is no value.
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.failure) << c.name;
  }
  // A damaged frame body is the library's to name.
  auto result = unpack(Encoding::Zstd, 3, 5, 4, damaged);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("zstd: ")) << result.error();
}

TEST(Unpack, RawIsCopiedUnfiltered) {
  const Bytes rgba = image(3, 2, 4);
  auto result = unpack(Encoding::Raw, 4, 3, 2, rgba);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, rgba);
}

Packed packed_of(const Bytes& rgba, std::uint32_t width, std::uint32_t height) {
  PackResult p = pack(rgba, width, height);
  // The CRC is taken in its own statement because the next one moves the bytes away, leaving
  // nothing dependable to sum.
  std::uint32_t crc = crc_of(p.bytes);
  return Packed(PackedSource{PackedSource::Memory{std::move(p.bytes)}}, width, height, crc, Encoding::Zstd,
                p.channels);
}

TEST(Packed, DecodeChecksTheStoredBytesFirst) {
  const Bytes rgba = image(6, 6, 4);
  Packed good = packed_of(rgba, 6, 6);
  EXPECT_EQ(good.decode(), rgba);

  // One stored byte changed, old CRC kept: fails before decompression, even with a bad
  // channel count that unpack would report.
  Bytes stored(good.bytes().begin(), good.bytes().end());
  stored[stored.size() / 2] ^= 1;
  // With 2 channels this would report "channels" if the CRC were checked later; the next case has
  // the same channel count with intact bytes and does report it.
  Packed changed(PackedSource{PackedSource::Memory{stored}}, 6, 6, good.crc(), Encoding::Zstd, 2);
  EXPECT_EQ(changed.decode(), std::unexpected(std::string("checksum")));

  Packed bad_channels(PackedSource{PackedSource::Memory{Bytes(good.bytes().begin(), good.bytes().end())}}, 6,
                      6, good.crc(), Encoding::Zstd, 2);
  EXPECT_EQ(bad_channels.decode(), std::unexpected(std::string("channels")));
  // decode_px has no error to return: a failed decode becomes an empty Px, left uncounted so that
  // its release takes nothing from RESIDENT.
  EXPECT_TRUE(bad_channels.decode_px()->data.empty());
  EXPECT_FALSE(bad_channels.decode_px()->counted);
  EXPECT_EQ(good.decode_px()->data, rgba);
}

TEST(Pixels, DecodedPixelsAreHeldAsThemselves) {
  auto decoded = std::make_shared<const Px>(image(2, 2, 3));
  Pixels pixels{Pixels::Px{decoded}};
  EXPECT_EQ(&pixels.px(), decoded.get());
}

TEST(Pixels, StoredPixelsDecodeOnceUnderConcurrentFirstUse) {
  const Bytes rgba = image(128, 64, 3);
  Pixels pixels = Pixels::from(packed_of(rgba, 128, 64));
  constexpr int THREADS = 8;
  std::vector<const Px*> seen(THREADS);
  // The count must equal the number of threads: each arrives once and waits for the rest, so first
  // uses collide as closely as possible.
  std::latch start(THREADS);
  {
    // The jthreads join when this block ends, so seen is read only after every write. Each thread
    // writes its own element, which needs no lock.
    std::vector<std::jthread> threads;
    for (int t = 0; t < THREADS; ++t) {
      // Each thread holds its own handle, as the writer's workers do.
      threads.emplace_back([&seen, &start, t, copy = pixels] {
        start.arrive_and_wait();
        seen[t] = &copy.px();
      });
    }
  }
  for (const Px* px : seen) EXPECT_EQ(px, seen[0]);
  // This handle was not used by a thread, yet it gives the same address: copies share one cached
  // result, and pixels keeps it alive for the reads here.
  EXPECT_EQ(&pixels.px(), seen[0]);
  EXPECT_EQ(seen[0]->data, rgba);
}

TEST(Pixels, FailedDecodeIsCachedAsTheSameEmptyPx) {
  Packed good = packed_of(image(3, 3, 1), 3, 3);
  Pixels pixels = Pixels::from(
      Packed(PackedSource{PackedSource::Memory{Bytes(good.bytes().begin(), good.bytes().end())}}, 3, 3,
             good.crc() ^ 1, Encoding::Zstd, good.channels()));
  // The flipped CRC bit makes the decode fail. The same address on the second call shows that the
  // failure is kept and not tried again.
  const Px& first = pixels.px();
  EXPECT_TRUE(first.data.empty());
  EXPECT_EQ(&pixels.px(), &first);
}

TEST(Px, ReleaseGivesBackOnlyCountedBytes) {
  std::uint64_t before = RESIDENT.load();
  { auto uncounted = std::make_shared<const Px>(Bytes(100)); }
  EXPECT_EQ(RESIDENT.load(), before);
  // Creating a counted Px does not raise RESIDENT, so the test adds the 48 bytes first; the
  // destructor then takes them off again.
  RESIDENT.fetch_add(48);
  { auto counted = std::make_shared<const Px>(Bytes(48), true); }
  EXPECT_EQ(RESIDENT.load(), before);
}

}  // namespace
}  // namespace tessolk::px
