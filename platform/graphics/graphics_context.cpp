/*
 * Keeps a current drawing context and a stack of saved ones for each thread, so that drawing calls
 * need no context argument. A save pushes the current context, setCurrent replaces it without
 * touching the stack, and a restore brings the pushed one back.
 */
#include "graphics/graphics_context.h"

#include <vector>

namespace platform {
namespace {

struct ThreadContexts {
    std::shared_ptr<GraphicsContext> current;
    std::vector<std::shared_ptr<GraphicsContext>> saved;
};

ThreadContexts& threadContexts() {
    thread_local ThreadContexts contexts;
    return contexts;
}

}  // namespace

std::shared_ptr<GraphicsContext> GraphicsContext::withBitmapContext(BitmapContext context, bool flipped) {
    return std::make_shared<GraphicsContext>(std::move(context), flipped);
}

std::shared_ptr<GraphicsContext> GraphicsContext::current() { return threadContexts().current; }

void GraphicsContext::setCurrent(std::shared_ptr<GraphicsContext> context) {
    threadContexts().current = std::move(context);
}

void GraphicsContext::saveGraphicsState() {
    ThreadContexts& contexts = threadContexts();
    if (contexts.current) contexts.current->context_.saveGState();
    // Pushed even when null, so that each save leaves an entry for its own restore to pop.
    contexts.saved.push_back(contexts.current);
}

void GraphicsContext::restoreGraphicsState() {
    ThreadContexts& contexts = threadContexts();
    if (contexts.saved.empty()) return;
    contexts.current = std::move(contexts.saved.back());
    contexts.saved.pop_back();
    // The state saved was that of the context just popped, so it is restored there and not on the
    // one set since.
    if (contexts.current) contexts.current->context_.restoreGState();
}

void rectFill(Rect rect) {
    if (auto context = GraphicsContext::current()) context->bitmapContext().fillRect(rect);
}

void rectFillUsingOperation(Rect rect, CompositingOperation operation) {
    if (auto context = GraphicsContext::current()) context->bitmapContext().fillRect(rect, operation);
}

}  // namespace platform
