/*
 * Looks the picture up, derives the thumbnail size from it and the request's maximum, and replies
 * with a block that draws at that size. The block keeps its own copies, so it does not depend on
 * the request.
 */
#include "ThumbnailProvider.h"

#include "VelnaroFileDrawing.h"
#include "VelnaroFileFitting.h"
#include "VelnaroFilePreview.h"
#include "graphics/graphics_context.h"

void ThumbnailProvider::provideThumbnailForFileRequest(const platform::QLFileThumbnailRequest& request,
                                                       const CompletionHandler& handler) {
    const platform::Url url = request.fileURL;
    const platform::BitmapRef picture = VelnaroFile::preview(url);
    const platform::Size size = VelnaroFile::fitted(picture, request.maximumSize);
    auto reply = platform::QLThumbnailReply::replyWithContextSize(size, [picture, url, size] {
        const auto current = platform::GraphicsContext::current();
        // Without a current graphics context there is nothing to draw into, so the block reports
        // failure.
        if (!current) return false;
        VelnaroFile::draw(picture, url, current->bitmapContext(), size);
        return true;
    });
    handler(std::move(reply), std::nullopt);
}

namespace {
const platform::ClassRegistration<ThumbnailProvider> registration{"ThumbnailProvider"};
}  // namespace
