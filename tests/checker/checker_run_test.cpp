// kvrn_check end to end: the built program's exact standard output, standard error and
// exit status.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dl/display_list.h"
#include "image_pages.h"
#include "run_program.h"
#include "sys/crc32.h"
#include "sys/siphash.h"

namespace tessolk::test {
namespace {

// Both paths come from macros that must be defined when this test is compiled.
const std::string kChecker = KVRN_CHECK_PATH;
const std::string kSamples = KVRN_SAMPLES_DIR;
const std::string kUsage = "usage: kvrn_check FILE\n";

// A file that cannot be opened gives an empty vector and no error, so it shows up only in what the
// caller compares.
std::vector<std::byte> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

// Rebuilds the digest expected in the report: the file size as 8 bytes in host order, then the
// contents, printed as 16 hex digits with leading zeros.
std::string digest_of_file(const std::vector<std::byte>& file) {
  sys::SipHash13 hasher;
  hasher.update(std::bit_cast<std::array<std::byte, 8>>(std::uint64_t{file.size()}));
  hasher.update(file);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hasher.finish()));
  return hex;
}

// The success line with its three timings replaced by T, each checked to be digits, a
// point and one digit.
std::string without_timings(std::string line) {
  // A key that is missing or has a malformed number ends the work early. The line then keeps a
  // real timing, so the comparison with the T form fails in the caller.
  for (std::string_view key : {"\"load_ms\":", "\"validate_ms\":", "\"decode_ms\":"}) {
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return line;
    const std::size_t from = start + key.size();
    std::size_t end = from;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    // At least one digit must stand before the point, and the length test comes first so that the
    // two characters after the point can be read.
    const bool one_decimal = end > from && end + 2 < line.size() && line[end] == '.' &&
                             std::isdigit(static_cast<unsigned char>(line[end + 1])) && line[end + 2] == ',';
    if (!one_decimal) return line;
    // For 12.5 the index end is at the point, so end + 2 is the comma: "load_ms":12.5, becomes
    // "load_ms":T, and the rest of the line is kept.
    line = line.substr(0, from) + "T" + line.substr(end + 2);
  }
  return line;
}

