/*
 * Draws each picture by laying shapes on a Canvas from back to front and returning it as an Image,
 * so the order of the fills decides what covers what. Nothing is kept between calls: equal
 * arguments give equal pictures. Backdrop works in units scaled from the height, ButtonFace and
 * Panel in pixels, and Knob and CheckMark in a square of side 1. A width, height, size or radius
 * below 1 throws in the drawing functions. ButtonBorder repeats the measurements of ButtonFace, so
 * the two have to change together.
 */
#include "shell/shell_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/art/raster.h"

namespace cadence::shell_art {

using art::Canvas;
using art::Color;
using art::Paint;
using art::Rect;
using art::Shape;

namespace {

void CheckSize(int px, const char* what) {
    if (px < 1) throw std::invalid_argument(std::string(what) + ": size must be at least 1 pixel");
}

// Deterministic scatter for the stars: the same picture every run.
struct Scatter {
    // The seed fixes the whole sequence. Each Next() advances it, so adding or reordering a draw
    // changes all the stars after it.
    std::uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // stays below 1. Converting all 32 bits could round up to 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

}  // namespace

art::Image Backdrop(int widthPx, int heightPx) {
    CheckSize(widthPx, "Backdrop");
    CheckSize(heightPx, "Backdrop");
    // Drawn in units of a 960 x 540 picture, so every size shows the same scene.
    const float unit = static_cast<float>(heightPx) / 540.0f;
    // The height alone sets the scale: h is 540 and w follows the aspect ratio. A 1280 x 720
    // picture has unit 1.33 and a w of 960.
    Canvas c(widthPx, heightPx, unit);
    const float w = c.Width(), h = c.Height();
    const float horizon = h * 0.66f;
    const Rect all{0, 0, w, h};

    // The stop at 0.66 is the horizon's share of the height; move it together with horizon.
    c.Fill(Shape::Box(all), Paint::Linear({0, 0}, {0, h},
                                          {{0.0f, Color::Hex(0x070b24)},
                                           {0.45f, Color::Hex(0x161247)},
                                           {0.66f, Color::Hex(0x3a1556)},
                                           {1.0f, Color::Hex(0x12082a)}}));

    // Stars, thinning out toward the horizon.
    Scatter rng{20240611u};
    for (int i = 0; i < 90; ++i) {
        const float x = rng.Next() * w;
        // The power pushes stars upward: a draw of 0.5 becomes 0.33, so y is about 108 with the
        // horizon at 356. The factor 0.92 keeps their centres clear of the horizon.
        const float y = std::pow(rng.Next(), 1.6f) * horizon * 0.92f;
        const float r = 0.6f + rng.Next() * 1.3f;
        // The last factor fades low stars. The opacity stays between 0.25 and 0.8.
        const float a = 0.25f + 0.55f * rng.Next() * (1 - y / horizon);
        c.Fill(Shape::Circle({x, y}, r), Color{0.85f, 0.9f, 1.0f, a});
    }

    // A low sun behind the horizon, striped like a retro screen.
    const art::Vec2 sun{w * 0.5f, horizon};
    Shape disc = Shape::Circle(sun, 118);
    for (int i = 0; i < 6; ++i) {
        // The gaps widen upward: the lowest is centred 14 units above the horizon and 3 high, the
        // topmost 89 above it and 7.5 high.
        const float y = horizon - 14 - i * 15.0f;
        disc = disc - Shape::Box({0, y - 1.5f - i * 0.45f, w, y + 1.5f + i * 0.45f});
    }
    disc = disc & Shape::Box({0, 0, w, horizon});
    // The half disc without gaps casts the glow, and it goes on first so that the striped disc
    // lies over it.
    c.Glow(Shape::Circle(sun, 118) & Shape::Box({0, 0, w, horizon}), Color::Hex(0xff4f9a), 60, 0.55f);
    c.Fill(disc, Paint::Linear({0, horizon - 118}, {0, horizon},
                               {{0, Color::Hex(0xffd45c)}, {1, Color::Hex(0xff4f9a)}}));

    // The horizon line and the floor below it.
    c.Fill(Shape::Box({0, horizon, w, h}),
           Paint::Linear({0, horizon}, {0, h}, {{0, Color::Hex(0x2a0d45)}, {1, Color::Hex(0x0a0620)}}));
    const Shape line = Shape::Box({0, horizon - 1.2f, w, horizon + 1.2f});
    c.Glow(line, Color::Hex(0xff5aa8), 22, 0.9f);
    c.Fill(line, Color::Hex(0xffb3d6));

    // Perspective grid: rays from the vanishing point, rows closing in toward the horizon.
    const Color grid = Color::Hex(0x3fd8ff, 0.35f);
    // Starts at the lower edge of the horizon line, so the rays, drawn later, do not run across
    // it.
    const Shape floor = Shape::Box({0, horizon + 1.2f, w, h});
    for (int i = -14; i <= 14; ++i) {
        // The rays end below the picture, so their ends stay out of sight. The outermost land 980
        // units from the centre, beyond the 480 of a 960-wide picture, which leaves shallow rays
        // to fill the floor's sides.
        const art::Vec2 bottom{sun.x + i * 70.0f, h + 4};
        c.Fill(Shape::Line(sun, bottom, 1.3f) & floor, grid);
    }
    for (int i = 1; i <= 9; ++i) {
        const float t = static_cast<float>(i) / 9.0f;
        // Squaring t spaces the rows: the first lies about 2 units below the horizon, the eighth
        // about 145, and the ninth on the bottom edge at about 184.
        const float y = horizon + (h - horizon) * t * t;
        // Far rows are fainter: the factor is 0.47 for the first row and 1 for the last.
        c.Fill(Shape::Box({0, y - 0.65f, w, y + 0.65f}),
               Color{grid.r, grid.g, grid.b, grid.a * (0.4f + 0.6f * t)});
    }

    // A few drifting squares, the game's hero shape, at the sides.
    struct Square {
        float x, y, size, angle;
        std::uint32_t color;
    };
    // x and y give the centre and size the full side, in picture units that do not follow w.
    const Square squares[] = {{90, 120, 46, 18, 0x3fd8ff},  {200, 300, 26, -12, 0xff5aa8},
                              {850, 90, 38, -24, 0xffd45c}, {780, 260, 24, 30, 0x3fd8ff},
                              {40, 330, 18, 40, 0xffd45c},  {920, 360, 30, 8, 0xff5aa8}};
    for (const Square& s : squares) {
        const Shape box = Shape::RoundedRect(Rect::Around({s.x, s.y}, s.size / 2, s.size / 2), s.size * 0.14f)
                              .Rotated({s.x, s.y}, s.angle);
        c.Glow(box, Color::Hex(s.color), 14, 0.35f);
        c.Fill(box.InnerOutline(2.2f), Color::Hex(s.color, 0.75f));
        // Begins where the 2.2 outline ends, so the two translucent fills do not overlap and
        // darken each other.
        c.Fill(box.Grown(-2.2f), Color::Hex(s.color, 0.12f));
    }
    return c.ToImage();
}

art::Image ButtonFace(int radiusPx, int lipPx) {
    CheckSize(radiusPx, "ButtonFace");
    // A negative lip counts as none; ButtonBorder clamps in the same way, so both agree.
    lipPx = std::max(0, lipPx);
    const float r = static_cast<float>(radiusPx);
    const int width = radiusPx * 2 + 8;
    const int height = radiusPx * 2 + 8 + lipPx;
    Canvas c(width, height, 1.0f);
    // For radius 10 and lip 4 the image is 28 x 32, the face spans y 1 to 27 and the lip y 5 to
    // 31. The face is drawn second and leaves only the lip's lower 4 pixels showing.
    const Rect face{1, 1, width - 1.0f, height - 1.0f - lipPx};
    const Rect lip{1, 1.0f + lipPx, width - 1.0f, height - 1.0f};
    c.Fill(Shape::RoundedRect(lip, r), Color{0.58f, 0.58f, 0.64f, 1});
    c.Fill(Shape::RoundedRect(face, r),
           Paint::Linear({0, face.y0}, {0, face.y1},
                         {{0, Color{1, 1, 1, 1}}, {1, Color{0.84f, 0.84f, 0.88f, 1}}}));
    // A thin shine along the top edge.
    c.Fill(Shape::RoundedRect(face, r).InnerOutline(1.6f) &
               Shape::Box({0, 0, static_cast<float>(width), face.y0 + r}),
           Color{1, 1, 1, 0.85f});
    return c.ToImage();
}

Border ButtonBorder(int radiusPx, int lipPx) {
    const float side = static_cast<float>(radiusPx) + 4;
    // The order is left, bottom, right, top, so only the bottom includes the lip. Radius 10 and
    // lip 4 give 14, 18, 14, 14; the rounded corner ends 11 pixels in, inside the border.
    return {side, side + static_cast<float>(std::max(0, lipPx)), side, side};
}

art::Image Panel(int radiusPx, int rimPx) {
    CheckSize(radiusPx, "Panel");
    const int size = radiusPx * 2 + 4;
    Canvas c(size, size, 1.0f);
    const Shape panel =
        Shape::RoundedRect({0.5f, 0.5f, size - 0.5f, size - 0.5f}, static_cast<float>(radiusPx));
    // With a rim, the white shape shows only as the edge around a grey inside, so a tint comes out
    // darker in the middle. With a rim of 0 or less the whole panel is white and takes the tint in
    // full.
    if (rimPx > 0) {
        c.Fill(panel, Color{1, 1, 1, 1});
        c.Fill(panel.Grown(-static_cast<float>(rimPx)), Color{0.72f, 0.72f, 0.78f, 1});
    } else {
        c.Fill(panel, Color{1, 1, 1, 1});
    }
    return c.ToImage();
}

art::Image Knob(int sizePx) {
    CheckSize(sizePx, "Knob");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    // The disc spans y 0.07 to 0.87, the same range as the gradient below, so both must change
    // together. It sits slightly above the middle because the shadow falls downward.
    const Shape disc = Shape::Circle({0.5f, 0.47f}, 0.4f);
    c.Shadow(disc, Color{0, 0, 0, 0.45f}, 0.06f, {0, 0.04f});
    c.Fill(disc, Paint::Linear({0, 0.07f}, {0, 0.87f},
                               {{0, Color{1, 1, 1, 1}}, {1, Color{0.82f, 0.84f, 0.9f, 1}}}));
    c.Fill(disc.InnerOutline(0.03f), Color{0.7f, 0.72f, 0.8f, 1});
    return c.ToImage();
}

art::Image CheckMark(int sizePx) {
    CheckSize(sizePx, "CheckMark");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    // Points and thickness are fractions of the side, with y growing downward: a short stroke down
    // to 0.74, then a longer one up to 0.28.
    c.Fill(Shape::Polyline({{0.2f, 0.52f}, {0.42f, 0.74f}, {0.8f, 0.28f}}, 0.15f), Color{1, 1, 1, 1});
    return c.ToImage();
}

}  // namespace cadence::shell_art
