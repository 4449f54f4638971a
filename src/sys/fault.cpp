#include "sys/fault.h"

#include <cstdio>
#include <cstdlib>

namespace tessolk::sys {

void fault(std::string_view what, std::source_location where) noexcept {
  std::fflush(stdout);
  std::fprintf(stderr, "fault: %.*s at %s:%u (%s)\n", static_cast<int>(what.size()), what.data(),
               where.file_name(), static_cast<unsigned>(where.line()), where.function_name());
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace tessolk::sys
