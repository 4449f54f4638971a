#pragma once
// The host that plays the Finder's part for a Finder Sync extension:
//   VelnaroFinder [--kind N] [--choose TAG] PATH...
// The PATHs become the selection (file URLs in the order given, made absolute against
// the working directory). The menu for kind N (default 0) is printed as one JSON line,
// or "null" when there is none; with --choose, the action of the submenu item tagged TAG
// is then sent to the extension, as when the user picks it. Options come before the
// paths; "--" ends them. Exit status 0; malformed arguments: usage on standard error and
// 64; standard output that cannot be written: one line on standard error and 1.

#include "findersync/fi_finder_sync.h"

#include <iosfwd>
#include <span>
#include <string>

namespace platform {

inline constexpr std::string_view finderSyncExtensionPoint = "com.apple.FinderSync";

// ARGUMENTS are those after the program name.
int runFinderSyncHost(std::span<const std::string> arguments, FIFinderSync& extension,
                      FIFinderSyncController& controller, std::ostream& out, std::ostream& err);

}  // namespace platform
