/*
 * Passes a path's fill, stroke and clip on to the bitmap context of whichever graphics context is
 * current at the call; the line width matters to strokes alone.
 */
#include "graphics/bezier_path.h"

#include "graphics/graphics_context.h"

namespace platform {

void BezierPath::fill() const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().fillPath(path_);
}

void BezierPath::stroke() const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().strokePath(path_, lineWidth_);
}

// The clip outlasts this call and limits later drawing until the context restores a state saved
// before it.
void BezierPath::addClip() const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().clipToPath(path_);
}

}  // namespace platform
