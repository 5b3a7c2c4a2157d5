#pragma once
// Small value types of the renderer: world rectangles, pixel rectangles, RGBA pictures.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace cadence {

/// Axis-aligned rectangle in world units: (x, y) is the bottom-left corner.
struct Rect2 {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    static constexpr Rect2 MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    /// Touching edges count as overlapping (a display flush with the view edge is in view).
    constexpr bool Overlaps(const Rect2& o) const {
        return x <= o.xMax() && o.x <= xMax() && y <= o.yMax() && o.y <= yMax();
    }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    constexpr bool operator==(const Rect2&) const = default;
};

/// Rectangle in whole pixels of a picture: (x, y) is the top-left corner, rows run downwards.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

/// One 8-bit RGBA pixel, straight alpha.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    /// Rounds each 0..1 channel (clamped) to 0..255.
    static Color32 From(Color c);
};

/// An RGBA8 picture, straight alpha, rows top to bottom, 4 bytes a pixel (frames read back from a
/// renderer, pictures loaded from PNG). Same layout as cadence::art::Image.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y), origin top left; x and y must lie inside.
    Color32 At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace cadence
