#pragma once

#include <string>
#include <string_view>

namespace tessolk::bin {

/// The detail text as a quoted JSON-like string: `"` and `\` escaped, \n \r \t \0 for
/// their characters, \u{hex} for controls, format, private-use, unassigned and separator
/// characters (the plain space excepted) and for marks that extend the preceding
/// character; everything else unchanged. Ill-formed UTF-8 becomes U+FFFD.
std::string quote_text(std::string_view text);

}  // namespace tessolk::bin
