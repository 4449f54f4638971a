#include <zstd.h>

#include <memory>
#include <string>

#include "px/codec.h"
#include "sys/fault.h"

namespace tessolk::px {

namespace {

// 1 for opaque grey pixels, 3 for opaque colour, 4 as soon as one alpha is not 255.
std::uint8_t channels_needed(std::span<const std::uint8_t> rgba) noexcept {
  std::uint8_t channels = 1;
  for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
    // One translucent pixel settles the answer, while colour alone does not end the scan, as a
    // later pixel may still need alpha.
    if (rgba[i + 3] != 255) return 4;
    if (channels == 1 && (rgba[i] != rgba[i + 1] || rgba[i] != rgba[i + 2])) channels = 3;
  }
  return channels;
}

// Keeps the first channels of each pixel, so an opaque grey (7, 7, 7, 255) becomes the single byte
// 7.
std::vector<std::uint8_t> reduce(std::span<const std::uint8_t> rgba, std::uint8_t channels) {
  std::size_t pixels = rgba.size() / 4;
  std::vector<std::uint8_t> out(pixels * channels);
  std::uint8_t* dst = out.data();
  for (std::size_t i = 0; i < pixels; ++i, dst += channels)
    for (std::uint8_t c = 0; c < channels; ++c) dst[c] = rgba[4 * i + c];
  return out;
}

// PNG's Up filter, bottom row first so each row is taken from the unfiltered one above.
void filter_rows(std::span<std::uint8_t> rows, std::size_t row_len) noexcept {
  if (row_len == 0) return;
  // Needs at least one whole row, or the unsigned subtraction would wrap. The top row stays as it
  // is, and differences wrap modulo 256, so 5 below 10 gives 251.
  for (std::size_t start = rows.size() - row_len; start >= row_len; start -= row_len)
    for (std::size_t k = 0; k < row_len; ++k)
      rows[start + k] = static_cast<std::uint8_t>(rows[start + k] - rows[start - row_len + k]);
}

struct CctxFree {
  void operator()(ZSTD_CCtx* cctx) const noexcept { ZSTD_freeCCtx(cctx); }
};

}  // namespace

PackResult pack(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  std::uint64_t pixels = std::uint64_t{width} * height;
  sys::invariant(pixels <= rgba.size() / 4 && rgba.size() == pixels * 4,
                 "pack of a buffer that is not width x height RGBA8 pixels");
  std::uint8_t channels = channels_needed(rgba);
  std::vector<std::uint8_t> reduced = reduce(rgba, channels);
  if (height >= 2) filter_rows(reduced, std::size_t{width} * channels);

  std::unique_ptr<ZSTD_CCtx, CctxFree> cctx(ZSTD_createCCtx());
  sys::invariant(cctx != nullptr, "zstd compress: no context");
  // Compressed into a scratch buffer of the bound; the result holds only the frame, so a
  // page of many well-compressing images keeps no bound-sized buffers alive.
  const std::size_t bound = ZSTD_compressBound(reduced.size());
  auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
  std::size_t written =
      ZSTD_compressCCtx(cctx.get(), scratch.get(), bound, reduced.data(), reduced.size(), 1);
  if (ZSTD_isError(written)) sys::fault(std::string("zstd compress: ") + ZSTD_getErrorName(written));
  return {channels, std::vector<std::uint8_t>(scratch.get(), scratch.get() + written)};
}

}  // namespace tessolk::px
