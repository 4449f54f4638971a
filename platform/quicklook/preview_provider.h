#pragma once
// Quick Look previews: a request for one file, answered with a reply that holds the
// context size, the title and a block that draws into the context it is given.

#include "foundation/class_registry.h"
#include "foundation/url.h"
#include "graphics/bitmap_context.h"
#include "graphics/geometry.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

struct QLFilePreviewRequest {
    Url fileURL;
};

class QLPreviewReply {
public:
    using DrawingBlock = std::function<std::expected<void, std::error_code>(BitmapContext& context,
                                                                           QLPreviewReply& reply)>;

    // IS_BITMAP: the drawing is a bitmap of the context size (the only kind this host shows).
    QLPreviewReply(Size contextSize, bool isBitmap, DrawingBlock drawingBlock)
        : contextSize_(contextSize), isBitmap_(isBitmap), drawingBlock_(std::move(drawingBlock)) {}

    Size contextSize() const { return contextSize_; }
    bool isBitmap() const { return isBitmap_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    std::expected<void, std::error_code> draw(BitmapContext& context) { return drawingBlock_(context, *this); }

private:
    Size contextSize_;
    bool isBitmap_;
    DrawingBlock drawingBlock_;
    std::string title_;
};

class QLPreviewProvider : public Object {
public:
    using CompletionHandler =
        std::function<void(std::shared_ptr<QLPreviewReply> reply, std::optional<std::error_code> error)>;

    // The base class answers every request with an error and no reply.
    virtual void providePreviewForFileRequest(const QLFilePreviewRequest& request, const CompletionHandler& handler);
};

}  // namespace platform
