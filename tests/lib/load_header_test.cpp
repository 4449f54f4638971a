// The loader's checks up to and including the header: probe, magic, version, lengths,
// header fields, the section table, the layout, page size and grid.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dl/container.h"
#include "dl/display_list.h"
#include "image_pages.h"
#include "kvrn_edit.h"

namespace tessolk::dl {
namespace {

using test::KvrnEdit;

std::vector<std::byte> bytes_of(std::string_view text) {
  std::vector<std::byte> bytes(text.size());
  std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

// MAGIC, then `version` as u32, then zeros up to `length` bytes.
std::vector<std::byte> magic_file(std::size_t length, std::uint32_t version = VERSION) {
  std::vector<std::byte> bytes(length);
  // A length below that of MAGIC keeps only its first bytes, which gives the cut-off files of the
  // probe table.
  std::memcpy(bytes.data(), MAGIC.data(), std::min(length, MAGIC.size()));
  // The version takes bytes 8 to 11, so it is written only when all four fit; an 11-byte file has
  // zeros after MAGIC.
  if (length >= 12) std::memcpy(bytes.data() + 8, &version, 4);
  return bytes;
}

// Expects the load to fail and returns its error. If the load succeeds, the failure is already
// recorded and truncated() is only a filler that lets the caller go on, so even a row that expects
// truncated() still fails.
DlError load_error(std::span<const std::byte> bytes) {
  auto loaded = DisplayList::load(bytes);
  EXPECT_FALSE(loaded) << "loaded";
  return loaded ? DlError::truncated() : loaded.error();
}

struct RawCase {
  const char* name;
  std::vector<std::byte> bytes;
  DlError expected;
};

// Covers three outcomes of the probe: a file cut inside MAGIC is truncated, one starting with KVRN
// is an old version, and others are no display list. For old files at most four bytes after KVRN
// are read as a number, so KVRN12345 gives 1234, and text that doesn't parse gives version 1.
TEST(LoadProbe, ShortFilesMagicAndVersions) {
  const std::string magic3(reinterpret_cast<const char*>(MAGIC.data()), 3);
  const std::string magic5(reinterpret_cast<const char*>(MAGIC.data()), 5);
  std::vector<std::byte> wrong_last = magic_file(64);
  // Seven matching bytes are not enough; the eighth must match too.
  wrong_last[7] = std::byte{0x1B};
  const std::vector<RawCase> cases = {
      {"empty", {}, DlError::truncated()},
      {"3 bytes of MAGIC", bytes_of(magic3), DlError::truncated()},
      {"3 letters of KVRN", bytes_of("KVR"), DlError::not_display_list()},
      {"3 other bytes", bytes_of("abc"), DlError::not_display_list()},
      {"KVRN alone", bytes_of("KVRN"), DlError::old_version(1)},
      {"KVRN0005", bytes_of("KVRN0005"), DlError::old_version(5)},
      {"KVRN+12", bytes_of("KVRN+12"), DlError::old_version(12)},
      {"KVRN-3", bytes_of("KVRN-3"), DlError::old_version(1)},
      {"KVRN+", bytes_of("KVRN+"), DlError::old_version(1)},
      {"KVRN0", bytes_of("KVRN0"), DlError::old_version(0)},
      {"KVRN12345", bytes_of("KVRN12345"), DlError::old_version(1234)},
      {"KVRN 12", bytes_of("KVRN 12"), DlError::old_version(1)},
      {"KVRN9999 and more", bytes_of("KVRN9999\nrest of an old file"), DlError::old_version(9999)},
      {"KVRN not UTF-8", bytes_of("KVRN\xff\xfe"), DlError::old_version(1)},
      {"5 bytes of MAGIC", bytes_of(magic5), DlError::truncated()},
      {"5 bytes, not MAGIC", bytes_of("\x89KVRX"), DlError::not_display_list()},
      {"MAGIC in 8 bytes", magic_file(8), DlError::truncated()},
      {"MAGIC in 11 bytes", magic_file(11), DlError::truncated()},
      {"MAGIC wrong in its last byte", wrong_last, DlError::not_display_list()},
      {"12 bytes of version 6", magic_file(12, 6), DlError::old_version(6)},
      {"12 bytes of version 8", magic_file(12, 8), DlError::future_version(8)},
      {"12 bytes of version 7", magic_file(12), DlError::truncated()},
      {"version 0", magic_file(800, 0), DlError::old_version(0)},
      {"735 bytes", magic_file(735), DlError::truncated()},
      {"zeroed header", magic_file(736), DlError::checksum("header")},
  };
  // The version is judged before the header's length: 12 bytes of version 6 report the old
  // version, while 12 bytes of version 7 are truncated. The header takes 736 bytes, so 735 is
  // still truncated and 736 zero-filled bytes get as far as the CRC.
  for (const RawCase& c : cases) EXPECT_EQ(load_error(c.bytes), c.expected) << c.name;
}

// A sparse file of `length` bytes that starts with MAGIC and version 7.
class SparseFile {
 public:
  // The name depends only on the process id, so two of these must not be alive at once in one
  // process: the second would truncate the first one's file.
  explicit SparseFile(std::uint64_t length)
      : path_(std::filesystem::temp_directory_path() / ("kvrn_sparse_" + std::to_string(::getpid()))) {
    int fd = ::open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    const std::vector<std::byte> head = magic_file(12);
    EXPECT_EQ(::write(fd, head.data(), head.size()), 12);
    // Extends the file with zeros without writing them, so a file of the maximum length needs
    // hardly any disk space where the file system supports holes.
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
    ::close(fd);
  }
  // Removes the file, so the object has to stay alive until the load has finished.
  ~SparseFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(LoadProbe, FileLengthLimit) {
  {
    // One byte past the limit is refused for its length, although the header after the version is
    // all zeros and would fail as well. The inner scopes delete this file before the next one is
    // created under the same name.
    SparseFile over(MAX_FILE_LEN + 1);
    EXPECT_EQ(DisplayList::load(over.path()).error(), DlError::limit("file"));
  }
  {
    // Exactly the limit passes it and goes on to the header's own checks.
    SparseFile at(MAX_FILE_LEN);
    EXPECT_EQ(DisplayList::load(at.path()).error(), DlError::checksum("header"));
  }
}

TEST(LoadProbe, OpenFailureIsIoWithTheSystemMessage) {
  EXPECT_EQ(DisplayList::load("/nonexistent/kvrn/file").error(),
            DlError::io("No such file or directory (os error 2)"));
  // The explicit std::string selects the overload that takes a path rather than the one that takes
  // bytes.
  EXPECT_EQ(DisplayList::load(std::string()).error(), DlError::io("No such file or directory (os error 2)"));
}

struct EditCase {
  const char* name;
  std::function<void(KvrnEdit&)> edit;
  DlError expected;
};

// Writes the base page anew for each case, so edits don't add up and each row starts from a file
// without changes.
void run_edit_cases(const DisplayList& base, const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    KvrnEdit file(test::file_of(base));
    c.edit(file);
    EXPECT_EQ(load_error(file.view()), c.expected) << c.name;
  }
}

// Applies a change to the header struct and fixes the header CRC.
std::function<void(KvrnEdit&)> header_edit(std::function<void(FileHeader&)> change) {
  // Captures the change by value because the returned function runs after header_edit has
  // returned.
  return [change](KvrnEdit& file) {
    FileHeader header = file.header();
    change(header);
    file.set_header(header);
    // Without a matching CRC the load would stop at checksum("header") and never reach the field
    // that the case is about.
    file.fix_header_crc();
  };
}

// Where a row breaks two rules, the expected error shows which check comes first. The cell_start
// count of 0x100002 is one more than a 1024 by 1024 grid needs, since 1024 * 1024 + 1 is 0x100001.
TEST(LoadHeader, FailureTable) {
  using enum SectionId;
  // Returns a reference into the header passed in, so an assignment through it changes the copy
  // that header_edit writes back.
  auto entry = [](FileHeader& h, SectionId id) -> SectionRec& { return h.sections[section_index(id)]; };
  const std::vector<EditCase> cases = {
      {"CRC and header length wrong",
       [](KvrnEdit& f) {
         // Written straight into the bytes, without header_edit, because the CRC must stay wrong.
         // Flipping its lowest bit makes sure of that, and the expected checksum error shows that
         // the CRC is checked before the header length.
         f.put<std::uint32_t>(12, 737);
         f.put<std::uint32_t>(HEADER_CRC_AT, f.get<std::uint32_t>(HEADER_CRC_AT) ^ 1);
       },
       DlError::checksum("header")},
      {"header length", header_edit([](FileHeader& h) { h.header_len = 737; }), DlError::header("header size")},
      {"section count", header_edit([](FileHeader& h) { h.section_count = 20; }), DlError::header("header size")},
      {"flags 2", header_edit([](FileHeader& h) { h.flags = 2; }), DlError::header("flags")},
      {"reserved byte", header_edit([](FileHeader& h) { h.reserved[15] = 1; }), DlError::header("flags")},
      {"entry id", header_edit([&](FileHeader& h) { entry(h, Paths).id = 4; }), DlError::header("section table")},
      {"entry width", header_edit([&](FileHeader& h) { entry(h, Ops).width = 47; }),
       DlError::header("section table")},
      {"entry reserved", header_edit([&](FileHeader& h) { entry(h, Cedes).reserved = 1; }),
       DlError::header("section table")},
      {"count of entry 1 beats a width of entry 3",
       header_edit([&](FileHeader& h) {
         // The table is checked entry by entry. Checking all widths before the counts would report
         // the section table here instead of the verbs limit.
         entry(h, Verbs).count = 0x10000001;
         entry(h, Paths).width = 8;
       }),
       DlError::limit("verbs")},
      {"cell_start count", header_edit([&](FileHeader& h) { entry(h, CellStart).count = 0x100002; }),
       DlError::limit("cell_start")},
      {"image_px count", header_edit([&](FileHeader& h) { entry(h, ImagePx).count = 0x74E00001; }),
       DlError::limit("image_px")},
      {"offset", header_edit([&](FileHeader& h) { entry(h, Grads).offset += 8; }), DlError::header("layout")},
      {"stated length", header_edit([](FileHeader& h) { h.file_len += 8; }), DlError::header("layout")},
      {"count against the stated length", header_edit([&](FileHeader& h) { entry(h, Cedes).count = 1000; }),
       DlError::header("layout")},
      {"huge counts in a small file",
       header_edit([&](FileHeader& h) {
         // Consistent with the layout but far beyond the real length.
         entry(h, Cedes).count = 0x10000;
         // Cedes is the last section, so the stated length is its offset plus 65536 * 24 = 1572864
         // bytes. The layout then agrees with itself, and only the comparison with the real length
         // can fail.
         h.file_len = entry(h, Cedes).offset + 0x10000 * 24;
       }),
       DlError::truncated()},
      {"one byte missing", [](KvrnEdit& f) { f.bytes().pop_back(); }, DlError::truncated()},
      {"one byte too many", [](KvrnEdit& f) { f.bytes().push_back(std::byte{0}); },
       DlError::header("trailing bytes")},
  };
  run_edit_cases(test::page_with_images(), cases);
}

// These values are refused although the header's CRC and layout are correct. The empty page has
// two cell starts, which fit grid 1 (1 * 1 + 1), so changing only the grid to 2 leaves the count
// short.
TEST(LoadHeader, PageSizeAndGrid) {
  auto width = [](float w) { return header_edit([w](FileHeader& h) { h.page_width = w; }); };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<EditCase> cases = {
      {"width 0", width(0.0f), DlError::value("page size")},
      {"width -0", width(-0.0f), DlError::value("page size")},
      {"width negative", width(-1.0f), DlError::value("page size")},
      {"width NaN", width(std::numeric_limits<float>::quiet_NaN()), DlError::value("page size")},
      {"width infinite", width(inf), DlError::value("page size")},
      {"width above 1e6", width(std::nextafter(MAX_PAGE, inf)), DlError::value("page size")},
      {"height 0", header_edit([](FileHeader& h) { h.page_height = 0.0f; }), DlError::value("page size")},
      {"grid 0", header_edit([](FileHeader& h) { h.grid_size = 0; }), DlError::value("grid")},
      {"grid 1025", header_edit([](FileHeader& h) { h.grid_size = 1025; }), DlError::value("grid")},
      {"grid 2 with 2 cell starts", header_edit([](FileHeader& h) { h.grid_size = 2; }),
       DlError::index("grid size")},
  };
  run_edit_cases(test::empty_page(), cases);

  // Both ends of the accepted widths: MAX_PAGE itself is allowed, though the next float above it
  // is refused, and the smallest positive denormal still counts as greater than zero.
  for (float w : {MAX_PAGE, std::numeric_limits<float>::denorm_min()}) {
    DisplayList page = test::empty_page();
    page.page_size[0] = w;
    auto loaded = DisplayList::load(test::file_of(page));
    ASSERT_TRUE(loaded) << w;
    // Compares bits, so the width must come back exactly as written.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->page_size[0]), std::bit_cast<std::uint32_t>(w));
  }
}

TEST(LoadHeader, GridSizeFromTheHeaderBeforeAnySection) {
  // Grid 2 needs 5 cell starts; the count alone decides, even with damaged sections.
  KvrnEdit file(test::file_of(test::empty_page()));
  file.damage_section(SectionId::CellStart);
  // Applied after the damage, and it repairs only the header's CRC, so the section stays damaged.
  // The expected index error shows that the cell start count is compared with the grid before
  // section contents are checked.
  header_edit([](FileHeader& h) { h.grid_size = 2; })(file);
  EXPECT_EQ(load_error(file.view()), DlError::index("grid size"));
}

// Flags 0 and 1 both load, and 1 sets oc_info.unresolved; the failure table covers 2, which is
// refused.
TEST(LoadHeader, FlagsBecomeUnresolvedLayers) {
  for (std::uint32_t flags : {0u, 1u}) {
    KvrnEdit file(test::file_of(test::empty_page()));
    header_edit([flags](FileHeader& h) { h.flags = flags; })(file);
    auto loaded = DisplayList::load(file.view());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->oc_info.unresolved, flags == 1);
  }
}

}  // namespace
}  // namespace tessolk::dl
