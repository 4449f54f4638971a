/*
 * Supplies the fallback for providers without an override, calling the handler before it returns.
 */
#include "quicklook/preview_provider.h"

namespace platform {

void QLPreviewProvider::providePreviewForFileRequest(const QLFilePreviewRequest&, const CompletionHandler& handler) {
    handler(nullptr, std::make_error_code(std::errc::function_not_supported));
}

}  // namespace platform
