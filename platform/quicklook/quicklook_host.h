#pragma once
// What both Quick Look hosts share: drawing a reply into a fresh, fully transparent
// bitmap of its context size (one unit to one pixel, y upward) written as PNG, their
// messages and exit statuses, and quiet libraries while they run.

#include "graphics/bitmap_context.h"
#include "graphics/geometry.h"

#include <expected>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int hostUsageStatus = 64;
inline constexpr int hostFailureStatus = 1;

// "usage: " and USAGE as one line on ERR; gives hostUsageStatus.
int hostUsage(std::ostream& err, std::string_view usage);
// PROGRAM, ": " and WHAT as one line on ERR; gives hostFailureStatus.
int hostFailure(std::ostream& err, std::string_view program, std::string_view what);

// DRAW reports whether it drew. Fails with a short description when the size is not a
// drawable whole number of pixels, DRAW fails, or PATH cannot be written.
std::expected<void, std::string> renderPng(Size size, const std::function<bool(BitmapContext&)>& draw,
                                           std::string_view path);

// Runs HOST with a buffer for its messages while standard error is quiet, then passes
// the messages on to standard error; HOST's result is the exit status.
int runWithQuietLibraries(const std::function<int(std::ostream& err)>& host);

}  // namespace platform
