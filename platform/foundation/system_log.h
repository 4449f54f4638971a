#pragma once
// The system log: one line on standard error, written in one piece.

#include <string_view>

namespace platform {

void systemLog(std::string_view message);

}  // namespace platform
