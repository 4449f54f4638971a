/*
 * Looks the picture up first, then builds a reply whose drawing block holds its own copies of the
 * picture reference, URL and size. Drawing therefore needs neither the request nor this provider.
 */
#include "PreviewProvider.h"

#include "VelnaroFileDrawing.h"
#include "VelnaroFilePreview.h"

namespace {

constexpr platform::Size cardSize{480, 360};

}  // namespace

void PreviewProvider::providePreviewForFileRequest(const platform::QLFilePreviewRequest& request,
                                                   const CompletionHandler& handler) {
    const platform::Url url = request.fileURL;
    const platform::BitmapRef picture = VelnaroFile::preview(url);
    // A null picture is an ordinary case: a 300 x 200 picture gives a 300 x 200 reply, none gives
    // the card size.
    const platform::Size size =
        picture ? platform::Size{static_cast<double>(picture->width()), static_cast<double>(picture->height())}
                : cardSize;
    auto reply = std::make_shared<platform::QLPreviewReply>(
        size, true,
        [picture, url, size](platform::BitmapContext& context,
                             platform::QLPreviewReply&) -> std::expected<void, std::error_code> {
            VelnaroFile::draw(picture, url, context, size);
            return {};
        });
    reply->setTitle(url.deletingPathExtension().lastPathComponent());
    handler(std::move(reply), std::nullopt);
}

namespace {
const platform::ClassRegistration<PreviewProvider> registration{"PreviewProvider"};
}  // namespace
