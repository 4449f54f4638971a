#pragma once
// The drawing context that the higher-level drawing calls (paths, colours,
// images, text) draw into, and the per-thread current context.
//
//   auto context = GraphicsContext::withBitmapContext(bitmap, false);
//   GraphicsContext::saveGraphicsState();      // remembers the current context
//   GraphicsContext::setCurrent(context);
//   ... Color::whiteColor().setFill(); BezierPath::roundedRect(...).fill(); ...
//   GraphicsContext::restoreGraphicsState();   // the previous context is current again

#include "graphics/bitmap_context.h"

#include <memory>

namespace platform {

class GraphicsContext {
public:
    static std::shared_ptr<GraphicsContext> withBitmapContext(BitmapContext context, bool flipped);

    // The calling thread's current context; nullptr when there is none.
    static std::shared_ptr<GraphicsContext> current();
    static void setCurrent(std::shared_ptr<GraphicsContext> context);
    // Pushes the current context (or none) on the thread's stack and saves its
    // graphics state.
    static void saveGraphicsState();
    // Pops the stack: that context becomes current again and its graphics state is
    // restored. Ignored when the stack is empty.
    static void restoreGraphicsState();

    BitmapContext& bitmapContext() { return context_; }
    bool isFlipped() const { return flipped_; }
    CompositingOperation compositingOperation() const { return context_.compositingOperation(); }
    void setCompositingOperation(CompositingOperation operation) { context_.setCompositingOperation(operation); }

    GraphicsContext(BitmapContext context, bool flipped) : context_(std::move(context)), flipped_(flipped) {}

private:
    BitmapContext context_;
    bool flipped_;
};

// Fills RECT in the current context's fill colour (no-op without a current context).
void rectFill(Rect rect);
void rectFillUsingOperation(Rect rect, CompositingOperation operation);

}  // namespace platform
