#include <zstd.h>

#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "px/codec.h"
#include "sys/fault.h"
#include "sys/huge_pages.h"

namespace tessolk::px {

namespace {

std::optional<std::uint64_t> checked_mul(std::uint64_t a, std::uint64_t b) noexcept {
  std::uint64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

using Byte = std::uint8_t;

// Adds the restored row above to a row of 4-channel pixels (PNG's Up filter undone).
void unfilter_row(Byte* __restrict row, const Byte* __restrict above, std::size_t len) noexcept {
  for (std::size_t k = 0; k < len; ++k) row[k] = static_cast<Byte>(row[k] + above[k]);
}

// One row of grey or RGB pixels widened to RGBA8 with alpha 255; a filtered row first gets
// the same channel of the finished row above added to each stored byte.
template <std::size_t Channels, bool Filtered>
void widen_row(Byte* __restrict rgba, const Byte* __restrict stored, const Byte* __restrict above,
               std::size_t width) noexcept {
  static_assert(Channels == 1 || Channels == 3);
  for (std::size_t i = 0; i < width; ++i) {
    if constexpr (Channels == 1) {
      const Byte grey = static_cast<Byte>(stored[i] + (Filtered ? above[4 * i] : 0));
      // One word per pixel: the vectoriser widens these far better than byte stores.
      const std::uint32_t pixel = std::endian::native == std::endian::little ? grey * 0x010101u | 0xFF000000u
                                                                             : grey * 0x01010100u | 0xFFu;
      std::memcpy(rgba + 4 * i, &pixel, 4);
    } else {
      for (std::size_t k = 0; k < 3; ++k)
        rgba[4 * i + k] = static_cast<Byte>(stored[3 * i + k] + (Filtered ? above[4 * i + k] : 0));
      rgba[4 * i + 3] = 255;
    }
  }
}

// The grey or RGB pixels lie in the last channels x width x height bytes of rgba, still
// row-filtered; restores and widens them row by row from the front. Writing row r ends at
// 4 x width x (r + 1), never past the start of stored row r + 1, so no unread byte is
// overwritten; only the last rows can meet their own stored bytes, and those go through a
// copy first.
template <std::size_t Channels>
void widen(std::span<Byte> rgba, std::size_t width, std::size_t height) {
  const std::size_t out_len = 4 * width;
  const std::size_t in_len = Channels * width;
  const Byte* stored = rgba.data() + rgba.size() - in_len * height;
  std::vector<Byte> copy;
  for (std::size_t r = 0; r < height; ++r) {
    Byte* row = rgba.data() + out_len * r;
    const Byte* in = stored + in_len * r;
    if (row + out_len > in) {
      if (copy.empty()) copy.resize(in_len);
      std::memcpy(copy.data(), in, in_len);
      in = copy.data();
    }
    if (r == 0)
      widen_row<Channels, false>(row, in, nullptr, width);
    else
      widen_row<Channels, true>(row, in, row - out_len, width);
  }
}

struct DctxFree {
  void operator()(ZSTD_DCtx* dctx) const noexcept { ZSTD_freeDCtx(dctx); }
};

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> unpack(
    Encoding encoding, std::uint8_t channels, std::uint32_t width, std::uint32_t height,
    std::span<const std::uint8_t> stored) {
  std::uint64_t pixels = std::uint64_t{width} * height;
  // 4 x pixels also bounds the other buffers; beyond size_t it cannot match any input.
  std::optional<std::uint64_t> rgba_len = checked_mul(pixels, 4);
  bool addressable = rgba_len && *rgba_len <= SIZE_MAX;

  if (encoding == Encoding::Raw) {
    if (channels != 4 || !addressable || stored.size() != *rgba_len)
      return std::unexpected("raw length");
    return std::vector<std::uint8_t>(stored.begin(), stored.end());
  }
  if (encoding != Encoding::Zstd) return std::unexpected("encoding");

  if (channels != 1 && channels != 3 && channels != 4) return std::unexpected("channels");
  std::uint64_t expected_len = pixels * channels;  // no wrap: at most rgba_len when addressable
  unsigned long long content = ZSTD_getFrameContentSize(stored.data(), stored.size());
  if (!addressable || content == ZSTD_CONTENTSIZE_UNKNOWN || content == ZSTD_CONTENTSIZE_ERROR ||
      content != expected_len)
    return std::unexpected("frame size");

  std::unique_ptr<ZSTD_DCtx, DctxFree> dctx(ZSTD_createDCtx());
  // Out of memory, not a damaged picture.
  sys::invariant(dctx != nullptr, "zstd decompress: no context");
  // One buffer of the final size; fewer channels are decompressed into its tail and
  // widened forward in place.
  std::vector<Byte> rgba = sys::filled_vector<Byte>(static_cast<std::size_t>(*rgba_len));
  const std::span<Byte> reduced = std::span(rgba).last(static_cast<std::size_t>(expected_len));
  std::size_t got =
      ZSTD_decompressDCtx(dctx.get(), reduced.data(), reduced.size(), stored.data(), stored.size());
  if (ZSTD_isError(got)) return std::unexpected(std::string("zstd: ") + ZSTD_getErrorName(got));
  if (got != reduced.size()) return std::unexpected("short frame");

  // An image without pixels may still claim billions of empty rows: nothing to restore.
  if (pixels == 0) return rgba;
  const std::size_t w = width;
  const std::size_t h = height;
  if (channels == 1) {
    widen<1>(rgba, w, h);
  } else if (channels == 3) {
    widen<3>(rgba, w, h);
  } else {
    for (std::size_t r = 1; r < h; ++r) unfilter_row(rgba.data() + 4 * w * r, rgba.data() + 4 * w * (r - 1), 4 * w);
  }
  return rgba;
}

}  // namespace tessolk::px
