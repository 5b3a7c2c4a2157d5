// Pieces of the spider and rotator modes: the rotator zones' signs and the hook surfaces.
#include <cmath>

#include "art/draw_util.h"

namespace cadence::art {

using detail::ArrowHead;
using detail::FillOutlined;
using detail::TopLit;

namespace {

const Color kInk = Color::Hex(0x17131f);
const Color kSymbol = Color::Hex(0xffffff);
// The turn's side reads from the arrow's sense and from the colour.
const Color kTurnLeft = Color::Hex(0x2fe0c8);
const Color kTurnRight = Color::Hex(0xffb23a);
// The spider portal's violet: what the hook catches on looks like the mode that hooks.
const Color kHook = Color::Hex(0xa070ff);

constexpr float kDeg = 3.14159265f / 180.0f;

}  // namespace

Image RotatorSign(bool turnLeft, int sizePx) {
    detail::CheckSize(sizePx, "RotatorSign");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const float o = detail::OutlineWidth(c, 0.04f);
    const Vec2 m{0.5f, 0.5f};
    const Color color = turnLeft ? kTurnLeft : kTurnRight;
    const float r = 0.42f;
    const Shape diamond = Shape::Polygon({{m.x, m.y - r}, {m.x + r, m.y}, {m.x, m.y + r}, {m.x - r, m.y}});
    const Shape inner = Shape::Polygon({{m.x, m.y - r + 0.09f}, {m.x + r - 0.09f, m.y}, {m.x, m.y + r - 0.09f},
                                        {m.x - r + 0.09f, m.y}});
    c.Glow(diamond - inner, color.WithAlpha(0.8f), 0.1f, 1.0f);
    c.Fill(inner, Paint::Radial(m, r, {{0, color.WithAlpha(0.55f)}, {1, color.WithAlpha(0.2f)}}));
    FillOutlined(c, diamond - inner, TopLit(color, m.y - r, m.y + r, 0.35f, 0.1f), kInk, o);
    // A three-quarter arc ending in an arrow head: the sense of the turn (canvas y points down,
    // so a counter-clockwise turn on screen runs toward smaller angles here).
    const float ar = 0.15f;
    const float start = turnLeft ? 60.0f : 120.0f;
    const float sweep = turnLeft ? -250.0f : 250.0f;
    const float end = (start + sweep) * kDeg;
    const Vec2 tip{m.x + ar * std::cos(end), m.y + ar * std::sin(end)};
    const float s = turnLeft ? -1.0f : 1.0f;
    const Vec2 along{-std::sin(end) * s, std::cos(end) * s};
    const Shape arrow = Shape::Arc(m, ar, std::min(start, start + sweep), std::fabs(sweep), 0.055f) |
                        ArrowHead(tip + along * 0.07f, along, 0.12f);
    FillOutlined(c, arrow, kSymbol, kInk, o);
    return c.ToImage();
}

Image HookTile(int sizePx) {
    detail::CheckSize(sizePx, "HookTile");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const float o = detail::OutlineWidth(c, 0.05f);
    const Shape plate = Shape::RoundedRect({o * 0.5f, o * 0.5f, 1 - o * 0.5f, 1 - o * 0.5f}, 0.05f);
    c.Fill(plate, TopLit(kHook.Darker(0.45f), 0, 1, 0.18f, 0.1f));
    // Diagonal hatching, like a grip plate.
    for (float d = -0.6f; d < 1.0f; d += 0.25f)
        c.Fill(Shape::Line({d, 1.0f}, {d + 0.6f, 0.0f}, 0.05f) & plate, kHook.Darker(0.2f), 0.5f);
    // The eyelet the hook catches on.
    const Vec2 m{0.5f, 0.5f};
    c.Glow(Shape::Ring(m, 0.17f, 0.07f), kHook.WithAlpha(0.9f), 0.08f, 1.0f);
    FillOutlined(c, Shape::Ring(m, 0.17f, 0.07f), TopLit(kHook.Lighter(0.35f), 0.3f, 0.7f), kInk, o);
    c.Stroke(plate, o, kHook.Lighter(0.45f));
    return c.ToImage();
}

}  // namespace cadence::art
