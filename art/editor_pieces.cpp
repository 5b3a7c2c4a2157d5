// Blocks of the level editor's palette: light grey patterns meant to be tinted by the placed
// object's colour, so a few drawings give the palette many blocks.
#include "art/draw_util.h"
#include "art/pictures.h"

namespace cadence::art {

using detail::OutlineWidth;
using detail::TopLit;

// Each block is built bottom up: a shaded body, the chosen pattern over it, then the dark rim last
// so it covers pattern parts that reach the edge. A value matching no case leaves a plain rimmed
// block.
Image EditorBlock(EditorBlockPattern pattern, int sizePx) {
    detail::CheckSize(sizePx, "EditorBlock");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const float o = OutlineWidth(c, 0.05f);
    const Color body = Color::Hex(0xd8d8d8);
    const Color line = Color::Hex(0xffffff);
    const Color shade = Color::Hex(0x8a8a8a);
    // Insetting by half the rim width keeps the rim on the canvas: with `o` = 0.05 the body spans
    // 0.025 to 0.975 and the rim's outer side lands at 0 and 1.
    const Shape outer = Shape::RoundedRect({o * 0.5f, o * 0.5f, 1 - o * 0.5f, 1 - o * 0.5f}, 0.06f);
    c.Fill(outer, TopLit(body, 0, 1, 0.1f, 0.18f));
    switch (pattern) {
        case EditorBlockPattern::Panel:
            c.Stroke(Shape::RoundedRect({0.2f, 0.2f, 0.8f, 0.8f}, 0.05f), o * 0.8f, line, 0.6f);
            break;
        case EditorBlockPattern::Bricks:
            for (int row = 0; row < 4; ++row) {
                const float y = 0.25f * static_cast<float>(row);
                c.Fill(Shape::Box({0, y - o * 0.3f, 1, y + o * 0.3f}), shade, 0.8f);
                // Even rows get one upright joint at 0.5, odd rows two at 0.25 and 0.75, so joints
                // never line up between neighbouring rows.
                const float shift = row % 2 == 0 ? 0.5f : 0.25f;
                for (float x = shift; x < 1; x += 0.5f)
                    c.Fill(Shape::Box({x - o * 0.3f, y, x + o * 0.3f, y + 0.25f}), shade, 0.8f);
            }
            break;
        case EditorBlockPattern::Checker:
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    if ((i + j) % 2 == 0)
                        c.Fill(Shape::Box({0.25f * static_cast<float>(i), 0.25f * static_cast<float>(j),
                                           0.25f * static_cast<float>(i + 1), 0.25f * static_cast<float>(j + 1)}) &
                                   outer,
                               shade, 0.45f);
            break;
        case EditorBlockPattern::Stripes:
            // A stripe leans one unit to the right on its way up, so the loop must start at -1:
            // that stripe shows only as a small triangle in the top left corner.
            for (float x = -1; x < 1; x += 0.25f)
                c.Fill(Shape::Polygon({{x, 1}, {x + 0.12f, 1}, {x + 1.12f, 0}, {x + 1, 0}}) & outer, line, 0.5f);
            break;
        case EditorBlockPattern::Rivets:
            c.Stroke(Shape::RoundedRect({0.12f, 0.12f, 0.88f, 0.88f}, 0.04f), o * 0.6f, shade, 0.7f);
            for (Vec2 p : {Vec2{0.22f, 0.22f}, Vec2{0.78f, 0.22f}, Vec2{0.22f, 0.78f}, Vec2{0.78f, 0.78f}}) {
                c.Fill(Shape::Circle(p, 0.06f), shade);
                c.Fill(Shape::Circle(p - Vec2{0.015f, 0.015f}, 0.03f), line);
            }
            break;
    }
    c.Stroke(outer, o, Color::Hex(0x17131f));
    return c.ToImage();
}

}  // namespace cadence::art
