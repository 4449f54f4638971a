/*
 * Turns a size and a drawing callback into a PNG file and formats the hosts' messages. renderPng
 * rounds the size, creates the bitmap, lets the callback draw and writes the image, stopping at
 * the first step that fails. runWithQuietLibraries wraps a whole host run and holds its messages
 * in a string until standard error is back.
 */
#include "quicklook/quicklook_host.h"

#include "graphics/png_writer.h"
#include "quicklook/quiet_standard_error.h"

#include <climits>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

namespace platform {
namespace {

// Rounds halves away from zero and accepts 1 to INT_MAX: 0.5 gives 1, 0.4 gives none. NaN would
// pass both range comparisons, so the finite check must come before the cast to int.
std::optional<int> wholePixels(double length) {
    if (!std::isfinite(length)) return std::nullopt;
    const double rounded = std::round(length);
    if (rounded < 1 || rounded > INT_MAX) return std::nullopt;
    return static_cast<int>(rounded);
}

std::string describe(Size size) {
    std::ostringstream text;
    text << size.width << " x " << size.height;
    return text.str();
}

}  // namespace

int hostUsage(std::ostream& err, std::string_view usage) {
    err << "usage: " << usage << '\n';
    return hostUsageStatus;
}

int hostFailure(std::ostream& err, std::string_view program, std::string_view what) {
    err << program << ": " << what << '\n';
    return hostFailureStatus;
}

std::expected<void, std::string> renderPng(Size size, const std::function<bool(BitmapContext&)>& draw,
                                           std::string_view path) {
    const auto width = wholePixels(size.width);
    const auto height = wholePixels(size.height);
    // An unusable side and a failed creation both leave the context empty and share one message.
    auto context = width && height ? BitmapContext::create(*width, *height) : std::nullopt;
    if (!context) return std::unexpected("cannot draw a picture of " + describe(size));
    if (!draw(*context)) return std::unexpected(std::string("the extension drew nothing"));
    const BitmapRef picture = context->makeImage();
    if (!picture) return std::unexpected("cannot draw a picture of " + describe(size));
    return writePng(*picture, path);
}

int runWithQuietLibraries(const std::function<int(std::ostream& err)>& host) {
    std::ostringstream messages;
    int status = 0;
    {
        // The inner block ends this object's life before the messages are printed; otherwise they
        // would go to /dev/null too.
        const QuietStandardError quiet;
        status = host(messages);
    }
    std::cerr << messages.str() << std::flush;
    return status;
}

}  // namespace platform
