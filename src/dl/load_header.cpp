/*
 * Reads the fixed-size header in two steps and decides whether the file can be loaded at all. A
 * short probe settles what kind of file it is and which version, so that old, foreign and cut-off
 * files each get their own error; only then is the remainder read. The checksum follows, then the
 * plain fields, the section table, the layout and the page and grid. The order matters, since
 * later checks compute with values that earlier ones have bounded, and it also decides which error
 * a file with several faults reports.
 */
#include "dl/load_header.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tessolk::dl {
namespace {

// The probe has to reach past the version field and must not exceed HEADER_LEN, the size of the
// buffer it is read into.
constexpr std::size_t kProbeLen = 64;
constexpr std::string_view kOldMagic = "KVRN";
// What a version without a readable number counts as in the older text form.
constexpr std::uint32_t kUnreadableOldVersion = 1;

using HeaderBytes = std::array<std::byte, HEADER_LEN>;

// The view points into `bytes` and must not outlive it; `from` may not exceed `to`.
std::string_view text_at(const HeaderBytes& bytes, std::size_t from, std::size_t to) {
  return {reinterpret_cast<const char*>(bytes.data()) + from, to - from};
}

// Short files: a beginning of MAGIC is a cut-off display list, anything else is not one.
DlError short_file_error(const HeaderBytes& bytes, std::size_t n) {
  // With n = 0 the comparison holds trivially, so an empty file counts as cut off and not as
  // foreign.
  const bool magic_prefix = std::memcmp(bytes.data(), MAGIC.data(), n) == 0;
  return magic_prefix ? DlError::truncated() : DlError::not_display_list();
}

// The older text form: "KVRN" then the version as decimal text in bytes 4 to 7.
std::uint32_t old_text_version(std::string_view text) {
  // One leading plus sign is dropped: "+12" gives 12, while "+" alone leaves nothing and counts as
  // unreadable.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    return kUnreadableOldVersion;
  }
  std::uint32_t version = 0;
  // The caller passes at most four characters, so the value stays at or below 9999 and cannot
  // overflow.
  for (char c : text) version = version * 10 + static_cast<std::uint32_t>(c - '0');
  return version;
}

std::uint32_t u32_at(const HeaderBytes& bytes, std::size_t offset) {
  std::uint32_t value;
  // Copying avoids an unaligned read. The value is taken in the byte order of the machine, and
  // offset + 4 must stay within the header.
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Steps up to the header CRC: magic, version, length limits, and the rest of the header.
DlResult<void> read_checked_prefix(Reader& stream, std::uint64_t length, HeaderBytes& bytes) {
  // A file shorter than the probe is read only to its real end, so 20 bytes give n = 20 and are
  // judged by their content instead of failing as a read error.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kProbeLen));
  if (auto read = stream.read_exact(std::span(bytes).first(n)); !read) {
    return std::unexpected(io_err(read.error()));
  }
  if (length < 4) return std::unexpected(short_file_error(bytes, n));
  if (text_at(bytes, 0, 4) == kOldMagic) {
    // The text ends at byte 8 or at the end of the file. "KVRN0003" reports version 3; a file of
    // just "KVRN" has an empty text and reports 1.
    return std::unexpected(DlError::old_version(old_text_version(text_at(bytes, 4, std::min<std::size_t>(n, 8)))));
  }
  if (length < MAGIC.size()) return std::unexpected(short_file_error(bytes, n));
  if (std::memcmp(bytes.data(), MAGIC.data(), MAGIC.size()) != 0) {
    return std::unexpected(DlError::not_display_list());
  }
  if (length < 12) return std::unexpected(DlError::truncated());
  // The version comes before the size limits: a 12-byte file of version 6 is old, not short.
  const std::uint32_t version = u32_at(bytes, offsetof(FileHeader, version));
  if (version < VERSION) return std::unexpected(DlError::old_version(version));
  if (version > VERSION) return std::unexpected(DlError::future_version(version));
  if (length > MAX_FILE_LEN) return std::unexpected(DlError::limit("file"));
  if (length < HEADER_LEN) return std::unexpected(DlError::truncated());
  // Here the length is at least 736, so n is 64 and the remaining 672 bytes follow directly in the
  // stream.
  if (auto read = stream.read_exact(std::span(bytes).subspan(n)); !read) {
    return std::unexpected(io_err(read.error()));
  }
  return {};
}

DlResult<void> check_section_table(const FileHeader& header) {
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    const SectionRec& entry = header.sections[j];
    // Ids count from 1 in table order, so the entry at j = 0 must have id 1. This lets other code
    // find a section by its index without searching the table.
    if (entry.id != j + 1 || entry.width != SECTIONS[j].width || entry.reserved != 0) {
      return std::unexpected(DlError::header("section table"));
    }
    // Counts are bounded before check_layout computes offsets from them.
    if (entry.count > SECTIONS[j].max_count) return std::unexpected(DlError::limit(SECTIONS[j].name));
  }
  return {};
}

