/*
 * Builds rectangle outlines, plain or with rounded corners, as closed paths. For a positive size
 * both start on the bottom edge and run counterclockwise with y growing upward.
 */
#include "graphics/path.h"

#include <algorithm>

namespace platform {

Path Path::rect(Rect rect) {
    Path path;
    path.moveTo({rect.minX(), rect.minY()});
    path.lineTo({rect.maxX(), rect.minY()});
    path.lineTo({rect.maxX(), rect.maxY()});
    path.lineTo({rect.minX(), rect.maxY()});
    path.close();
    return path;
}

Path Path::roundedRect(Rect rect, double xRadius, double yRadius) {
    // The inner max keeps the upper bound from falling below 0 for a negative width, which
    // std::clamp does not allow. A 40 x 10 rectangle with radii of 8 gets rx 8 and ry 5.
    double rx = std::clamp(xRadius, 0.0, std::max(rect.size.width, 0.0) / 2);
    double ry = std::clamp(yRadius, 0.0, std::max(rect.size.height, 0.0) / 2);
    if (rx == 0 || ry == 0) return Path::rect(rect);
    // A quarter ellipse as one cubic: control points at this fraction of the radius.
    constexpr double k = 0.5522847498307936;
    double x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    Path path;
    path.moveTo({x0 + rx, y0});
    path.lineTo({x1 - rx, y0});
    // With x1 at 100 and rx 10, the curve leaves the edge at x 90 and its first control point is
    // at about 95.52.
    path.curveTo({x1 - rx + k * rx, y0}, {x1, y0 + ry - k * ry}, {x1, y0 + ry});
    path.lineTo({x1, y1 - ry});
    path.curveTo({x1, y1 - ry + k * ry}, {x1 - rx + k * rx, y1}, {x1 - rx, y1});
    path.lineTo({x0 + rx, y1});
    path.curveTo({x0 + rx - k * rx, y1}, {x0, y1 - ry + k * ry}, {x0, y1 - ry});
    path.lineTo({x0, y0 + ry});
    path.curveTo({x0, y0 + ry - k * ry}, {x0 + rx - k * rx, y0}, {x0 + rx, y0});
    path.close();
    return path;
}

}  // namespace platform
