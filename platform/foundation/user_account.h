#pragma once
// The process's real user's account record (getpwuid of getuid), never $HOME.

#include <optional>
#include <string>

namespace platform {

// The home-folder field of the account record; none without a record or folder.
std::optional<std::string> accountHomeDirectory();

}  // namespace platform
