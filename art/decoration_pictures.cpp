/*
 * Draws two tintable pictures on a one-unit square canvas and registers each under a name, with
 * the asset record supplying the colour. Layers go down in order, soft glow first and crisp shape
 * last.
 */
#include "art/decoration_pictures.h"

#include "art/draw_util.h"
#include "platform/content/assets.h"
#include "platform/kit/kit.h"

namespace cadence::art {

Image DecoChevron(int sizePx, Color color) {
    detail::CheckSize(sizePx, "DecoChevron");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Vec2 m{0.5f, 0.5f};
    c.Fill(Shape::Circle(m, 0.5f),
           Paint::Radial(m, 0.5f, color.WithAlpha(color.a * 0.25f), color.WithAlpha(0)));
    // The stroke is 0.11 of the block but at least two pixels wide: at 16 px it becomes 2/16 =
    // 0.125.
    const float w = std::max(0.11f, c.Px(2.0f));
    for (float dx : {0.0f, 0.3f}) {
        c.Fill(Shape::Polyline({{0.16f + dx, 0.2f}, {0.46f + dx, 0.5f}, {0.16f + dx, 0.8f}}, w),
               color.WithAlpha(color.a * (dx == 0 ? 0.65f : 1.0f)));
    }
    return c.ToImage();
}

Image DecoStar(int sizePx, Color color) {
    detail::CheckSize(sizePx, "DecoStar");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Vec2 m{0.5f, 0.5f};
    const Shape star = Shape::Star(m, 0.47f, 0.17f, 4, 0);
    const float w = std::max(0.06f, c.Px(1.5f));
    c.Fill(star.Grown(w), color.WithAlpha(color.a * 0.2f));
    // Subtracting the star shrunk by `w` leaves an outline lying wholly inside its edge, so the
    // interior stays open for the core.
    c.Fill(star - star.Grown(-w), color);
    c.Fill(Shape::Circle(m, 0.07f), color);
    return c.ToImage();
}

void RegisterDecorationPictures() {
    auto tint = [](const AssetSource& s) {
        const cadence::Color c = s.Get<cadence::Color>("color", cadence::Color::White());
        return Color{c.r, c.g, c.b, c.a};
    };
    RegisterPictureArt("DecoChevron",
                       [tint](const AssetSource& s, int size) { return DecoChevron(size, tint(s)); });
    RegisterPictureArt("DecoStar",
                       [tint](const AssetSource& s, int size) { return DecoStar(size, tint(s)); });
}

}  // namespace cadence::art
