#pragma once
// The cairo state behind a BitmapContext; shared by the files that draw with it.

#include "graphics/bitmap_context.h"

#include <cairo.h>

#include <vector>

namespace platform {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

struct BitmapContext::State {
    struct Attributes {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        CompositingOperation operation = CompositingOperation::SourceOver;
        InterpolationQuality quality = InterpolationQuality::Default;
    };

    std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface;
    std::unique_ptr<cairo_t, CairoDeleter> cairo;
    int width = 0;
    int height = 0;
    Attributes attributes;
    std::vector<Attributes> saved;  // parallel to cairo_save, so restores never underflow
};

cairo_operator_t cairoOperator(CompositingOperation operation);
void setSourceColor(cairo_t* cairo, Color color);

}  // namespace platform
