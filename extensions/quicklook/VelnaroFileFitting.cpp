/*
 * Scales an aspect to a limit by the smaller of the two side ratios.
 */
#include "VelnaroFileFitting.h"

#include <algorithm>
#include <cmath>

namespace VelnaroFile {

platform::Size fitted(const platform::BitmapRef& picture, platform::Size maximum) {
    const double width = picture ? picture->width() : 4.0;
    const double height = picture ? picture->height() : 3.0;
    const double byHeight = maximum.height / height;
    const double byWidth = maximum.width / width;
    // 512 × 256 into 100 × 100 gives ratios of about 0.195 and 0.39; the smaller yields 100 × 50.
    const double scale = byHeight < byWidth ? byHeight : byWidth;
    // std::round takes halves away from zero.
    return {std::max(std::round(width * scale), 1.0), std::max(std::round(height * scale), 1.0)};
}

}  // namespace VelnaroFile
