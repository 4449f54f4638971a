#pragma once

#include "quicklook/preview_provider.h"

// Answers Quick Look's preview requests with the document's preview picture at its pixel
// size, or a 480 x 360 placeholder card, titled with the file name; never with an error.
class PreviewProvider : public platform::QLPreviewProvider {
public:
    void providePreviewForFileRequest(const platform::QLFilePreviewRequest& request,
                                      const CompletionHandler& handler) override;
};
