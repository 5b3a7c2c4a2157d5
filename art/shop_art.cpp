/*
 * Paints the wheel and shop pictures from geometric shapes, anew on each call. ShopPicture checks
 * the size, then looks the name up in ShopPictureNames, and only then hands over to Draw, which
 * chooses a branch by name and layers shapes back to front on a square canvas one unit wide. The
 * name list and the branches of Draw have to agree, since the list alone decides what counts as
 * known.
 */
#include "art/shop_art.h"

#include <cmath>
#include <numbers>

#include "art/draw_util.h"

namespace cadence::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Color kInk = Color::Hex(0x17131f);
const Color kGold = Color::Hex(0xffc93c);

// With y pointing down, angles grow clockwise on the picture: 0 is right and 90 is below, so
// OnCircle({0.5, 0.5}, 0.5, 90) gives (0.5, 1.0).
Vec2 OnCircle(Vec2 c, float r, float deg) {
    const float a = deg * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Image Draw(std::string_view name, int sizePx) {
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Vec2 m{0.5f, 0.5f};
    if (name == "WheelDisc") {
        c.Fill(Shape::Circle(m, 0.5f),
               Paint::Radial(m, 0.5f, {{0, Color::Hex(0xd8d8d8)}, {0.8f, Color::Hex(0xffffff)}, {1, Color::Hex(0xf0f0f0)}}));
    } else if (name == "WheelRim") {
        c.Fill(Shape::Ring(m, 0.465f, 0.07f), kInk);
        // Same radius as the ink ring but 0.02 narrower, so ink stays visible along the edges of
        // the gold.
        c.Fill(Shape::Ring(m, 0.465f, 0.05f),
               Paint::Linear({0, 0}, kGold.Lighter(0.3f), {0, 1}, kGold.Darker(0.25f)));
        // Sixteen steps of 22.5 degrees close the circle. The count is even, so the two bulb
        // colours still alternate where light 15 meets light 0.
        for (int i = 0; i < 16; ++i) {
            const Vec2 p = OnCircle(m, 0.465f, 22.5f * static_cast<float>(i));
            c.Glow(Shape::Circle(p, 0.012f), Color::Hex(0xfff6c8), 0.02f, 0.8f);
            c.Fill(Shape::Circle(p, 0.013f), i % 2 ? Color::Hex(0xffffff) : Color::Hex(0xfff0a0));
        }
    } else if (name == "WheelHub") {
        c.Shadow(Shape::Circle(m, 0.36f), Color{0, 0, 0, 0.5f}, 0.06f, {0, 0.03f});
        detail::FillOutlined(c, Shape::Circle(m, 0.36f),
                             Paint::Linear({0, 0.14f}, kGold.Lighter(0.35f), {0, 0.86f}, kGold.Darker(0.3f)), kInk,
                             0.06f);
        c.Fill(Shape::Star(m, 0.24f, 0.1f, 5, -90), Color::Hex(0xfffbe8));
    } else if (name == "WheelPointer") {
        const Shape pointer = Shape::Polygon({{0.2f, 0.12f}, {0.8f, 0.12f}, {0.5f, 0.9f}});
        c.Shadow(pointer, Color{0, 0, 0, 0.45f}, 0.05f, {0, 0.04f});
        detail::FillOutlined(c, pointer.Grown(-0.02f),
                             Paint::Linear({0, 0.1f}, Color::Hex(0xff6b6b), {0, 0.9f}, Color::Hex(0xc9243f)), kInk,
                             0.07f);
        c.Fill(Shape::Circle({0.5f, 0.3f}, 0.08f), Color::Hex(0xffe0e0));
    } else if (name == "Rays") {
        for (int i = 0; i < 12; ++i) {
            const float a = 30.0f * static_cast<float>(i);
            // Each ray spans 14 of its 30 degrees, leaving 16 degrees clear. The paint fades to
            // nothing at radius 0.5, which hides the straight outer edge.
            const Shape ray = Shape::Polygon({m, OnCircle(m, 0.5f, a - 7), OnCircle(m, 0.5f, a + 7)});
            c.Fill(ray, Paint::Radial(m, 0.5f, Color{1, 1, 1, 0.55f}, Color{1, 1, 1, 0}));
        }
        c.Fill(Shape::Circle(m, 0.3f), Paint::Radial(m, 0.3f, Color{1, 1, 1, 0.5f}, Color{1, 1, 1, 0}));
    } else if (name == "TabSquare") {
        const Shape face = Shape::RoundedRect({0.18f, 0.18f, 0.82f, 0.82f}, 0.1f);
        // Eyes and mouth are cut out rather than painted, so a tint colours the face and leaves
        // the holes transparent.
        c.Fill(face - Shape::RoundedRect(Rect::Around({0.38f, 0.44f}, 0.05f, 0.08f), 0.03f) -
                   Shape::RoundedRect(Rect::Around({0.62f, 0.44f}, 0.05f, 0.08f), 0.03f) -
                   Shape::Line({0.38f, 0.64f}, {0.62f, 0.64f}, 0.06f),
               Color{1, 1, 1, 1});
    } else if (name == "TabAircraft") {
        const Shape body = Shape::Polygon({{0.92f, 0.5f}, {0.62f, 0.38f}, {0.14f, 0.42f}, {0.12f, 0.58f}, {0.62f, 0.62f}});
        const Shape wing = Shape::Polygon({{0.6f, 0.55f}, {0.34f, 0.84f}, {0.22f, 0.84f}, {0.32f, 0.55f}});
        const Shape fin = Shape::Polygon({{0.36f, 0.45f}, {0.18f, 0.2f}, {0.1f, 0.2f}, {0.16f, 0.45f}});
        c.Fill(body | wing | fin, Color{1, 1, 1, 1});
    } else if (name == "TabWheel") {
        Shape wheel = Shape::Ring(m, 0.33f, 0.08f) | Shape::Circle(m, 0.08f);
        // Each line is a full diameter, so four of them, 45 degrees apart, make eight spokes.
        for (int i = 0; i < 4; ++i)
            wheel = wheel | Shape::Line(OnCircle(m, 0.33f, 45.0f * static_cast<float>(i)),
                                        OnCircle(m, 0.33f, 45.0f * static_cast<float>(i) + 180), 0.05f);
        wheel = wheel | Shape::Polygon({{0.42f, 0.04f}, {0.58f, 0.04f}, {0.5f, 0.2f}});
        c.Fill(wheel, Color{1, 1, 1, 1});
    } else if (name == "Tile") {
        const Shape card = Shape::RoundedRect({0.02f, 0.02f, 0.98f, 0.98f}, 0.12f);
        c.Fill(card, Paint::Radial({0.5f, 0.42f}, 0.7f, Color::Hex(0xffffff), Color::Hex(0xb8b8c8)));
        c.Stroke(Shape::RoundedRect({0.05f, 0.05f, 0.95f, 0.95f}, 0.1f), 0.02f, Color{1, 1, 1, 0.9f});
    } else {
        // Reached only if a name is listed in ShopPictureNames but has no branch here; the caller
        // then gets an empty image instead of nullopt.
        return Image(0, 0);
    }
    return c.ToImage();
}

}  // namespace

const std::vector<std::string>& ShopPictureNames() {
    static const std::vector<std::string> names = {"WheelDisc", "WheelRim",   "WheelHub",    "WheelPointer", "Rays",
                                                   "TabSquare", "TabAircraft", "TabWheel",   "Tile"};
    return names;
}

std::optional<Image> ShopPicture(std::string_view name, int sizePx) {
    // Checked before the name, so a bad size throws even when the name is unknown.
    detail::CheckSize(sizePx, "ShopPicture");
    bool known = false;
    for (const std::string& n : ShopPictureNames()) known = known || n == name;
    if (!known) return std::nullopt;
    return Draw(name, sizePx);
}

}  // namespace cadence::art
