/*
 * Builds shared replies, moving the drawing block into them, and supplies the fallback for
 * providers without an override, which calls the handler before it returns.
 */
#include "quicklook/thumbnail_provider.h"

namespace platform {

std::shared_ptr<QLThumbnailReply> QLThumbnailReply::replyWithContextSize(Size contextSize, DrawingBlock drawingBlock) {
    return std::make_shared<QLThumbnailReply>(contextSize, std::move(drawingBlock));
}

void QLThumbnailProvider::provideThumbnailForFileRequest(const QLFileThumbnailRequest&,
                                                         const CompletionHandler& handler) {
    handler(nullptr, std::make_error_code(std::errc::function_not_supported));
}

}  // namespace platform
