/*
 * Builds DlError values through their factory functions and checks the kind, code, detail and
 * debug text that come out. The detail gives the payload as plain text, while the debug text wraps
 * it in the kind's name and quotes and escapes strings. Equality is checked last and depends on
 * both kind and payload.
 */
#include "dl/error.h"

#include <gtest/gtest.h>

#include <string>

namespace tessolk::dl {
namespace {

struct Case {
  DlError error;
  DlError::Kind kind;
  // A view that owns nothing, so the text behind it must outlive the case; the table uses
  // literals.
  std::string_view code;
  // Empty for kinds without a payload. A version number gets a prefix here but not in the debug
  // text: old_version(6) gives "version 6" and OldVersion(6).
  std::string detail;
  std::string debug;
};

TEST(DlError, CodeDetailAndDebugTextOfEveryKind) {
  const Case cases[] = {
      {DlError::io("No such file or directory (os error 2)"), DlError::Kind::Io, "kvrn.io",
       "No such file or directory (os error 2)", R"x(Io("No such file or directory (os error 2)"))x"},
      {DlError::not_display_list(), DlError::Kind::NotDisplayList, "kvrn.magic", "", "NotDisplayList"},
      {DlError::old_version(6), DlError::Kind::OldVersion, "kvrn.old_version", "version 6", "OldVersion(6)"},
      {DlError::future_version(0), DlError::Kind::FutureVersion, "kvrn.future_version", "version 0",
       "FutureVersion(0)"},
      {DlError::future_version(4294967295u), DlError::Kind::FutureVersion, "kvrn.future_version",
       "version 4294967295", "FutureVersion(4294967295)"},
      {DlError::truncated(), DlError::Kind::Truncated, "kvrn.truncated", "", "Truncated"},
      {DlError::header("padding"), DlError::Kind::Header, "kvrn.header", "padding", R"x(Header("padding"))x"},
      {DlError::checksum("ops"), DlError::Kind::Checksum, "kvrn.checksum", "ops", R"x(Checksum("ops"))x"},
      {DlError::limit("image pixels in total"), DlError::Kind::Limit, "kvrn.limit",
       "image pixels in total", R"x(Limit("image pixels in total"))x"},
      {DlError::value("page size"), DlError::Kind::Value, "kvrn.value", "page size", R"x(Value("page size"))x"},
      {DlError::index("group not closed"), DlError::Kind::Index, "kvrn.index", "group not closed",
       R"x(Index("group not closed"))x"},
      {DlError::over_memory("4096 bytes"), DlError::Kind::OverMemory, "over-memory", "4096 bytes",
       R"x(OverMemory("4096 bytes"))x"},
  };
  for (const Case& c : cases) {
    // Names the failing row by its debug text, since the loop runs the same four checks for every
    // row.
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(c.error.detail(), c.detail);
    EXPECT_EQ(c.error.debug_text(), c.debug);
  }
}

TEST(DlError, DebugTextEscapesQuotedPayloads) {
  struct Escape {
    std::string text;
    // Includes the surrounding quotes; the loop adds only the Io( ) around it.
    std::string quoted;
  };
  const Escape cases[] = {
      {"say \"hi\"", R"x("say \"hi\"")x"},
      {"a\\b", R"x("a\\b")x"},
      {"line\nend\r\ttab", R"x("line\nend\r\ttab")x"},
      {std::string("nul\0here", 8), R"x("nul\0here")x"},
      {"it's", R"x("it's")x"},
      {"bell\x07 del\x7f esc\x1b", R"x("bell\u{7} del\u{7f} esc\u{1b}")x"},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // printable non-ASCII stands
      {"c1 \xc2\x85 zwsp \xe2\x80\x8b", R"x("c1 \u{85} zwsp \u{200b}")x"},
  };
  for (const Escape& c : cases)
    EXPECT_EQ(DlError::io(c.text).debug_text(), "Io(" + c.quoted + ")") << c.quoted;
}

TEST(DlError, DetailOfAnOwnedTextKeepsItUnescaped) {
  EXPECT_EQ(DlError::io("a \"b\"\n").detail(), "a \"b\"\n");
}

TEST(DlError, EqualityComparesKindAndPayload) {
  EXPECT_EQ(DlError::checksum("ops"), DlError::checksum("ops"));
  EXPECT_NE(DlError::checksum("ops"), DlError::checksum("pts"));
  EXPECT_NE(DlError::checksum("ops"), DlError::limit("ops"));
  // The same number under two kinds must differ, so comparing payloads alone would not be enough.
  EXPECT_NE(DlError::old_version(6), DlError::future_version(6));
}

}  // namespace
}  // namespace tessolk::dl
