// The work that no checker of a display-list file can skip, timed: one buffered read of the
// whole file into memory, one CRC-32 pass and one SipHash-1-3 pass over it, and one
// decompression of every zstd image that the file's image records locate.
//   bench_floor FILE   prints {"read_ms":..,"crc_ms":..,"siphash_ms":..,"decompress_ms":..,"total_ms":..}
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <algorithm>

#include <zstd.h>

#include "dl/container.h"
#include "dl/records.h"
#include "sys/crc32.h"
#include "sys/siphash.h"

namespace {

using namespace tessolk;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Buffer {
  std::unique_ptr<std::byte[]> data;
  std::size_t size = 0;
  std::span<const std::byte> view() const { return {data.get(), size}; }
};

// The whole file in one buffer of its size (not zero-filled first), read in 1 MiB reads.
Buffer read_whole(const char* path) {
  Buffer buffer;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return buffer;
  const off_t len = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  buffer.data = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(len));
  while (buffer.size < static_cast<std::size_t>(len)) {
    const ssize_t got = ::read(fd, buffer.data.get() + buffer.size,
                               std::min<std::size_t>(static_cast<std::size_t>(len) - buffer.size, 1 << 20));
    if (got <= 0) break;
    buffer.size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return buffer;
}

// Decompresses every zstd image into a buffer of its frame's content size; returns the bytes
// decompressed.
std::uint64_t decompress_images(std::span<const std::byte> file) {
  if (file.size() < dl::HEADER_LEN) return 0;
  dl::FileHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  const dl::SectionRec& recs = header.sections[dl::section_index(dl::SectionId::ImageRecs)];
  const dl::SectionRec& px = header.sections[dl::section_index(dl::SectionId::ImagePx)];
  std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
  std::uint64_t total = 0;
  for (std::uint64_t i = 0; i < recs.count; ++i) {
    dl::ImageRec rec;
    std::memcpy(&rec, file.data() + recs.offset + i * sizeof rec, sizeof rec);
    if (rec.encoding != 1) continue;
    const std::byte* frame = file.data() + px.offset + rec.offset;
    const auto content = ZSTD_getFrameContentSize(frame, rec.len);
    if (content == ZSTD_CONTENTSIZE_UNKNOWN || content == ZSTD_CONTENTSIZE_ERROR) continue;
    const auto out = std::make_unique_for_overwrite<std::uint8_t[]>(content);
    const std::size_t got = ZSTD_decompressDCtx(dctx.get(), out.get(), content, frame, rec.len);
    if (ZSTD_isError(got)) std::fprintf(stderr, "bench_floor: image %llu: %s\n", static_cast<unsigned long long>(i), ZSTD_getErrorName(got));
    total += got;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_floor FILE\n", stderr);
    return 64;
  }
  const auto start = Clock::now();
  auto step = start;
  const Buffer buffer = read_whole(argv[1]);
  const std::span<const std::byte> file = buffer.view();
  const double read_ms = ms_since(step);
  step = Clock::now();
  const std::uint32_t crc = sys::Crc32::of(file);
  const double crc_ms = ms_since(step);
  step = Clock::now();
  sys::SipHash13 hasher;
  hasher.update(file);
  const std::uint64_t hash = hasher.finish();
  const double siphash_ms = ms_since(step);
  step = Clock::now();
  const std::uint64_t decompressed = decompress_images(file);
  const double decompress_ms = ms_since(step);
  const double total_ms = ms_since(start);
  std::printf("{\"read_ms\":%.1f,\"crc_ms\":%.1f,\"siphash_ms\":%.1f,\"decompress_ms\":%.1f,\"total_ms\":%.1f,"
              "\"bytes\":%zu,\"decompressed\":%llu,\"check\":\"%08x%016llx\"}\n",
              read_ms, crc_ms, siphash_ms, decompress_ms, total_ms, file.size(),
              static_cast<unsigned long long>(decompressed), crc, static_cast<unsigned long long>(hash));
  return 0;
}
