#pragma once
// The host that plays Quick Look's part for a preview extension:
//   VelnaroPreview INPUT OUTPUT
// One preview request for INPUT; the reply is drawn at its context size and written to
// OUTPUT as PNG, and its title is printed as one line on standard output (a line break
// in the title becomes a space). Exit status 0 when the PNG was written; malformed
// arguments: the usage line on standard error and 64; no reply or an OUTPUT that cannot
// be written: one line on standard error and 1.

#include "quicklook/preview_provider.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view previewExtensionPoint = "com.apple.quicklook.preview";

// ARGUMENTS are those after the program name.
int runPreviewHost(std::span<const std::string> arguments, QLPreviewProvider& provider, std::ostream& out,
                   std::ostream& err);

}  // namespace platform
