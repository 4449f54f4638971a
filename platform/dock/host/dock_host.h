#pragma once
// The Dock stand-in behind `velnaro-dock BUNDLE`: loads a tile plug-in bundle,
// makes one instance of its principal class and runs the commands read from IN,
// one a line, each on the main queue and to its end before the next:
//   tile W H     hand over a new tile of W x H points (whole numbers 1 to 4096)
//   untile       hand over no tile
//   notify NAME  post the distributed notification NAME from another sender
//   render OUT   write the last tile handed over as a PNG of its size
// Every display request of the plug-in prints "display content" or "display stock" on OUT.

#include <iosfwd>
#include <span>
#include <string_view>

namespace platform {

// ARGUMENTS excludes the program name. Returns the exit status: 0 at the end of
// input, 64 for malformed arguments or commands, 1 when the bundle cannot be
// loaded or a picture cannot be written.
int runDockHost(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err);

}  // namespace platform
