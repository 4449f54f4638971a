#pragma once

#include <string_view>

namespace tessolk::bin {

/// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values
/// above U+10FFFF).
bool is_utf8(std::string_view bytes);

}  // namespace tessolk::bin
