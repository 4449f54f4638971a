/*
 * Hands a colour to the bitmap behind the calling thread's current graphics context, for later
 * fills and strokes.
 */
#include "graphics/color.h"

#include "graphics/graphics_context.h"

namespace platform {

void Color::setFill() const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().setFillColor(*this);
}

void Color::setStroke() const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().setStrokeColor(*this);
}

}  // namespace platform