// A file in the temporary folder, removed at the end of the test.
class TempFile {
 public:
  // The process id keeps test programs running side by side apart, and the counter does the same
  // for several files within one process.
  explicit TempFile(std::span<const std::byte> bytes)
      : path_((std::filesystem::temp_directory_path() /
               ("kvrn_checker_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++)))
                  .string()) {
    // The stream is local to the constructor, so the bytes are flushed and the file closed before
    // a test hands the path to the checker.
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

// Signal and status are checked apart: after a death by signal the status stays -1, and the signal
// number tells the cause.
void expect_run(const ProgramRun& run, const std::string& out, const std::string& err, int status) {
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.exit_status, status);
  EXPECT_EQ(run.signal, 0);
}

TEST(CheckerRun, NoArgumentWritesTheUsageLine) {
  expect_run(run_program(kChecker, {"kvrn_check"}), "", kUsage, 64);
  // Here not even a program name is passed; the answer must be the same usage line.
  expect_run(run_program(kChecker, {}), "", kUsage, 64);
}

TEST(CheckerRun, LoadFailuresAreFailureLines) {
  const std::string missing =
      "{\"ok\":false,\"code\":\"kvrn.io\",\"detail\":\"No such file or directory (os error 2)\"}\n";
  expect_run(run_program(kChecker, {"kvrn_check", "/nonexistent/page.kvrn"}), missing, "", 2);
  // An empty name counts as a file that does not exist, not as a missing argument, hence status 2
  // and not 64.
  expect_run(run_program(kChecker, {"kvrn_check", ""}), missing, "", 2);

  const TempFile empty({});
  expect_run(run_program(kChecker, {"kvrn_check", empty.path()}),
             "{\"ok\":false,\"code\":\"kvrn.truncated\",\"detail\":\"\"}\n", "", 2);

  // Eight bytes are far too few for a page, yet the answer must be the old version and not
  // truncation, so the version has to be judged first.
  const std::string old = "KVRN0005";
  const TempFile old_file(std::as_bytes(std::span(old)));
  expect_run(run_program(kChecker, {"kvrn_check", old_file.path()}),
             "{\"ok\":false,\"code\":\"kvrn.old_version\",\"detail\":\"version 5\"}\n", "", 2);

  // A folder exists but cannot be read as a file; the system's error 21 is expected in the detail.
  const std::string folder = std::filesystem::temp_directory_path().string();
  expect_run(run_program(kChecker, {"kvrn_check", folder}),
             "{\"ok\":false,\"code\":\"kvrn.io\",\"detail\":\"Is a directory (os error 21)\"}\n", "", 2);
}

TEST(CheckerRun, PictureCheckFailureIsAFailureLine) {
  dl::DisplayList page = empty_page();
  const dl::Image good = zstd_image(6, 6, 3, 5);
  const auto& stored = *std::get<px::Pixels::Packed>(good.pixels.form).packed;
  // Dropping the last three bytes leaves the compressed frame incomplete while its beginning stays
  // intact.
  std::vector<std::uint8_t> bytes(stored.bytes().begin(), stored.bytes().end() - 3);
  // The checksum is taken over the shortened bytes, so it matches them and the failure has to come
  // from decoding the picture, not from a checksum mismatch.
  const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(bytes)));
  page.images.push_back(dl::Image{px::Pixels::from(px::Packed(px::PackedSource{px::PackedSource::Memory{bytes}}, 6, 6,
                                                              crc, px::Encoding::Zstd, 3)),
                                  6, 6});
  const TempFile file(file_of(page));
  expect_run(run_program(kChecker, {"kvrn_check", file.path()}),
             "{\"ok\":false,\"code\":\"kvrn.value\",\"detail\":\"picture data\"}\n", "", 2);
}

TEST(CheckerRun, SamplesReportEveryMember) {
  struct Case {
    const char* file;
    const char* counts;  // the line after the timings
  };
  // The counts are fixed text, so a change to the content of either sample file has to be matched
  // here.
  const Case cases[] = {
      {"minimal.kvrn",
       "\"ops\":0,\"paths\":0,\"points\":0,\"images\":0,\"layers\":0,\"layer_runs\":0,\"layers_unresolved\":false,"
       "\"gradients\":0,\"groups\":0,\"ceded\":0,\"raster_patterns\":0,\"ceded_patterns\":0}\n"},
      {"page.kvrn",
       "\"ops\":18,\"paths\":4,\"points\":11,\"images\":6,\"layers\":2,\"layer_runs\":3,\"layers_unresolved\":true,"
       "\"gradients\":2,\"groups\":2,\"ceded\":5,\"raster_patterns\":2,\"ceded_patterns\":3}\n"},
  };
  for (const Case& c : cases) {
    const std::string path = kSamples + "/" + c.file;
    const ProgramRun run = run_program(kChecker, {"kvrn_check", path});
    // The output is compared with itself because its timings vary; this call really checks
    // standard error, status and signal, and the next one checks the text.
    expect_run(run, run.out, "", 0);
    EXPECT_EQ(without_timings(run.out), "{\"ok\":true,\"digest\":\"" + digest_of_file(read_file(path)) +
                                            "\",\"load_ms\":T,\"validate_ms\":T,\"decode_ms\":T," + c.counts);
  }
  // Pins the size of the smallest page, so a change in the layout of the file shows up here.
  EXPECT_EQ(read_file(kSamples + "/minimal.kvrn").size(), 744u);
}

TEST(CheckerRun, ExtraArgumentsAreIgnored) {
  const std::string path = kSamples + "/minimal.kvrn";
  const ProgramRun plain = run_program(kChecker, {"kvrn_check", path});
  // The words after the file include an empty one; apart from the timings the report must equal
  // that of the plain run.
  const ProgramRun extra = run_program(kChecker, {"kvrn_check", path, "extra", "words", ""});
  expect_run(extra, extra.out, "", 0);
  EXPECT_EQ(without_timings(extra.out), without_timings(plain.out));
}

TEST(CheckerRun, ArgumentNotUtf8AnywhereIsAFault) {
  const std::string path = kSamples + "/minimal.kvrn";
  // The bad bytes sit in the program name, in the file name and in an extra argument that is
  // otherwise ignored. The last entry has no file either, yet must give 101 and not the usage
  // status 64, so the encoding check comes before the argument count.
  const std::vector<std::vector<std::string>> argvs = {
      {"kvrn_check\xff", path}, {"kvrn_check", "page\xc3.kvrn"}, {"kvrn_check", path, "extra", "\xed\xa0\x80"},
      {"kvrn_check\xc0\xaf"}};
  for (const auto& argv : argvs) {
    const ProgramRun run = run_program(kChecker, argv);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("is not valid UTF-8"), std::string::npos) << run.err;
    EXPECT_EQ(run.exit_status, 101);
  }
}

TEST(CheckerRun, ClosedPipeIsAFaultNotASignal) {
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. The
  // checker must instead see the write fail with error 32 and end with the fault status 101.
  const ProgramRun run = run_program(kChecker, {"kvrn_check", kSamples + "/minimal.kvrn"}, Stdout::ClosedPipe);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_NE(run.err.find("failed printing to stdout: Broken pipe (os error 32)"), std::string::npos) << run.err;
}

TEST(CheckerRun, ClosedStandardOutputGoesToTheNullDevice) {
  // The lowest free descriptor goes to the next file opened, so with number 1 closed the input
  // file could take its place and receive the report. The run must still succeed and write nothing
  // to standard error.
  const ProgramRun run = run_program(kChecker, {"kvrn_check", kSamples + "/minimal.kvrn"}, Stdout::Closed);
  expect_run(run, "", "", 0);
}

}  // namespace
}  // namespace tessolk::test
