/*
 * Turns an icon kind into a picture in two stages. `Glyph` composes a silhouette in a unit square
 * from unions, cuts and clips, and `Icon` lays a shadow under that silhouette and fills it with
 * one colour. The coin is the exception: its silhouette is a bare disc, and `Icon` paints the gold
 * and relief itself, ignoring the colour passed in. `IconNames` pairs text names with the same
 * kinds, so a new kind needs an entry there as well as a case in `Glyph`.
 */
#include <numbers>

#include "art/draw_util.h"

namespace cadence::art {

using detail::ArrowHead;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The y axis points down, so angles grow clockwise on screen: 0 is right, 90 bottom, 270 top.
Vec2 OnCircle(Vec2 c, float r, float deg) {
    const float a = deg * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Shape Speaker() {
    return Shape::Polygon(
               {{0.16f, 0.4f}, {0.3f, 0.4f}, {0.48f, 0.24f}, {0.48f, 0.76f}, {0.3f, 0.6f}, {0.16f, 0.6f}})
        .Grown(0.025f);
}

Shape Glyph(IconKind kind) {
    const Vec2 m{0.5f, 0.5f};
    switch (kind) {
        case IconKind::Play:
            return Shape::Polygon({{0.36f, 0.25f}, {0.76f, 0.5f}, {0.36f, 0.75f}}).Grown(0.04f);
        case IconKind::Pause:
            return Shape::RoundedRect({0.27f, 0.22f, 0.43f, 0.78f}, 0.04f) |
                   Shape::RoundedRect({0.57f, 0.22f, 0.73f, 0.78f}, 0.04f);
        case IconKind::Retry: {
            // The arc runs clockwise from -15 to 270 degrees, leaving a 75 degree gap at the upper
            // right. The head's tip sits 0.11 past the arc's end and its base 0.2 behind the tip,
            // so the head covers the arc's cut end.
            const float r = 0.27f, end = 270.0f;
            const Vec2 tip = OnCircle(m, r, end);
            return Shape::Arc(m, r, end - 285.0f, 285.0f, 0.1f) |
                   ArrowHead(tip + Vec2{0.11f, 0}, {1, 0}, 0.2f);
        }
        case IconKind::Home: {
            const Shape roof = Shape::Polygon({{0.5f, 0.15f}, {0.88f, 0.5f}, {0.12f, 0.5f}}).Grown(0.02f);
            const Shape house = Shape::RoundedRect({0.24f, 0.42f, 0.76f, 0.85f}, 0.04f);
            // The door reaches 0.9, below the wall's end at 0.85, so it cuts through the bottom
            // edge and its lower rounded corners never show.
            return (roof | house) - Shape::RoundedRect({0.43f, 0.6f, 0.57f, 0.9f}, 0.03f);
        }
        case IconKind::Menu:
            return Shape::Line({0.22f, 0.3f}, {0.78f, 0.3f}, 0.11f) |
                   Shape::Line({0.22f, 0.5f}, {0.78f, 0.5f}, 0.11f) |
                   Shape::Line({0.22f, 0.7f}, {0.78f, 0.7f}, 0.11f);
        case IconKind::Settings: {
            // Teeth are one rounded box turned in steps of 45 degrees. Its inner end lies 0.22
            // from the centre, inside the 0.25 disc, so each tooth fuses with the body without a
            // gap.
            Shape gear = Shape::Circle(m, 0.25f);
            for (int i = 0; i < 8; ++i)
                gear = gear | Shape::RoundedRect(Rect::Around({0.5f, 0.5f - 0.31f}, 0.065f, 0.09f), 0.025f)
                                  .Rotated(m, 45.0f * static_cast<float>(i));
            return gear - Shape::Circle(m, 0.1f);
        }
        case IconKind::Back:
            return Shape::Line({0.27f, 0.5f}, {0.78f, 0.5f}, 0.11f) |
                   Shape::Polyline({{0.5f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.75f}}, 0.11f);
        case IconKind::Close:
            return Shape::Line({0.27f, 0.27f}, {0.73f, 0.73f}, 0.12f) |
                   Shape::Line({0.73f, 0.27f}, {0.27f, 0.73f}, 0.12f);
        case IconKind::Language: {
            const Shape disc = Shape::Circle(m, 0.33f);
            const Shape lines =
                Shape::Ellipse(m, 0.14f, 0.33f).Outline(0.055f) | Shape::Box({0.1f, 0.475f, 0.9f, 0.525f}) |
                Shape::Box({0.1f, 0.33f, 0.9f, 0.37f}) | Shape::Box({0.1f, 0.63f, 0.9f, 0.67f}) |
                Shape::Box({0.475f, 0.1f, 0.525f, 0.9f});
            return Shape::Ring(m, 0.33f, 0.065f) | (lines & disc);
        }
        case IconKind::Sound:
            return Speaker() | Shape::Arc({0.5f, 0.5f}, 0.13f, -45, 90, 0.065f) |
                   Shape::Arc({0.5f, 0.5f}, 0.26f, -50, 100, 0.065f);
        case IconKind::SoundOff:
            return Speaker() | Shape::Line({0.6f, 0.38f}, {0.84f, 0.62f}, 0.075f) |
                   Shape::Line({0.6f, 0.62f}, {0.84f, 0.38f}, 0.075f);
        case IconKind::Music: {
            const Shape head = Shape::Ellipse({0.39f, 0.71f}, 0.13f, 0.095f).Rotated({0.39f, 0.71f}, -20);
            const Shape stem = Shape::Box({0.465f, 0.2f, 0.53f, 0.7f});
            const Shape flag = Shape::Polygon({{0.47f, 0.17f},
                                               {0.53f, 0.17f},
                                               {0.77f, 0.33f},
                                               {0.72f, 0.46f},
                                               {0.53f, 0.35f},
                                               {0.47f, 0.35f}});
            return head | stem | flag;
        }
        case IconKind::Star:
            // The centre is lowered to 0.53 because a five-pointed star with a tip up reaches 0.33
            // above it but only 0.33 * cos 36 = 0.27 below.
            return Shape::Star({0.5f, 0.53f}, 0.33f, 0.145f, 5, -90).Grown(0.03f);
        case IconKind::Coin:
            return Shape::Circle(m, 0.36f);
        case IconKind::Lock: {
            const Shape body = Shape::RoundedRect({0.23f, 0.44f, 0.77f, 0.85f}, 0.07f);
            // The legs continue the arc exactly: its left end is at 0.5 - 0.155 = 0.345 and half
            // its width is 0.0425, giving 0.3025 to 0.3875. They run down to 0.46, past the body's
            // top at 0.44, to leave no gap.
            const Shape shackle = Shape::Arc({0.5f, 0.4f}, 0.155f, 180, 180, 0.085f) |
                                  Shape::Box({0.3025f, 0.4f, 0.3875f, 0.46f}) |
                                  Shape::Box({0.6125f, 0.4f, 0.6975f, 0.46f});
            const Shape keyhole =
                Shape::Circle({0.5f, 0.6f}, 0.06f) | Shape::Box({0.475f, 0.6f, 0.525f, 0.74f});
            return (body - keyhole) | shackle;
        }
    }
    return Shape::Circle(m, 0);
}

}  // namespace

Image Icon(IconKind kind, int sizePx, Color color) {
    detail::CheckSize(sizePx, "Icon");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Shape glyph = Glyph(kind);
    // A soft shadow below keeps a light glyph readable on light scenery.
    c.Shadow(glyph, Color{0, 0, 0, 0.4f}, 0.07f, {0, 0.03f}, 1.0f);
    if (kind == IconKind::Coin) {
        const Vec2 m{0.5f, 0.5f};
        const Color gold = Color::Hex(0xffcf3a), deep = Color::Hex(0xe08a12), rim = Color::Hex(0x9a5a00);
        detail::FillOutlined(c, glyph, Paint::Linear({0, 0.14f}, gold.Lighter(0.3f), {0, 0.86f}, deep), rim,
                             detail::OutlineWidth(c, 0.05f));
        c.Stroke(Shape::Circle(m, 0.25f), 0.035f, deep);
        detail::FillOutlined(c, Shape::Star(m, 0.15f, 0.07f, 4, -90), gold.Lighter(0.5f), deep,
                             detail::OutlineWidth(c, 0.03f));
        c.Fill(Shape::Arc(m, 0.3f, 200, 50, 0.03f), Color{1, 1, 1, 0.7f});
    } else {
        c.Fill(glyph, color);
    }
    return c.ToImage();
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<std::pair<const char*, IconKind>>& IconNames() {
    static const std::vector<std::pair<const char*, IconKind>> names = {
        {"Play", IconKind::Play},         {"Pause", IconKind::Pause},   {"Retry", IconKind::Retry},
        {"Home", IconKind::Home},         {"Menu", IconKind::Menu},     {"Settings", IconKind::Settings},
        {"Back", IconKind::Back},         {"Close", IconKind::Close},   {"Language", IconKind::Language},
        {"Sound", IconKind::Sound},       {"SoundOff", IconKind::SoundOff}, {"Music", IconKind::Music},
        {"Star", IconKind::Star},         {"Coin", IconKind::Coin},     {"Lock", IconKind::Lock}};
    return names;
}

}  // namespace cadence::art
