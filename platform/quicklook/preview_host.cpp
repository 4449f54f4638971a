/*
 * Runs one preview request and turns the reply into a PNG and a line of text. The registration
 * ties the driver to the preview extension point; the driver checks the principal's type and calls
 * runPreviewHost with a buffered error stream. There the reply arrives through a completion
 * handler, is checked, then drawn by renderPng, and its title is printed after the PNG has been
 * written.
 */
#include "quicklook/preview_host.h"

#include "extensionkit/extension_main.h"
#include "quicklook/quicklook_host.h"

#include <algorithm>
#include <iostream>

namespace platform {
namespace {

constexpr std::string_view program = "VelnaroPreview";

int usage(std::ostream& err) { return hostUsage(err, "VelnaroPreview INPUT OUTPUT"); }

int failure(std::ostream& err, std::string_view what) { return hostFailure(err, program, what); }

// A file name may hold line breaks; the title must stay one line.
std::string oneLine(std::string text) {
    // Line break characters are replaced one for one, so "a\r\nb" becomes "a", two spaces and "b".
    std::ranges::replace_if(text, [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

int drivePreviewExtension(const ExtensionLaunch& launch) {
    return runWithQuietLibraries([&](std::ostream& err) {
        // The cast gives null for a missing principal as well as for one of another type, so one
        // check covers both.
        auto provider = std::dynamic_pointer_cast<QLPreviewProvider>(launch.principal);
        if (!provider) return failure(err, "the principal class is not a preview provider");
        return runPreviewHost(launch.arguments, *provider, std::cout, err);
    });
}

const ExtensionDriverRegistration registration{previewExtensionPoint, drivePreviewExtension};

}  // namespace

int runPreviewHost(std::span<const std::string> arguments, QLPreviewProvider& provider, std::ostream& out,
                   std::ostream& err) {
    if (arguments.size() != 2 || arguments[0].empty() || arguments[1].empty()) return usage(err);
    const std::string& input = arguments[0];
    const std::string& output = arguments[1];

    // Stays null when the provider reports an error, passes no reply or does not call the handler.
    // The handler writes to this local by reference, so the provider has to call it before
    // returning.
    std::shared_ptr<QLPreviewReply> reply;
    provider.providePreviewForFileRequest(
        {Url::fileURLWithPath(input)},
        [&](std::shared_ptr<QLPreviewReply> given, std::optional<std::error_code> error) {
            if (!error) reply = std::move(given);
        });
    if (!reply) return failure(err, "the extension gave no preview for " + input);
    if (!reply->isBitmap()) return failure(err, "the extension's preview is not a bitmap");

    // The block's error code is reduced to a bool here; the message for a failed drawing comes
    // from renderPng.
    const auto written = renderPng(
        reply->contextSize(), [&](BitmapContext& context) { return reply->draw(context).has_value(); }, output);
    if (!written) return failure(err, written.error());

    // The flush comes before the stream check so that a failed write of buffered text is noticed.
    out << oneLine(reply->title()) << '\n' << std::flush;
    if (!out) return failure(err, "cannot write the title to standard output");
    return 0;
}

}  // namespace platform
