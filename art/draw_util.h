#pragma once

// Helpers shared by the picture files; not part of the library's interface.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/pictures.h"
#include "platform/art/raster.h"

namespace cadence::art::detail {

inline void CheckSize(int sizePx, const char* what) {
    if (sizePx < 1) throw std::invalid_argument(std::string(what) + ": size must be at least 1 pixel");
}

/// Pixels for a height of `blocks` at `sizePx` per block, never below one.
inline int ScaledPx(int sizePx, float blocks) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(sizePx) * blocks)));
}

/// Outline width in units: a fixed share of the block, but never thinner than about 1.2 pixels.
inline float OutlineWidth(const Canvas& c, float share = 0.06f) {
    return std::max(share, c.Px(1.2f));
}

/// Fills the shape with an outline around it: the outline grows outward by half its width.
inline void FillOutlined(Canvas& c, const Shape& shape, const Paint& fill, Color ink, float outline) {
    c.Fill(shape.Grown(outline * 0.5f), ink);
    c.Fill(shape.Grown(-outline * 0.5f), fill);
}

/// A top-lit vertical gradient over [y0, y1] around `base`.
inline Paint TopLit(Color base, float y0, float y1, float light = 0.22f, float dark = 0.12f) {
    return Paint::Linear({0, y0}, base.Lighter(light), {0, y1}, base.Darker(dark));
}

/// Triangle arrow head with its tip at `tip`, pointing along (dx, dy), `size` long and wide.
inline Shape ArrowHead(Vec2 tip, Vec2 dir, float size) {
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    const Vec2 d{dir.x / len, dir.y / len};
    const Vec2 n{-d.y, d.x};
    const Vec2 back = tip - d * size;
    return Shape::Polygon({tip, back + n * (size * 0.6f), back - n * (size * 0.6f)});
}

}  // namespace cadence::art::detail
