// A file of a few hundred bytes whose header claims the largest allowed counts fails with its
// error while kvrn_check stays small: it runs under an address-space limit far below the
// sizes claimed. Sanitizer builds reserve terabytes of shadow memory, so they skip this.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker_runs.h"
#include "dl/container.h"

namespace tessolk::test {
namespace {

constexpr std::uint64_t ADDRESS_SPACE_LIMIT = 192u << 20;
constexpr std::uint64_t PEAK_RSS_LIMIT = 64u << 20;
constexpr std::size_t FILE_LEN = 800;

// A header with a valid CRC and the given counts at their layout's offsets, followed by zero
// bytes up to FILE_LEN. `stated_len` 0 states the layout's end.
std::vector<char> claiming_file(const std::array<std::uint64_t, dl::SECTION_COUNT>& counts, std::uint64_t stated_len) {
  const auto layout = dl::layout(counts);
  if (!layout) throw std::logic_error("counts without a layout");
  dl::FileHeader header{};
  header.magic = dl::MAGIC;
  header.version = dl::VERSION;
  header.header_len = dl::HEADER_LEN;
  header.section_count = dl::SECTION_COUNT;
  header.file_len = stated_len != 0 ? stated_len : layout->end;
  header.page_width = 1e6f;
  header.page_height = 1e6f;
  header.grid_size = dl::MAX_GRID;
  for (std::size_t j = 0; j < dl::SECTION_COUNT; ++j) {
    header.sections[j] = {.id = static_cast<std::uint32_t>(j + 1), .width = dl::SECTIONS[j].width,
                          .count = counts[j], .offset = layout->offsets[j], .crc = 0, .reserved = 0};
  }
  std::vector<char> file(FILE_LEN, 0);
  std::memcpy(file.data(), &header, sizeof header);
  header.crc = dl::header_crc(std::as_bytes(std::span(file)));
  std::memcpy(file.data(), &header, sizeof header);
  return file;
}

std::array<std::uint64_t, dl::SECTION_COUNT> largest_counts() {
  std::array<std::uint64_t, dl::SECTION_COUNT> counts{};
  for (std::size_t j = 0; j < dl::SECTION_COUNT; ++j) counts[j] = dl::SECTIONS[j].max_count;
  return counts;
}

std::array<std::uint64_t, dl::SECTION_COUNT> largest_images() {
  std::array<std::uint64_t, dl::SECTION_COUNT> counts{};
  counts[dl::section_index(dl::SectionId::CellStart)] = dl::section_def(dl::SectionId::CellStart).max_count;
  counts[dl::section_index(dl::SectionId::ImageRecs)] = dl::section_def(dl::SectionId::ImageRecs).max_count;
  counts[dl::section_index(dl::SectionId::ImagePx)] = dl::section_def(dl::SectionId::ImagePx).max_count;
  return counts;
}

struct HostileCase {
  const char* name;
  std::array<std::uint64_t, dl::SECTION_COUNT> counts;
  std::uint64_t stated_len;
  const char* failure_line;
};

TEST(HostileHeader, ClaimedCountsFailWithinASmallProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#endif
  const std::array<HostileCase, 3> cases{{
      {"every count at its maximum", largest_counts(), 0, "{\"ok\":false,\"code\":\"kvrn.truncated\",\"detail\":\"\"}\n"},
      {"the same counts stating the real length", largest_counts(), FILE_LEN,
       "{\"ok\":false,\"code\":\"kvrn.header\",\"detail\":\"layout\"}\n"},
      {"the most image records and image bytes", largest_images(), 0,
       "{\"ok\":false,\"code\":\"kvrn.truncated\",\"detail\":\"\"}\n"},
  }};
  const std::string path = ::testing::TempDir() + "hostile_header_" + std::to_string(::getpid()) + ".kvrn";
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<char> file = claiming_file(c.counts, c.stated_len);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
    const CheckerRun run = check_in_child(path, ADDRESS_SPACE_LIMIT);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.failure_line);
    EXPECT_LT(run.peak_rss_bytes, PEAK_RSS_LIMIT);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tessolk::test
