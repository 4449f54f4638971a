#pragma once
// sRGB colours with straight (not premultiplied) alpha, components in 0...1.

namespace platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color sRGB(double red, double green, double blue, double alpha = 1) { return {red, green, blue, alpha}; }
    static Color white(double level, double alpha = 1) { return {level, level, level, alpha}; }
    static Color whiteColor() { return white(1); }
    static Color blackColor() { return white(0); }
    static Color clearColor() { return {0, 0, 0, 0}; }

    // Make this the fill or stroke colour of the current graphics context (no-op
    // without one).
    void setFill() const;
    void setStroke() const;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
