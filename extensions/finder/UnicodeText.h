#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The few Unicode services the menu rules need, on ICU's C API so that the same source
// builds against libstdc++ and libc++. Every function refuses text that is not valid UTF-8
// (or UTF-16) by giving none.
namespace UnicodeText {

std::optional<std::u16string> utf16(std::string_view utf8);
std::optional<std::string> utf8(std::u16string_view utf16);

// Full, locale-independent lower-casing (the root locale's case mapping).
std::optional<std::string> lowerCased(std::string_view utf8);

// The number of extended grapheme clusters (user-perceived characters).
std::optional<std::size_t> graphemeCount(std::u16string_view text);

}  // namespace UnicodeText
