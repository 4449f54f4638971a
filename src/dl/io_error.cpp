#include "dl/io_error.h"

#include <cstring>

namespace tessolk::dl {

std::string IoError::text() const {
  if (kind_ == Kind::UnexpectedEof) return "failed to fill whole buffer";
  // The GNU strerror_r returns a pointer that need not be the buffer given.
  char buffer[256];
  const char* description = strerror_r(os_error_, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(os_error_) + ")";
}

}  // namespace tessolk::dl
