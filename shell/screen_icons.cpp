/*
 * Paints the shell's own icons, white over a soft shadow. ScreenIcon has Glyph build the outline
 * for a name, then draws it on a canvas measured in icon sides. An unknown name gives an empty
 * result, which lets a caller such as DrawWhole try another source, while a size below 1 throws.
 * Nothing ties Glyph to ScreenIconNames, so a new icon needs an entry in both.
 */
#include "shell/screen_icons.h"

#include <stdexcept>

#include "platform/art/raster.h"

namespace cadence::shell_art {

using art::Canvas;
using art::Color;
using art::Rect;
using art::Shape;
using art::Vec2;

namespace {

// Glyphs in units of the icon's side, y down, matching the weight of the level icons
// (strokes about 0.1 wide, a margin of about 0.2).
std::optional<Shape> Glyph(std::string_view name) {
    if (name == "Shop") {
        const Shape bag = Shape::Polygon({{0.2f, 0.38f}, {0.8f, 0.38f}, {0.76f, 0.84f}, {0.24f, 0.84f}}).Grown(0.03f);
        // The half circle is centred on the bag's top edge, y 0.38, and ends at x 0.35 and 0.65,
        // so it joins the bag.
        const Shape handle = Shape::Arc({0.5f, 0.38f}, 0.15f, 180, 180, 0.085f);
        const Shape holes = Shape::Circle({0.36f, 0.5f}, 0.04f) | Shape::Circle({0.64f, 0.5f}, 0.04f);
        return (bag - holes) | handle;
    }
    if (name == "Games") {
        Shape s = Shape::RoundedRect({0.18f, 0.18f, 0.46f, 0.46f}, 0.06f);
        s = s | Shape::RoundedRect({0.54f, 0.18f, 0.82f, 0.46f}, 0.06f);
        s = s | Shape::RoundedRect({0.18f, 0.54f, 0.46f, 0.82f}, 0.06f);
        // The fourth tile stands on its corner: a game of its own among the others.
        return s | Shape::RoundedRect(Rect::Around({0.68f, 0.68f}, 0.12f, 0.12f), 0.04f).Rotated({0.68f, 0.68f}, 45);
    }
    if (name == "Editor") {
        const Vec2 tip{0.2f, 0.8f};
        // The body and the point share the edge from (0.3, 0.58) to (0.42, 0.7); growing both
        // makes them overlap there, so no seam shows.
        const Shape body = Shape::Polygon({{0.3f, 0.58f}, {0.64f, 0.24f}, {0.76f, 0.36f}, {0.42f, 0.7f}});
        const Shape point = Shape::Polygon({{0.3f, 0.58f}, {0.42f, 0.7f}, tip}).Grown(0.01f);
        const Shape cap = Shape::RoundedRect(Rect::Around({0.74f, 0.26f}, 0.085f, 0.06f), 0.03f).Rotated({0.74f, 0.26f}, -45);
        return body.Grown(0.02f) | point | cap.Translated({0.02f, -0.02f});
    }
    if (name == "ArrowLeft")
        return Shape::Polyline({{0.62f, 0.2f}, {0.34f, 0.5f}, {0.62f, 0.8f}}, 0.14f);
    // ArrowLeft mirrored about x 0.5: 0.62 becomes 0.38 and 0.34 becomes 0.66. Change the two
    // together.
    if (name == "ArrowRight")
        return Shape::Polyline({{0.38f, 0.2f}, {0.66f, 0.5f}, {0.38f, 0.8f}}, 0.14f);
    if (name == "Video") {
        const Shape frame = Shape::RoundedRect({0.14f, 0.26f, 0.86f, 0.74f}, 0.1f);
        // The corners' mean x is about 0.5, so the triangle looks centred although its box, 0.43
        // to 0.63, sits to the right.
        const Shape play = Shape::Polygon({{0.43f, 0.38f}, {0.63f, 0.5f}, {0.43f, 0.62f}}).Grown(0.02f);
        return frame - play;
    }
    if (name == "Link") {
        // The subtracted box opens the frame's upper right corner, where the arrow passes out.
        const Shape box = Shape::RoundedRect({0.2f, 0.3f, 0.7f, 0.8f}, 0.08f).InnerOutline(0.1f) -
                          Shape::Box({0.42f, 0.2f, 0.9f, 0.58f});
        const Shape shaft = Shape::Line({0.44f, 0.56f}, {0.76f, 0.24f}, 0.1f);
        const Shape head = Shape::Polyline({{0.52f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.48f}}, 0.1f);
        return box | shaft | head;
    }
    if (name == "Check") return Shape::Polyline({{0.22f, 0.52f}, {0.42f, 0.72f}, {0.8f, 0.3f}}, 0.14f);
    return std::nullopt;
}

}  // namespace

std::optional<art::Image> ScreenIcon(std::string_view name, int sizePx) {
    // The size is checked before the name, so a bad size throws even for an unknown icon.
    if (sizePx < 1) throw std::invalid_argument("ScreenIcon: size must be at least 1 pixel");
    std::optional<Shape> glyph = Glyph(name);
    if (!glyph) return std::nullopt;
    // The last argument scales one glyph unit to the full side: at 64 pixels, a stroke of 0.1 is
    // 6.4 pixels wide.
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    // The same soft shadow as the level icons, so both kinds read alike on light faces.
    c.Shadow(*glyph, Color{0, 0, 0, 0.4f}, 0.07f, {0, 0.03f}, 1.0f);
    c.Fill(*glyph, Color{1, 1, 1, 1});
    return c.ToImage();
}

const std::vector<std::string>& ScreenIconNames() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const std::vector<std::string> names = {"Shop",  "Games", "Editor", "ArrowLeft",
                                                   "ArrowRight", "Video", "Link",   "Check"};
    return names;
}

}  // namespace cadence::shell_art
