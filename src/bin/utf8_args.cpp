/*
 * Walks the whole text and lets a single negative code point fail it.
 */
#include "bin/utf8_args.h"

#include "bin/code_points.h"

namespace tessolk::bin {

bool is_utf8(std::string_view bytes) {
  bool ok = true;
  for_each_code_point(bytes, [&](UChar32 c) { ok = ok && c >= 0; });
  return ok;
}

}  // namespace tessolk::bin
