/*
 * Holds two fixed sRGB colors, each built on first use from 0–255 channel values scaled to 0–1.
 */
#include "VelnaroFileColors.h"

namespace VelnaroFile {

const platform::Color& brand() {
    static const platform::Color color = platform::Color::sRGB(70 / 255.0, 111 / 255.0, 138 / 255.0);
    return color;
}

const platform::Color& ink() {
    static const platform::Color color = platform::Color::sRGB(16 / 255.0, 24 / 255.0, 40 / 255.0);
    return color;
}

}  // namespace VelnaroFile
