/*
 * Draws the soft effect pictures: a dot, a dust puff, a burst ring and a trail strip. Each
 * function stands alone and shares no state; it lays gradients that scale the alpha of the given
 * colour and end at zero alpha, so the gradient shapes have no hard rim.
 */
#include <numbers>

#include "art/draw_util.h"

namespace cadence::art {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

Image ParticleDot(int sizePx, Color color) {
    detail::CheckSize(sizePx, "ParticleDot");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Vec2 m{0.5f, 0.5f};
    c.Fill(Shape::Circle(m, 0.5f), Paint::Radial(m, 0.5f,
                                                 {{0, color},
                                                  {0.3f, color.WithAlpha(color.a * 0.9f)},
                                                  {0.65f, color.WithAlpha(color.a * 0.3f)},
                                                  {1, color.WithAlpha(0)}}));
    return c.ToImage();
}

// Every blob fades to nothing at its own radius, and where blobs overlap their layers build up, so
// the middle of the puff comes out denser than its fringe.
Image DustPuff(int sizePx, Color color) {
    detail::CheckSize(sizePx, "DustPuff");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    // A few overlapping soft blobs, heavier at the bottom like kicked-up dust.
    const struct {
        Vec2 at;
        float r;
    } blobs[] = {{{0.36f, 0.58f}, 0.24f},
                 {{0.62f, 0.6f}, 0.22f},
                 {{0.5f, 0.4f}, 0.22f},
                 {{0.72f, 0.42f}, 0.14f},
                 {{0.26f, 0.38f}, 0.12f}};
    for (const auto& b : blobs)
        c.Fill(Shape::Circle(b.at, b.r), Paint::Radial(b.at, b.r,
                                                       {{0, color.WithAlpha(color.a * 0.55f)},
                                                        {0.6f, color.WithAlpha(color.a * 0.35f)},
                                                        {1, color.WithAlpha(0)}}));
    return c.ToImage();
}

Image ExplosionRing(int sizePx, Color color) {
    detail::CheckSize(sizePx, "ExplosionRing");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Vec2 m{0.5f, 0.5f};
    // Stops are fractions of the 0.4 radius: full strength sits at 0.9 * 0.4 = 0.36 from the
    // centre, and the last tenth falls to zero just short of where the sparks start.
    c.Fill(Shape::Circle(m, 0.4f), Paint::Radial(m, 0.4f,
                                                 {{0, color.WithAlpha(0)},
                                                  {0.5f, color.WithAlpha(color.a * 0.12f)},
                                                  {0.8f, color.WithAlpha(color.a * 0.85f)},
                                                  {0.9f, color},
                                                  {1, color.WithAlpha(0)}}));
    // Sparks flying out, long and short in turn.
    for (int i = 0; i < 12; ++i) {
        // kPi / 6 spaces the twelve sparks 30 degrees apart; the extra 0.2 radians turns them off
        // the axes.
        const float a = static_cast<float>(i) * kPi / 6.0f + 0.2f;
        const float r0 = 0.41f, r1 = (i % 2 == 0) ? 0.49f : 0.46f;
        const Vec2 d{std::cos(a), std::sin(a)};
        c.Fill(Shape::Line(m + d * r0, m + d * r1, 0.03f), color, 0.9f);
    }
    return c.ToImage();
}

Image TrailSegment(int sizePx, Color color) {
    detail::CheckSize(sizePx, "TrailSegment");
    // Rounding up keeps at least one row: size 1 gives (1 + 1) / 2 = 1, not 0.
    Canvas c(sizePx, (sizePx + 1) / 2, static_cast<float>(sizePx));
    const float h = c.Height();
    // The box overhangs both ends by a unit so that only the vertical fade shows and neighbouring
    // segments can join without a seam.
    c.Fill(Shape::Box({-1, 0, c.Width() + 1, h}), Paint::Linear({0, 0}, {0, h},
                                                                {{0, color.WithAlpha(0)},
                                                                 {0.25f, color.WithAlpha(color.a * 0.25f)},
                                                                 {0.5f, color},
                                                                 {0.75f, color.WithAlpha(color.a * 0.25f)},
                                                                 {1, color.WithAlpha(0)}}));
    return c.ToImage();
}

}  // namespace cadence::art
