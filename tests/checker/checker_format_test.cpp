// The checker's pieces: timings, the report lines, detail quoting, argument check, counts.

#include <gtest/gtest.h>

#include <chrono>

#include "bin/check_counts.h"
#include "bin/check_report.h"
#include "bin/elapsed.h"
#include "bin/quote_text.h"
#include "bin/utf8_args.h"
#include "image_pages.h"

namespace tessolk::bin {
namespace {

TEST(FormatMs, OneDecimalRoundedFromTheExactDoubleTiesToEven) {
  // 0.25 and 0.75 are exact in binary and lie halfway between two tenths, so they go to the even
  // digit: down to 0.2, up to 0.8.
  EXPECT_EQ(format_ms(0.25), "0.2");
  EXPECT_EQ(format_ms(0.75), "0.8");
  EXPECT_EQ(format_ms(1234.56), "1234.6");
  EXPECT_EQ(format_ms(0.04999), "0.0");
  EXPECT_EQ(format_ms(0.05), "0.1");  // the double lies just above 0.05
  EXPECT_EQ(format_ms(0.0), "0.0");
  EXPECT_EQ(format_ms(2.5e10), "25000000000.0");  // never an exponent
}

TEST(ElapsedMs, MillisecondsAndNeverNegative) {
  const Clock::time_point t0{};
  // 1,500,250,000 ns are 1500.25 ms: the fraction must survive, not be cut to whole milliseconds.
  EXPECT_DOUBLE_EQ(elapsed_ms(t0, t0 + std::chrono::nanoseconds(1'500'250'000)), 1500.25);
  // The end lies 5 ms before the start, and the result is held at zero instead of -5.
  EXPECT_EQ(elapsed_ms(t0 + std::chrono::milliseconds(5), t0), 0.0);
}

TEST(ReportLines, SuccessLineMembersInOrder) {
  CheckReport r;
  // A short digest is padded with zeros to 16 hex digits, so its width in the line is fixed.
  r.digest = 0xab;
  r.load_ms = 1.25;
  r.validate_ms = 0.75;
  r.decode_ms = 12;
  // The counts all differ, so two members swapped in the output would fail the comparison.
  r.ops = 1, r.paths = 2, r.points = 3, r.images = 4, r.layers = 5, r.layer_runs = 6;
  r.layers_unresolved = true;
  // The last value is the largest 64-bit unsigned number; it must come out in full, neither as -1
  // nor rounded through a double.
  r.gradients = 7, r.groups = 8, r.ceded = 9, r.raster_patterns = 10, r.ceded_patterns = 18446744073709551615u;
  EXPECT_EQ(success_line(r),
            "{\"ok\":true,\"digest\":\"00000000000000ab\",\"load_ms\":1.2,\"validate_ms\":0.8,\"decode_ms\":12.0,"
            "\"ops\":1,\"paths\":2,\"points\":3,\"images\":4,\"layers\":5,\"layer_runs\":6,"
            "\"layers_unresolved\":true,\"gradients\":7,\"groups\":8,\"ceded\":9,\"raster_patterns\":10,"
            "\"ceded_patterns\":18446744073709551615}\n");
}

TEST(ReportLines, FailureLine) {
  // An empty detail is still written as an empty string, so the member is present in both lines.
  EXPECT_EQ(failure_line("kvrn.truncated", ""), "{\"ok\":false,\"code\":\"kvrn.truncated\",\"detail\":\"\"}\n");
  EXPECT_EQ(failure_line("over-memory", "say \"hi\""),
            "{\"ok\":false,\"code\":\"over-memory\",\"detail\":\"say \\\"hi\\\"\"}\n");
}

TEST(QuoteText, EscapesByCharacterClass) {
  struct Case {
    std::string_view text;
    std::string_view quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"path reads past its points", R"("path reads past its points")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"it's", R"("it's")"},
      {std::string_view("\n\r\t\0", 4), R"("\n\r\t\0")"},
      {"\x7f\x01", R"("\u{7f}\u{1}")"},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // letters and symbols stay
      {"a\xcc\x81", R"("a\u{301}")"},                                  // combining acute accent
      {"\xe2\x80\x8b", R"("\u{200b}")"},                               // zero width space (format)
      {"\xc2\xa0", R"("\u{a0}")"},                                     // no-break space (separator)
      {"\xe2\x80\xa8", R"("\u{2028}")"},                               // line separator
      {"\xee\x80\x80", R"("\u{e000}")"},                               // private use
      {"\xcd\xb8", R"("\u{378}")"},                                    // unassigned
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},                    // emoji stays
      {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},                  // ill-formed: U+FFFD
  };
  // The raw text is added to the message, since a failure inside the loop would not show which
  // case it was.
  for (const Case& c : cases) EXPECT_EQ(quote_text(c.text), c.quoted) << c.text;
}

TEST(Utf8Args, WellFormedOnly) {
  EXPECT_TRUE(is_utf8(""));
  EXPECT_TRUE(is_utf8("kvrn_check"));
  // The last four bytes encode U+10FFFF, the highest code point; the final case below is the very
  // next one and must fail.
  EXPECT_TRUE(is_utf8("caf\xc3\xa9 \xf4\x8f\xbf\xbf"));
  EXPECT_FALSE(is_utf8("\xff"));
  EXPECT_FALSE(is_utf8("\xc3"));              // cut short
  EXPECT_FALSE(is_utf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(is_utf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(is_utf8("\xf4\x90\x80\x80"));  // above U+10FFFF
}

TEST(CheckCounts, KindsAndPatternReasons) {
  dl::DisplayList list = test::empty_page();
  // Seven values make three x, y pairs; the odd one left over must not count as a point.
  list.pts = {1, 2, 3, 4, 5, 6, 7};
  // Nine ops, with kinds 3, 5 and 7 twice each and the others once, so a count by kind is distinct
  // from the total.
  for (std::uint8_t kind : {0, 3, 5, 6, 7, 3, 5, 7, 2}) {
    dl::OpRec op{};
    op.kind = kind;
    list.ops.push_back(op);
  }
  // All six records count as ceded, but 6, 4 and 17 must stay out of the pattern count, which
  // leaves three.
  for (std::uint16_t reason : {5, 6, 12, 16, 4, 17}) {
    dl::CedeRec cede{};
    cede.reason = reason;
    list.cedes.push_back(cede);
  }
  list.oc_info.oc_groups = {0, 1};
  list.oc_info.unresolved = true;
  CheckReport r;
  add_counts(r, list);
  EXPECT_EQ(r.ops, 9u);
  EXPECT_EQ(r.points, 3u);
  EXPECT_EQ(r.groups, 2u);
  EXPECT_EQ(r.raster_patterns, 2u);
  EXPECT_EQ(r.ceded, 6u);
  EXPECT_EQ(r.ceded_patterns, 3u);  // 5, 12 and 16; 17 has no name
  EXPECT_EQ(r.layers, 2u);
  EXPECT_TRUE(r.layers_unresolved);
}

}  // namespace
}  // namespace tessolk::bin