DlResult<void> check_layout(const FileHeader& header, std::uint64_t length) {
  std::array<std::uint64_t, SECTION_COUNT> counts{};
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) counts[j] = header.sections[j].count;
  // The counts alone determine where each section belongs. The stated offsets and file length must
  // equal that result, so the file has no freedom to move or overlap sections.
  const std::optional<Layout> lay = layout(counts);
  if (!lay || lay->end != header.file_len) return std::unexpected(DlError::header("layout"));
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    if (lay->offsets[j] != header.sections[j].offset) return std::unexpected(DlError::header("layout"));
  }
  // The stated length is confirmed by the layout first; only then does a difference from the real
  // length tell a cut-off file from one with extra bytes.
  if (length < header.file_len) return std::unexpected(DlError::truncated());
  if (length > header.file_len) return std::unexpected(DlError::header("trailing bytes"));
  return {};
}

bool page_side_ok(float side) { return side > 0.0f && side <= MAX_PAGE; }  // false for NaN

DlResult<void> check_page_and_grid(const FileHeader& header) {
  if (!page_side_ok(header.page_width) || !page_side_ok(header.page_height)) {
    return std::unexpected(DlError::value("page size"));
  }
  if (header.grid_size < 1 || header.grid_size > MAX_GRID) return std::unexpected(DlError::value("grid"));
  const std::uint64_t cells = std::uint64_t{header.grid_size} * header.grid_size;
  // There is one start per cell plus a closing end: a grid size of 4 has 16 cells and needs 17
  // starts.
  if (header.sections[section_index(SectionId::CellStart)].count != cells + 1) {
    return std::unexpected(DlError::index("grid size"));
  }
  return {};
}

}  // namespace

DlResult<FileHeader> load_header(Reader& stream, std::uint64_t length) {
  HeaderBytes bytes{};
  if (auto prefix = read_checked_prefix(stream, length, bytes); !prefix) return std::unexpected(prefix.error());
  // The checksum comes before any other field is trusted.
  if (u32_at(bytes, HEADER_CRC_AT) != header_crc(bytes)) return std::unexpected(DlError::checksum("header"));
  FileHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.header_len != HEADER_LEN || header.section_count != SECTION_COUNT) {
    return std::unexpected(DlError::header("header size"));
  }
  // Values above FLAG_UNRESOLVED and nonzero reserved bytes are refused, so a file that uses them
  // does not load with their meaning ignored.
  if (header.flags > FLAG_UNRESOLVED || std::ranges::any_of(header.reserved, [](auto b) { return b != 0; })) {
    return std::unexpected(DlError::header("flags"));
  }
  if (auto table = check_section_table(header); !table) return std::unexpected(table.error());
  if (auto lay = check_layout(header, length); !lay) return std::unexpected(lay.error());
  if (auto page = check_page_and_grid(header); !page) return std::unexpected(page.error());
  return header;
}

}  // namespace tessolk::dl
