#include "bin/quote_text.h"

#include "bin/code_points.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cstdint>

namespace tessolk::bin {
namespace {

bool needs_code_point_escape(UChar32 c) {
  // The plain space is itself a U_SPACE_SEPARATOR, so it has to leave before the switch.
  if (c == U' ') return false;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0;
  }
}

void append_code_point_escape(std::string& out, UChar32 c) {
  char hex[8];
  auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
  out += "\\u{";
  out.append(hex, end);
  out += '}';
}

void append_utf8(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t len = 0;
  U8_APPEND_UNSAFE(bytes, len, c);  // c is always a scalar value here
  out.append(bytes, static_cast<std::size_t>(len));
}

}  // namespace

std::string quote_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for_each_code_point(text, [&](UChar32 c) {
    // A negative value marks ill-formed input and must be replaced first, since append_utf8
    // encodes without checking.
    if (c < 0) c = 0xFFFD;
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (needs_code_point_escape(c)) {
          append_code_point_escape(out, c);
        } else {
          append_utf8(out, c);
        }
    }
  });
  out += '"';
  return out;
}

}  // namespace tessolk::bin
