#include <zstd.h>

#include <memory>
#include <optional>

#include "px/codec.h"

namespace tessolk::px {

namespace {

std::optional<std::uint64_t> checked_mul(std::uint64_t a, std::uint64_t b) noexcept {
  std::uint64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// Undoes PNG's Up filter, top row first so each row adds the restored row above.
void unfilter_rows(std::span<std::uint8_t> rows, std::size_t row_len) noexcept {
  if (row_len == 0) return;
  for (std::size_t start = row_len; start < rows.size(); start += row_len)
    for (std::size_t k = 0; k < row_len; ++k)
      rows[start + k] = static_cast<std::uint8_t>(rows[start + k] + rows[start - row_len + k]);
}

std::vector<std::uint8_t> expand(std::span<const std::uint8_t> reduced, std::uint8_t channels,
                                 std::size_t pixels) {
  std::vector<std::uint8_t> rgba(pixels * 4, 255);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* src = reduced.data() + i * channels;
    std::uint8_t* dst = rgba.data() + i * 4;
    if (channels == 1) {
      dst[0] = dst[1] = dst[2] = src[0];
    } else {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
  }
  return rgba;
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
  if (!dctx) return std::unexpected("zstd: no context");
  std::vector<std::uint8_t> reduced(static_cast<std::size_t>(expected_len));
  std::size_t got =
      ZSTD_decompressDCtx(dctx.get(), reduced.data(), reduced.size(), stored.data(), stored.size());
  if (ZSTD_isError(got)) return std::unexpected(std::string("zstd: ") + ZSTD_getErrorName(got));
  if (got != reduced.size()) return std::unexpected("short frame");

  if (height >= 2) unfilter_rows(reduced, std::size_t{width} * channels);
  if (channels == 4) return reduced;
  return expand(reduced, channels, static_cast<std::size_t>(pixels));
}

}  // namespace tessolk::px
