/*
 * Implements the error type on top of one constant table that gives each kind its code and name.
 * The factories set the kind and at most one payload; detail() turns that payload into text, and
 * debug_text() wraps it in the kind's name. The private helpers decode UTF-8 and escape it, so
 * that a message holding arbitrary bytes still prints as readable, well-formed text.
 */
#include "dl/error.h"

#include <array>
#include <charconv>
#include <ostream>
#include <utility>

namespace tessolk::dl {

namespace {

struct KindRow {
  DlError::Kind kind;
  std::string_view code;
  std::string_view name;
};

using enum DlError::Kind;

constexpr std::array<KindRow, DlError::KIND_COUNT> KINDS{{
    {Io, "kvrn.io", "Io"},
    {NotDisplayList, "kvrn.magic", "NotDisplayList"},
    {OldVersion, "kvrn.old_version", "OldVersion"},
    {FutureVersion, "kvrn.future_version", "FutureVersion"},
    {Truncated, "kvrn.truncated", "Truncated"},
    {Header, "kvrn.header", "Header"},
    {Checksum, "kvrn.checksum", "Checksum"},
    {Limit, "kvrn.limit", "Limit"},
    {Value, "kvrn.value", "Value"},
    {Index, "kvrn.index", "Index"},
    {OverMemory, "over-memory", "OverMemory"},
}};

// Evaluated at compile time. A row left out at the end would be zero-filled and carry kind 0,
// which is Io, so it fails here as well as a misplaced one.
constexpr bool rows_follow_kinds() {
  for (std::size_t i = 0; i < KINDS.size(); ++i)
    if (static_cast<std::size_t>(KINDS[i].kind) != i) return false;
  return true;
}
static_assert(rows_follow_kinds(), "row i of the kind table must describe kind i");
// Ties KIND_COUNT to the last enumerator, which sizes the table; a kind added at the end must
// update the count, the table and this line together.
static_assert(static_cast<std::size_t>(OverMemory) + 1 == DlError::KIND_COUNT);

// Indexes without a bounds check, relying on the row order asserted above.
const KindRow& row(DlError::Kind kind) noexcept { return KINDS[static_cast<std::size_t>(kind)]; }

// Decodes one UTF-8 code point at text[i], advancing i; a malformed sequence
// yields U+FFFD and skips one byte.
char32_t next_code_point(std::string_view text, std::size_t& i) noexcept {
  // Plain char may be signed; without the cast a byte such as 0xE2 would turn negative and spoil
  // the shifts and comparisons below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The lead byte's high bits give the sequence length; 0 stands for a stray continuation byte or
  // an impossible lead.
  std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                    : (lead >> 3) == 0x1E ? 4 : 0;
  if (len == 1) {
    ++i;
    return lead;
  }
  // The length test comes before any continuation byte is read, so a sequence cut off by the end
  // of the text is not read past.
  if (len == 0 || i + len > text.size()) {
    ++i;
    return U'\uFFFD';
  }
  // Keeps the payload bits of the lead. For E2 82 AC the mask is 0x0F, leaving 2; the loop makes
  // that 0x82 and then U+20AC.
  char32_t cp = lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead is skipped, so a valid character starting inside the broken sequence is
      // still decoded.
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest value that needs each length, indexed by length. C0 80 decodes to 0, below 0x80, so
  // it is rejected as overlong and yields two U+FFFD, one per byte.
  constexpr char32_t MIN_FOR_LEN[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return U'\uFFFD';
  }
  i += len;
  return cp;
}

// Control characters, and the invisible format and separator characters that
// would make a debug line misleading.
bool printable(char32_t cp) noexcept {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
  if (cp == 0xAD || cp == 0xFEFF) return false;
  if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
      (cp >= 0x2060 && cp <= 0x206F))
    return false;
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// \u{hex}, lower case without leading zeros.
void append_code_point_escape(std::string& out, char32_t cp) {
  // Eight hex digits hold any 32-bit value, so the conversion cannot run out of room.
  char hex[8];
  auto [end, ec] = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(cp), 16);
  out += "\\u{";
  out.append(hex, end);
  out += '}';
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  // No increment here: next_code_point() moves i forward by at least one byte on each path, which
  // is what ends the loop.
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = next_code_point(text, i);
    switch (cp) {
      case U'\\': out += "\\\\"; break;
      case U'"': out += "\\\""; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (printable(cp))
          append_utf8(out, cp);
        else
          append_code_point_escape(out, cp);
    }
  }
  out += '"';
}

}  // namespace

DlError DlError::io(std::string message) {
  DlError error(Io);
  error.owned_text_ = std::move(message);
  return error;
}

DlError DlError::not_display_list() noexcept { return DlError(NotDisplayList); }

DlError DlError::old_version(std::uint32_t version) noexcept {
  DlError error(OldVersion);
  error.version_ = version;
  return error;
}

DlError DlError::future_version(std::uint32_t version) noexcept {
  DlError error(FutureVersion);
  error.version_ = version;
  return error;
}

DlError DlError::truncated() noexcept { return DlError(Truncated); }

DlError DlError::with_static(Kind kind, StaticText text) noexcept {
  DlError error(kind);
  // Only a view is stored, so the characters must outlive the error and its copies.
  error.static_text_ = text.view();
  return error;
}

DlError DlError::header(StaticText rule) noexcept { return with_static(Header, rule); }
DlError DlError::checksum(StaticText what) noexcept { return with_static(Checksum, what); }
DlError DlError::limit(StaticText what) noexcept { return with_static(Limit, what); }
DlError DlError::value(StaticText what) noexcept { return with_static(Value, what); }
DlError DlError::index(StaticText what) noexcept { return with_static(Index, what); }

DlError DlError::over_memory(std::string message) {
  DlError error(OverMemory);
  error.owned_text_ = std::move(message);
  return error;
}

std::string_view DlError::code() const noexcept { return row(kind_).code; }

std::string DlError::detail() const {
  switch (kind_) {
    case Io:
    case OverMemory: return owned_text_;
    case OldVersion:
    case FutureVersion: return "version " + std::to_string(version_);
    case NotDisplayList:
    case Truncated: return {};
    case Header:
    case Checksum:
    case Limit:
    case Value:
    case Index: return std::string(static_text_);
  }
  // Reached only if kind_ holds a value outside the enumeration, as each enumerator returns above.
  return {};
}

std::string DlError::debug_text() const {
  std::string out(row(kind_).name);
  switch (kind_) {
    case NotDisplayList:
    case Truncated: break;
    case OldVersion:
    case FutureVersion:
      out += '(';
      out += std::to_string(version_);
      out += ')';
      break;
    case Io:
    case OverMemory:
    case Header:
    case Checksum:
    case Limit:
    case Value:
    case Index:
      out += '(';
      // Quoting keeps a message with line breaks on one line, and an empty one still shows, as
      // Io("").
      append_quoted(out, detail());
      out += ')';
      break;
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const DlError& error) { return out << error.debug_text(); }

}  // namespace tessolk::dl
