/*
 * Runs one thumbnail request from command-line arguments and has the reply written as a PNG. The
 * registered driver checks the principal's type and calls runThumbnailHost with a buffered error
 * stream. That parses the size, asks the provider for a reply and passes it to renderPng. Since a
 * thumbnail block takes no context argument, drawAsCurrent makes the bitmap the current graphics
 * context around the drawing call.
 */
#include "quicklook/thumbnail_host.h"

#include "extensionkit/extension_main.h"
#include "graphics/graphics_context.h"
#include "quicklook/quicklook_host.h"

#include <charconv>
#include <cstdint>
#include <ostream>

namespace platform {
namespace {

constexpr std::string_view program = "VelnaroThumbnail";

// Decimal digits only: from_chars takes no sign, space or prefix for unsigned numbers.
std::optional<std::uint32_t> wholeNumber(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check rejects "12a".
    // Empty text and values above 4294967295 are reported through the error code.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

int usage(std::ostream& err) { return hostUsage(err, "VelnaroThumbnail -s SIZE INPUT OUTPUT"); }

int failure(std::ostream& err, std::string_view what) { return hostFailure(err, program, what); }

// The reply draws into the current graphics context, as it would inside Quick Look.
bool drawAsCurrent(const QLThumbnailReply& reply, BitmapContext& context) {
    // Save, set, draw and restore must stay in this order, so that the caller's current context is
    // back before the result is returned.
    GraphicsContext::saveGraphicsState();
    GraphicsContext::setCurrent(GraphicsContext::withBitmapContext(context, false));
    const bool drew = reply.draw();
    GraphicsContext::restoreGraphicsState();
    return drew;
}

int driveThumbnailExtension(const ExtensionLaunch& launch) {
    return runWithQuietLibraries([&](std::ostream& err) {
        // A missing principal and one of another type both give null here.
        auto provider = std::dynamic_pointer_cast<QLThumbnailProvider>(launch.principal);
        if (!provider) return failure(err, "the principal class is not a thumbnail provider");
        return runThumbnailHost(launch.arguments, *provider, err);
    });
}

const ExtensionDriverRegistration registration{thumbnailExtensionPoint, driveThumbnailExtension};

}  // namespace

std::optional<Size> parseThumbnailSize(std::string_view text) {
    // Splits at the first x: "128x64" gives 128 by 64. In "1x2x3" the second part is "2x3", which
    // wholeNumber rejects, and "x64" fails on its empty first part. Zero passes as a size.
    const auto separator = text.find('x');
    if (separator == std::string_view::npos) {
        const auto side = wholeNumber(text);
        if (!side) return std::nullopt;
        return Size{static_cast<double>(*side), static_cast<double>(*side)};
    }
    const auto width = wholeNumber(text.substr(0, separator));
    const auto height = wholeNumber(text.substr(separator + 1));
    if (!width || !height) return std::nullopt;
    return Size{static_cast<double>(*width), static_cast<double>(*height)};
}

int runThumbnailHost(std::span<const std::string> arguments, QLThumbnailProvider& provider, std::ostream& err) {
    // The count is tested first, since the lines below index up to arguments[3].
    if (arguments.size() != 4 || arguments[0] != "-s") return usage(err);
    const auto maximumSize = parseThumbnailSize(arguments[1]);
    const std::string& input = arguments[2];
    const std::string& output = arguments[3];
    if (!maximumSize || input.empty() || output.empty()) return usage(err);

    // Remains null on an error, a null reply or a handler that is not called. It is read right
    // after the request, so the provider must answer before it returns.
    std::shared_ptr<QLThumbnailReply> reply;
    provider.provideThumbnailForFileRequest(
        {Url::fileURLWithPath(input), *maximumSize, 1},
        [&](std::shared_ptr<QLThumbnailReply> given, std::optional<std::error_code> error) {
            if (!error) reply = std::move(given);
        });
    if (!reply) return failure(err, "the extension gave no thumbnail for " + input);

    // The bitmap takes its size from the reply, not from the requested maximum.
    const auto written = renderPng(
        reply->contextSize(), [&](BitmapContext& context) { return drawAsCurrent(*reply, context); }, output);
    if (!written) return failure(err, written.error());
    return 0;
}

}  // namespace platform
