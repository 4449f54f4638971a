#pragma once

#include "quicklook/thumbnail_provider.h"

// Answers Quick Look's thumbnail requests with the document's preview picture fitted into
// the maximum size, or a 4:3 placeholder card; never with an error.
class ThumbnailProvider : public platform::QLThumbnailProvider {
public:
    void provideThumbnailForFileRequest(const platform::QLFileThumbnailRequest& request,
                                        const CompletionHandler& handler) override;
};
