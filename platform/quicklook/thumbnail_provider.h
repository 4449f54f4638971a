#pragma once
// Quick Look thumbnails: a request for one file at a maximum size, answered with a reply
// that holds the context size and a block that draws into the current graphics context.

#include "foundation/class_registry.h"
#include "foundation/url.h"
#include "graphics/geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace platform {

struct QLFileThumbnailRequest {
    Url fileURL;
    Size maximumSize;
    double scale = 1;
};

class QLThumbnailReply {
public:
    // Draws into the current graphics context; false when it drew nothing.
    using DrawingBlock = std::function<bool()>;

    static std::shared_ptr<QLThumbnailReply> replyWithContextSize(Size contextSize, DrawingBlock drawingBlock);

    Size contextSize() const { return contextSize_; }
    bool draw() const { return drawingBlock_(); }

    QLThumbnailReply(Size contextSize, DrawingBlock drawingBlock)
        : contextSize_(contextSize), drawingBlock_(std::move(drawingBlock)) {}

private:
    Size contextSize_;
    DrawingBlock drawingBlock_;
};

class QLThumbnailProvider : public Object {
public:
    using CompletionHandler =
        std::function<void(std::shared_ptr<QLThumbnailReply> reply, std::optional<std::error_code> error)>;

    // The base class answers every request with an error and no reply.
    virtual void provideThumbnailForFileRequest(const QLFileThumbnailRequest& request,
                                                const CompletionHandler& handler);
};

}  // namespace platform
