#pragma once

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tessolk::bin {

/// Calls fn(c) for each code point of the UTF-8 text, with c < 0 for each ill-formed
/// sequence. ICU's macros index with int32_t, so longer texts go in chunks that end
/// before a lead byte and never split a sequence.
template <class Fn>
void for_each_code_point(std::string_view text, Fn&& fn) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  constexpr std::size_t kMaxChunk = std::numeric_limits<std::int32_t>::max() - 8;
  std::size_t base = 0;
  while (base < text.size()) {
    std::size_t chunk = std::min(text.size() - base, kMaxChunk);
    while (base + chunk < text.size() && chunk > 1 && U8_IS_TRAIL(s[base + chunk])) --chunk;
    const auto length = static_cast<std::int32_t>(chunk);
    std::int32_t i = 0;
    while (i < length) {
      UChar32 c = 0;
      U8_NEXT(s + base, i, length, c);
      fn(c);
    }
    base += chunk;
  }
}

}  // namespace tessolk::bin
