#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "dl/error.h"
#include "dl/io_error.h"
#include "dl/reader.h"
#include "dl/static_text.h"
#include "sys/crc32.h"
#include "sys/fault.h"
#include "sys/huge_pages.h"

// The KVRN container: a 736-byte header with a table of 21 section entries, then the
// sections in id order, each starting at a multiple of 8 after 0 to 7 zero bytes.
namespace tessolk::dl {

static_assert(std::endian::native == std::endian::little,
              "records are read and written as the host's bytes");

inline constexpr std::array<std::uint8_t, 8> MAGIC{0x89, 'K', 'V', 'R', 'N', 0x0D, 0x0A, 0x1A};
inline constexpr std::uint32_t VERSION = 7;
inline constexpr std::uint32_t HEADER_LEN = 736;
inline constexpr std::size_t SECTION_COUNT = 21;
// A file of exactly this length is allowed.
inline constexpr std::uint64_t MAX_FILE_LEN = 0x80000000;
inline constexpr float MAX_PAGE = 1e6f;
inline constexpr std::uint32_t MAX_GRID = 1024;
// FileHeader::flags bit 0: the page's layers are unresolved.
inline constexpr std::uint32_t FLAG_UNRESOLVED = 1;

struct SectionDef {
  StaticText name;  // also the detail of a Checksum or Limit error about the section
  std::uint32_t width;
  std::uint64_t max_count;
};

// Section ids, 1 to 21 in file order; SECTIONS[id - 1] describes section id.
enum class SectionId : std::uint32_t {
  Verbs = 1,
  Pts,
  Paths,
  Ops,
  Xforms,
  DashData,
  DashRanges,
  Clips,
  ClipData,
  ClipStacks,
  CellStart,
  CellOps,
  ImageRecs,
  ImagePx,
  OcGroups,
  OcNodes,
  OcArgs,
  OcRuns,
  Grads,
  GradStops,
  Cedes,
};

inline constexpr std::array<SectionDef, SECTION_COUNT> SECTIONS{{
    {"verbs", 1, 0x10000000},
    {"pts", 4, 0x10000000},
    {"paths", 16, 0x2000000},
    {"ops", 48, 0x2000000},
    {"xforms", 24, 0x2000000},
    {"dash_data", 4, 0x400000},
    {"dash_ranges", 8, 0x100000},
    {"clips", 8, 0x2000000},
    {"clip_data", 4, 0x4000000},
    {"clip_stacks", 8, 0x2000000},
    {"cell_start", 4, 0x100001},
    {"cell_ops", 4, 0x10000000},
    {"image_recs", 32, 0x10000},
    {"image_px", 1, 0x74E00000},
    {"oc_groups", 1, 0x100000},
    {"oc_nodes", 16, 0x400000},
    {"oc_args", 4, 0x1000000},
    {"oc_runs", 16, 0x2000000},
    {"grads", 40, 0x100000},
    {"grad_stops", 8, 0x4000000},
    {"cedes", 24, 0x10000},
}};

constexpr std::size_t section_index(SectionId id) noexcept { return static_cast<std::size_t>(id) - 1; }
constexpr const SectionDef& section_def(SectionId id) noexcept { return SECTIONS[section_index(id)]; }

struct SectionRec {
  std::uint32_t id;
  std::uint32_t width;
  std::uint64_t count;
  std::uint64_t offset;
  std::uint32_t crc;  // CRC-32 of the section's count x width bytes; 0 when empty
  std::uint32_t reserved;
};
static_assert(sizeof(SectionRec) == 32);
static_assert(offsetof(SectionRec, id) == 0);
static_assert(offsetof(SectionRec, width) == 4);
static_assert(offsetof(SectionRec, count) == 8);
static_assert(offsetof(SectionRec, offset) == 16);
static_assert(offsetof(SectionRec, crc) == 24);
static_assert(offsetof(SectionRec, reserved) == 28);
static_assert(std::is_trivially_copyable_v<SectionRec>);

struct FileHeader {
  std::array<std::uint8_t, 8> magic;
  std::uint32_t version;
  std::uint32_t header_len;
  std::uint32_t flags;
  std::uint32_t section_count;
  std::uint64_t file_len;
  float page_width;
  float page_height;
  std::uint32_t grid_size;
  std::array<std::uint8_t, 16> reserved;
  std::uint32_t crc;  // header_crc of the header
  std::array<SectionRec, SECTION_COUNT> sections;
};
static_assert(sizeof(FileHeader) == HEADER_LEN);
static_assert(offsetof(FileHeader, magic) == 0);
static_assert(offsetof(FileHeader, version) == 8);
static_assert(offsetof(FileHeader, header_len) == 12);
static_assert(offsetof(FileHeader, flags) == 16);
static_assert(offsetof(FileHeader, section_count) == 20);
static_assert(offsetof(FileHeader, file_len) == 24);
static_assert(offsetof(FileHeader, page_width) == 32);
static_assert(offsetof(FileHeader, page_height) == 36);
static_assert(offsetof(FileHeader, grid_size) == 40);
static_assert(offsetof(FileHeader, reserved) == 44);
static_assert(offsetof(FileHeader, crc) == 60);
static_assert(offsetof(FileHeader, sections) == 64);
static_assert(std::is_trivially_copyable_v<FileHeader>);

// Byte range of FileHeader::crc, which the header CRC leaves out.
inline constexpr std::size_t HEADER_CRC_AT = offsetof(FileHeader, crc);

struct Layout {
  std::array<std::uint64_t, SECTION_COUNT> offsets;  // in section order
  std::uint64_t end;                                 // the file's end
};

// Section offsets and file end from the 21 record counts: each section starts at
// the previous section's end rounded up to a multiple of 8, the first at HEADER_LEN.
// None when any step passes 2^64 - 1.
[[nodiscard]] std::optional<Layout> layout(std::span<const std::uint64_t, SECTION_COUNT> counts) noexcept;

// CRC-32 of header bytes 0 to 59 followed by 64 to 735. Fewer than HEADER_LEN bytes
// is a fault of the program.
[[nodiscard]] std::uint32_t header_crc(std::span<const std::byte> header) noexcept;

// Truncated for an unexpected end of data, else Io with the error's text.
[[nodiscard]] DlError io_err(IoError error);

// Consumes the zero gap from the reader's position up to offset. Fails with
// Header "padding" for a non-zero gap byte, or io_err of a read failure. An offset
// behind the position or more than 8 bytes ahead is a fault of the program.
[[nodiscard]] DlResult<void> skip_gap(Reader& stream, std::uint64_t offset);

// Consumes the gap before a section and reads its count records straight into a new
// vector. Fails as skip_gap does, or with Checksum `name` when the CRC-32 of the
// section's bytes differs from crc. The caller has bounded count by the section's
// maximum; a section beyond MAX_FILE_LEN bytes is a fault of the program.
template <class Rec>
[[nodiscard]] DlResult<std::vector<Rec>> read_section(Reader& stream, std::uint64_t offset,
                                                      std::uint64_t count, std::uint32_t crc,
                                                      StaticText name) {
  static_assert(std::is_trivially_copyable_v<Rec>, "a record is its file bytes");
  if (auto gap = skip_gap(stream, offset); !gap) return std::unexpected(std::move(gap.error()));
  sys::invariant(count <= MAX_FILE_LEN / sizeof(Rec), "section larger than any file");
  std::vector<Rec> records = sys::filled_vector<Rec>(static_cast<std::size_t>(count));
  std::span<std::byte> bytes = std::as_writable_bytes(std::span(records));
  if (auto read = stream.read_exact(bytes); !read) return std::unexpected(io_err(read.error()));
  if (sys::Crc32::of(bytes) != crc) return std::unexpected(DlError::checksum(name));
  return records;
}

}  // namespace tessolk::dl
