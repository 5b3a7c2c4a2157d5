#pragma once

#include <cmath>
#include <cstdint>

#include "platform/art/image.h"

namespace cadence::art::testing {

struct MeanColor {
    double r = 0, g = 0, b = 0;
    int count = 0;
};

/// Mean colour of the pixels at least half opaque.
inline MeanColor MeanOpaque(const Image& img) {
    MeanColor m;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgba p = img.At(x, y);
            if (p.a < 128) continue;
            m.r += p.r;
            m.g += p.g;
            m.b += p.b;
            ++m.count;
        }
    if (m.count > 0) {
        m.r /= m.count;
        m.g /= m.count;
        m.b /= m.count;
    }
    return m;
}

inline double Distance(const MeanColor& a, const MeanColor& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

/// Share of pixels whose solid coverage (alpha >= minAlpha; the default leaves soft glows out) differs,
/// over those covered in either: 0 = the same outline.
inline double MaskDifference(const Image& a, const Image& b, int minAlpha = 200) {
    int diff = 0, either = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool ia = a.At(x, y).a >= minAlpha, ib = b.At(x, y).a >= minAlpha;
            if (ia || ib) ++either;
            if (ia != ib) ++diff;
        }
    return either == 0 ? 0.0 : static_cast<double>(diff) / either;
}

/// Share of the picture's solid pixels within `tolerance` (sum over channels) of `color`.
inline double ShareNear(const Image& img, Rgba color, int tolerance) {
    int near = 0, solid = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgba p = img.At(x, y);
            if (p.a < 200) continue;
            ++solid;
            near += std::abs(p.r - color.r) + std::abs(p.g - color.g) + std::abs(p.b - color.b) <= tolerance;
        }
    return solid == 0 ? 0.0 : static_cast<double>(near) / solid;
}

inline Image Crop(const Image& img, int x0, int y0, int w, int h) {
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.Set(x, y, img.At(x + x0, y + y0));
    return out;
}

inline int ChannelDistance(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

inline Rgba ToRgba(Color c) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

}  // namespace cadence::art::testing
