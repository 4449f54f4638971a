/*
 * Loads a display list, validates it again, checks its pictures and prints the outcome as a JSON
 * line. Errors from loading or from the pictures become a failure line, while a failed second
 * validation is a fault. The three stages are timed separately by restarting the clock; the digest
 * and the counts come after them and are not timed.
 */
#include "bin/checker.h"

#include "bin/check_counts.h"
#include "bin/check_report.h"
#include "bin/elapsed.h"
#include "bin/utf8_args.h"
#include "dl/digest.h"
#include "dl/display_list.h"
#include "sys/fault.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace tessolk::bin {
namespace {

constexpr std::string_view kUsage = "usage: kvrn_check FILE\n";

void write_line(std::FILE* out, std::string_view line) {
  // Cleared so that a leftover error from an earlier call is not reported for this write. The
  // flush brings a failure of buffered output to light here.
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) {
    const int error = errno;
    sys::fault("failed printing to stdout: " + std::system_category().message(error) + " (os error " +
               std::to_string(error) + ")");
  }
}

std::vector<std::string> collect_args(std::span<const std::string_view> raw_args) {
  std::vector<std::string> args(raw_args.begin(), raw_args.end());
  // Index 0 is the program name, and it is checked as well as the arguments that run does not use.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!is_utf8(args[i])) sys::fault("argument " + std::to_string(i) + " is not valid UTF-8");
  }
  return args;
}

int fail(std::FILE* out, const dl::DlError& error) {
  write_line(out, failure_line(error.code(), error.detail()));
  return 2;
}

}  // namespace

int run(std::span<const std::string_view> raw_args, std::FILE* out, std::FILE* err) {
  const std::vector<std::string> args = collect_args(raw_args);
  // The program name counts, so two entries are the minimum; those after FILE are ignored.
  if (args.size() < 2) {
    std::fputs(kUsage.data(), err);
    std::fflush(err);
    return 64;
  }

  CheckReport report;
  auto start = Clock::now();
  auto loaded = dl::DisplayList::load(args[1]);
  if (!loaded) return fail(out, loaded.error());
  report.load_ms = elapsed_ms(start, Clock::now());
  // Refers into loaded, which must outlive the uses below.
  const dl::DisplayList& list = *loaded;

  start = Clock::now();
  if (auto valid = list.validate(); !valid) {
    sys::fault("second validation of the loaded display list failed: " + valid.error().debug_text());
  }
  report.validate_ms = elapsed_ms(start, Clock::now());

  start = Clock::now();
  if (auto pictures = list.check_pictures(); !pictures) return fail(out, pictures.error());
  report.decode_ms = elapsed_ms(start, Clock::now());

  report.digest = dl::digest(list);
  add_counts(report, list);
  // Printed once the stages have passed, so a run does not print both a success and a failure
  // line.
  write_line(out, success_line(report));
  return 0;
}

}  // namespace tessolk::bin
