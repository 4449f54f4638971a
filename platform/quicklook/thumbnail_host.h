#pragma once
// The host that plays Quick Look's part for a thumbnail extension, in the freedesktop
// thumbnailer convention:
//   VelnaroThumbnail -s SIZE INPUT OUTPUT
// SIZE is N (N x N) or WxH, whole numbers from 0 up: one thumbnail request for INPUT
// with that maximum size; the reply is drawn at its context size and written to OUTPUT
// as PNG. Exit status 0 when the PNG was written; malformed arguments: the usage line
// on standard error and 64; no reply or an OUTPUT that cannot be written: one line on
// standard error and 1.

#include "graphics/geometry.h"
#include "quicklook/thumbnail_provider.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view thumbnailExtensionPoint = "com.apple.quicklook.thumbnail";

// "N" or "WxH" with decimal digits only; none for anything else.
std::optional<Size> parseThumbnailSize(std::string_view text);

// ARGUMENTS are those after the program name.
int runThumbnailHost(std::span<const std::string> arguments, QLThumbnailProvider& provider, std::ostream& err);

}  // namespace platform
