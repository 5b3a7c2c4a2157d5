/*
 * Draws the playfield: spikes, pads, orbs, portals, block and ground tiles, and the repeating
 * backdrops. The picture functions check their size, open a canvas measured in blocks with y
 * pointing down, and paint back to front, so glows come before the bodies that cover them. Spikes,
 * blocks and ground take their colours from the palette passed in, while pads, orbs and portals
 * pick from the fixed constants by kind. `GroundLine` alone measures in pixels. Nothing is kept
 * between calls, so the same arguments give the same picture.
 */
#include <cstdint>
#include <numbers>
#include <vector>

#include "art/draw_util.h"

namespace cadence::art {

using detail::ArrowHead;
using detail::FillOutlined;
using detail::TopLit;

namespace {

const Color kInk = Color::Hex(0x17131f);
const Color kSymbol = Color::Hex(0xffffff);

// Fixed colours of the interactive pieces: one hue per kind, the same in every level and palette.
const Color kYellow = Color::Hex(0xffd83a);
const Color kPink = Color::Hex(0xff5fc8);
const Color kBlue = Color::Hex(0x3a5cff);
const Color kCyan = Color::Hex(0x3ef0ff);
const Color kGreen = Color::Hex(0x4be37a);
const Color kPortalRun = Color::Hex(0x5be36b);
const Color kPortalFly = Color::Hex(0xff6fd0);
const Color kPortalSpider = Color::Hex(0xa070ff);
const Color kPortalRotator = Color::Hex(0xff9a3c);

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Draws a spike standing on the canvas bottom, `height` units tall, for both spike sizes. The
// corners are pulled in to make room for the outline, the tip by 0.9 of its width and the base by
// half: at 64 px and height 1, `o` is 0.065, the tip lies at 0.0585 and the base at 0.9675.
void DrawSpike(Canvas& c, const Palette& pal, float height) {
    const float o = detail::OutlineWidth(c, 0.065f);
    const float w = c.Width();
    const float h = c.Height();
    const float base = h - o * 0.5f;
    const float top = h - height + o * 0.9f;
    const Shape spike = Shape::Polygon({{w * 0.5f, top}, {w - o * 0.5f, base}, {o * 0.5f, base}});
    c.Glow(spike.Grown(0.02f), pal.hazardGlow.WithAlpha(0.8f), 0.2f, 1.4f);
    c.Fill(spike, Paint::Linear({0, top}, pal.hazard.Lighter(0.12f), {0, base}, pal.hazard));
    // A faint inner bevel so the body does not read as a hole.
    const Shape inner = Shape::Polygon({{w * 0.5f, top + height * 0.32f},
                                        {w * 0.5f + height * 0.2f, base - height * 0.1f},
                                        {w * 0.5f - height * 0.2f, base - height * 0.1f}});
    // The bevel's corners scale with `height`, so its half width is 0.2 on a full spike and about
    // 0.1 on a half one. The added pixel keeps the line visible on small pictures.
    c.Stroke(inner, c.Px(1.0f) + 0.02f, pal.hazardOutline, 0.22f);
    c.Stroke(spike, o, pal.hazardOutline);
}

}  // namespace

Image Spike(int sizePx, const Palette& palette) {
    detail::CheckSize(sizePx, "Spike");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    DrawSpike(c, palette, 1.0f);
    return c.ToImage();
}

Image HalfSpike(int sizePx, const Palette& palette) {
    detail::CheckSize(sizePx, "HalfSpike");
    Canvas c(sizePx, (sizePx + 1) / 2, static_cast<float>(sizePx));
    // Passing the canvas height rather than 0.5 matters for odd sizes: 65 px gives 33 rows, or
    // 0.508 units, and the tip must be measured from that real top edge.
    DrawSpike(c, palette, c.Height());
    return c.ToImage();
}

// ---- pads ----

Image Pad(PadKind kind, int sizePx) {
    detail::CheckSize(sizePx, "Pad");
    Canvas c(sizePx, (sizePx + 1) / 2, static_cast<float>(sizePx));
    const float o = detail::OutlineWidth(c, 0.05f);
    // Everything on the pad is placed from the bottom up. At 64 px the canvas is 0.5 high, so
    // `bottom` is 0.475 and `plateTop` 0.385.
    const float bottom = c.Height() - o * 0.5f;
    const float plateTop = bottom - 0.09f;
    Color color = kYellow;
    switch (kind) {
        case PadKind::Jumper:
            color = kYellow;
            break;
        case PadKind::JumpBoost:
            color = kPink;
            break;
        case PadKind::GravityJumperUp:
            color = kBlue;
            break;
        case PadKind::GravityJumperDown:
            color = kCyan;
            break;
    }
    Shape symbol = Shape::Circle({0, 0}, 0);
    switch (kind) {
        case PadKind::Jumper:  // a low dome
            symbol = Shape::Ellipse({0.5f, plateTop}, 0.33f, 0.22f) & Shape::Box({0, 0, 1, plateTop + 0.01f});
            break;
        case PadKind::JumpBoost:  // two chevrons pointing up
            symbol =
                Shape::Polyline(
                    {{0.27f, plateTop - 0.04f}, {0.5f, plateTop - 0.16f}, {0.73f, plateTop - 0.04f}},
                    0.085f) |
                Shape::Polyline(
                    {{0.27f, plateTop - 0.17f}, {0.5f, plateTop - 0.29f}, {0.73f, plateTop - 0.17f}}, 0.085f);
            break;
        case PadKind::GravityJumperUp:
            // The head's base is 0.2 behind its tip, at plateTop - 0.13, while the shaft runs up
            // to plateTop - 0.14, so the two overlap and merge into one outline.
            symbol = Shape::Box({0.435f, plateTop - 0.14f, 0.565f, plateTop + 0.01f}) |
                     ArrowHead({0.5f, plateTop - 0.33f}, {0, -1}, 0.2f).Grown(0.01f);
            break;
        case PadKind::GravityJumperDown:
            symbol = Shape::Box({0.435f, plateTop - 0.33f, 0.565f, plateTop - 0.2f}) |
                     ArrowHead({0.5f, plateTop + 0.005f}, {0, 1}, 0.2f).Grown(0.01f);
            break;
    }
    const Shape plate = Shape::RoundedRect({0.05f, plateTop, 0.95f, bottom}, 0.045f);
    c.Glow(symbol | plate, color.WithAlpha(0.8f), 0.14f, 0.9f);
    // Symbol first, plate second: the plate then hides the ink along the symbol's foot, and the
    // symbol seems to rise from behind it.
    FillOutlined(c, symbol, TopLit(color, plateTop - 0.3f, plateTop, 0.35f, 0.0f), kInk, o);
    FillOutlined(c, plate, TopLit(color.Darker(0.15f), plateTop, bottom, 0.2f, 0.1f), kInk, o);
    c.Fill(Shape::Line({0.12f, plateTop + 0.03f}, {0.88f, plateTop + 0.03f}, 0.02f), Color{1, 1, 1, 0.45f});
    return c.ToImage();
}

// ---- orbs ----

Image Orb(OrbKind kind, int sizePx) {
    detail::CheckSize(sizePx, "Orb");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const float o = detail::OutlineWidth(c, 0.04f);
    const Vec2 centre{0.5f, 0.5f};
    const float radius = 0.33f, width = 0.075f;
    Color color = kYellow;
    Shape symbol = Shape::Circle(centre, 0.12f);
    switch (kind) {
        case OrbKind::Jump:
            color = kYellow;
            symbol = Shape::Circle(centre, 0.12f);
            break;
        case OrbKind::Gravity:  // two-way vertical arrow
            color = kBlue;
            symbol = Shape::Line({0.5f, 0.36f}, {0.5f, 0.64f}, 0.07f) |
                     ArrowHead({0.5f, 0.24f}, {0, -1}, 0.13f) | ArrowHead({0.5f, 0.76f}, {0, 1}, 0.13f);
            break;
        case OrbKind::Direction:  // left and right arrows
            color = kGreen;
            symbol = ArrowHead({0.24f, 0.5f}, {-1, 0}, 0.16f) | ArrowHead({0.76f, 0.5f}, {1, 0}, 0.16f) |
                     Shape::Line({0.36f, 0.5f}, {0.64f, 0.5f}, 0.065f);
            break;
    }
    const Shape ring = Shape::Ring(centre, radius, width);
    c.Glow(ring, color.WithAlpha(0.8f), 0.13f, 1.0f);
    c.Fill(Shape::Circle(centre, radius),
           Paint::Radial(
               centre, radius,
               {{0, color.WithAlpha(0.6f)}, {0.55f, color.WithAlpha(0.22f)}, {1, color.WithAlpha(0.55f)}}));
    FillOutlined(c, ring, TopLit(color, centre.y - radius, centre.y + radius, 0.35f, 0.1f), kInk, o);
    const Color symbolFill = kind == OrbKind::Jump ? color.Lighter(0.55f) : kSymbol;
    FillOutlined(c, symbol, symbolFill, kInk, o);
    // Glint on the ring's upper left.
    c.Fill(Shape::Arc(centre, radius, 200, 45, width * 0.35f), Color{1, 1, 1, 0.7f});
    return c.ToImage();
}

// ---- portals ----

namespace {

// Each mode's gate has its own outline, so portals differ by shape as well as colour: run a
// rounded box, fly an oval, spider a hexagon pointed at both ends, rotator a chamfered octagon.
Shape PortalGate(PortalKind kind, Vec2 c, float rx, float ry) {
    // `rx` and `ry` are half extents around `c`. `Portal` calls this with larger, smaller and
    // scaled extents to get the frame's outer edge, its opening and the faint inner contour, so a
    // shape changed here changes all three together.
    switch (kind) {
        case PortalKind::Run:
            return Shape::RoundedRect(Rect::Around(c, rx, ry), rx * 0.45f);
        case PortalKind::Fly:
            return Shape::Ellipse(c, rx, ry);
        case PortalKind::Spider:
            return Shape::Polygon({{c.x, c.y - ry},
                                   {c.x + rx, c.y - ry * 0.62f},
                                   {c.x + rx, c.y + ry * 0.62f},
                                   {c.x, c.y + ry},
                                   {c.x - rx, c.y + ry * 0.62f},
                                   {c.x - rx, c.y - ry * 0.62f}});
        case PortalKind::Rotator: {
            const float k = rx * 0.55f;
            return Shape::Polygon({{c.x - rx + k, c.y - ry},
                                   {c.x + rx - k, c.y - ry},
                                   {c.x + rx, c.y - ry + k},
                                   {c.x + rx, c.y + ry - k},
                                   {c.x + rx - k, c.y + ry},
                                   {c.x - rx + k, c.y + ry},
                                   {c.x - rx, c.y + ry - k},
                                   {c.x - rx, c.y - ry + k}});
        }
    }
    return Shape::Ellipse(c, rx, ry);
}

}  // namespace

// `Portal` sizes its canvas through this function, so callers who reserve space with it get the
// matching height. Halves round away from zero: 64 px gives 160, and 33 px gives 82.5, which
// becomes 83.
int PortalHeightPx(int sizePx) {
    detail::CheckSize(sizePx, "Portal");
    return detail::ScaledPx(sizePx, 2.5f);
}

Image Portal(PortalKind kind, int sizePx) {
    detail::CheckSize(sizePx, "Portal");
    Canvas c(sizePx, PortalHeightPx(sizePx), static_cast<float>(sizePx));
    const float o = detail::OutlineWidth(c, 0.04f);
    const Vec2 centre{0.5f, c.Height() * 0.5f};
    // The margins leave room for ink and glow: at 64 px the canvas is 2.5 high and `ry` 1.11, so
    // the outer frame edge, 0.05 further out, stops 0.09 short of the top and bottom.
    const float rx = 0.33f, ry = c.Height() * 0.5f - 0.14f;
    const float frameW = 0.1f;
    Color color = kPortalRun;
    switch (kind) {
        case PortalKind::Run:
            color = kPortalRun;
            break;
        case PortalKind::Fly:
            color = kPortalFly;
            break;
        case PortalKind::Spider:
            color = kPortalSpider;
            break;
        case PortalKind::Rotator:
            color = kPortalRotator;
            break;
    }
    const Shape outer = PortalGate(kind, centre, rx + frameW * 0.5f, ry + frameW * 0.5f);
    const Shape hole = PortalGate(kind, centre, rx - frameW * 0.5f, ry - frameW * 0.5f);
    const Shape frame = outer - hole;
    c.Glow(frame, color.WithAlpha(0.8f), 0.12f, 1.0f);
    // The inside shimmers brighter toward its rim.
    c.Fill(hole,
           Paint::Linear(
               {0.5f - rx, 0}, {0.5f + rx, 0},
               {{0, color.WithAlpha(0.55f)}, {0.5f, color.WithAlpha(0.12f)}, {1, color.WithAlpha(0.55f)}}));
    c.Stroke(PortalGate(kind, centre, rx * 0.55f, ry * 0.8f), 0.025f, color.Lighter(0.5f), 0.45f);
    FillOutlined(c, frame,
                 Paint::Linear({0.5f - rx, 0}, color.Lighter(0.35f), {0.5f + rx, 0}, color.Darker(0.15f)),
                 kInk, o);
    // Clamps on the frame's left side, like the fittings of a gate.
    for (float dy : {-0.5f, 0.0f, 0.5f}) {
        const float y = centre.y + dy * ry;
        // The oval's side curves inward away from the middle, so its clamps follow the ellipse: at
        // `dy` 0.5 the factor is sqrt(0.75) = 0.866 and x is 0.214 instead of 0.17. The other
        // gates still have straight sides at these heights and need no shift.
        const float t = kind == PortalKind::Fly ? std::sqrt(std::max(0.0f, 1.0f - dy * dy)) : 1.0f;
        const float x = centre.x - rx * t;
        FillOutlined(c, Shape::RoundedRect(Rect::Around({x, y}, 0.075f, 0.05f), 0.02f), color.Darker(0.35f),
                     kInk, o);
    }
    // The mode's symbol in the middle.
    const float s = 0.16f;
    const Vec2 m = centre;
    Shape symbol = Shape::Circle(m, s);
    switch (kind) {
        case PortalKind::Run:  // the square itself
            symbol = Shape::RoundedRect(Rect::Around(m, s, s), 0.04f);
            break;
        case PortalKind::Fly:  // a dart in flight
            symbol = Shape::Polygon({{m.x + s * 1.25f, m.y},
                                     {m.x - s, m.y - s * 0.95f},
                                     {m.x - s * 0.45f, m.y},
                                     {m.x - s, m.y + s * 0.95f}});
            break;
        case PortalKind::Spider:  // a square hanging from its hook
            symbol = Shape::Box({m.x - s * 0.8f, m.y - s * 1.9f, m.x + s * 0.8f, m.y - s * 1.6f}) |
                     Shape::Line({m.x, m.y - s * 1.7f}, {m.x, m.y}, 0.05f) |
                     Shape::RoundedRect(Rect::Around({m.x, m.y + s * 0.55f}, s * 0.75f, s * 0.75f), 0.03f);
            break;
        case PortalKind::Rotator: {  // a quarter-turn arrow
            const float r = s * 0.95f;
            // `end` is in radians for `std::cos`, while `Shape::Arc` takes degrees. The arc stops
            // at -90 + 270 = 180 degrees and the head sits around 200; moving the tip 0.06 along
            // the clockwise tangent, half the head's length, brings the head's base back to about
            // 178 degrees, where it meets the arc.
            const float end = 200.0f * kTwoPi / 360.0f;
            const Vec2 tip{m.x + r * std::cos(end), m.y + r * std::sin(end)};
            symbol = Shape::Arc(m, r, -90, 270, 0.055f) |
                     ArrowHead(tip + Vec2{-std::sin(end), std::cos(end)} * 0.06f,
                               {-std::sin(end), std::cos(end)}, 0.12f);
            break;
        }
    }
    FillOutlined(c, symbol, kSymbol, kInk, o);
    return c.ToImage();
}

// ---- blocks and ground ----

Image BlockTile(int sizePx, const Palette& pal) {
    detail::CheckSize(sizePx, "BlockTile");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const float o = detail::OutlineWidth(c, 0.05f);
    const Shape body = Shape::RoundedRect({o * 0.5f, o * 0.5f, 1 - o * 0.5f, 1 - o * 0.5f}, 0.06f);
    c.Fill(body, TopLit(pal.block, 0, 1, 0.14f, 0.1f));
    c.Stroke(Shape::RoundedRect({0.2f, 0.2f, 0.8f, 0.8f}, 0.05f), o * 0.8f, pal.blockBorder, 0.22f);
    c.Fill(Shape::Box({0.2f, 0.2f, 0.8f, 0.8f}) & Shape::Box({0, 0, 1, 0.5f}), pal.blockBorder, 0.04f);
    c.Stroke(body, o, pal.blockBorder);
    return c.ToImage();
}

// Draws light only along the sides asked for and leaves the rest of the canvas clear; with all
// four flags false the picture is fully transparent.
Image BlockBorder(bool top, bool left, bool right, bool bottom, int sizePx, const Palette& pal) {
    detail::CheckSize(sizePx, "BlockBorder");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const float t = std::max(0.085f, c.Px(2.0f));
    const float depth = 0.32f;
    // `bar` is the bright strip, `fade` the wider area of light behind it; `from` lies on the
    // block's edge and `to` at `depth` inward, so the gradient dies out toward the middle.
    struct Side {
        bool on;
        Rect bar;
        Rect fade;
        Vec2 from, to;
    };
    const Side sides[] = {
        {top, {0, 0, 1, t}, {0, 0, 1, depth}, {0, 0}, {0, depth}},
        {left, {0, 0, t, 1}, {0, 0, depth, 1}, {0, 0}, {depth, 0}},
        {right, {1 - t, 0, 1, 1}, {1 - depth, 0, 1, 1}, {1, 0}, {1 - depth, 0}},
        {bottom, {0, 1 - t, 1, 1}, {0, 1 - depth, 1, 1}, {0, 1}, {0, 1 - depth}},
    };
    // Inner light first, then glow, then the bars on top.
    for (const Side& s : sides)
        if (s.on)
            c.Fill(Shape::Box(s.fade), Paint::Linear(s.from, pal.blockEdge.WithAlpha(0.32f), s.to,
                                                     pal.blockEdge.WithAlpha(0.0f)));
    Shape bars = Shape::Box({-1, -1, -1, -1});
    bool any = false;
    for (const Side& s : sides) {
        if (!s.on) continue;
        // Joining the bars into one shape first means that a corner shared by two sides is glowed
        // and filled once, not twice. The first bar replaces the off-canvas box instead of joining
        // it.
        bars = any ? bars | Shape::Box(s.bar) : Shape::Box(s.bar);
        any = true;
    }
    if (any) {
        c.Glow(bars, pal.blockEdge, 0.12f, 0.8f);
        c.Fill(bars, pal.blockEdge);
        // Shrinking by 0.3 t from both sides leaves a pale core 0.4 t thick, 0.034 for a 0.085
        // bar.
        c.Fill(bars.Grown(-t * 0.3f), pal.blockEdge.Lighter(0.6f));
    }
    return c.ToImage();
}

Image GroundTile(int sizePx, const Palette& pal) {
    detail::CheckSize(sizePx, "GroundTile");
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    c.Fill(Shape::Box({0, 0, 1, 1}),
           Paint::Linear({0, 0}, pal.ground.Lighter(0.1f), {0, 1}, pal.ground.Darker(0.35f)));
    // The panel drawn next extends to y = 1.2, past the tile, so its bottom edge never shows, only
    // its sides and top. Its sides stand 0.06 in from each edge, making a 0.12 gap between
    // neighbouring tiles.
    const float o = detail::OutlineWidth(c, 0.035f);
    // One panel per tile, so tiles repeat seamlessly.
    c.Stroke(Shape::RoundedRect({0.06f, 0.12f, 0.94f, 1.2f}, 0.06f), o, pal.groundLine, 0.13f);
    c.Fill(Shape::Box({0, 0, 1, 0.25f}), Paint::Linear({0, 0}, pal.groundLine.WithAlpha(0.22f), {0, 0.25f},
                                                       pal.groundLine.WithAlpha(0.0f)));
    return c.ToImage();
}

Image GroundLine(int widthPx, int heightPx, const Palette& pal) {
    detail::CheckSize(widthPx, "GroundLine");
    detail::CheckSize(heightPx, "GroundLine");
    Canvas c(widthPx, heightPx, 1.0f);
    const float w = static_cast<float>(widthPx), h = static_cast<float>(heightPx);
    // Below about 7 px of height the 1.5 px floor takes over: a height of 4 would give only 0.88.
    const float core = std::max(1.5f, h * 0.22f);
    const Paint fade = Paint::Linear({0, 0}, {w, 0},
                                     {{0, pal.groundLine.WithAlpha(0)},
                                      {0.3f, pal.groundLine},
                                      {0.7f, pal.groundLine},
                                      {1, pal.groundLine.WithAlpha(0)}});
    const Shape line = Shape::Box({0, h * 0.5f - core * 0.5f, w, h * 0.5f + core * 0.5f});
    c.Glow(line, fade, h * 0.45f, 1.0f);
    c.Fill(line, fade);
    return c.ToImage();
}

// ---- backdrop ----

namespace {

// A fixed little generator: the same scatter every run.
struct Scatter {
    std::uint32_t state;
    // The top 24 bits fit a float exactly, so the result lies in 0 to 1 with 1 never reached. The
    // multiplication wraps modulo 2^32, which unsigned arithmetic defines. Every call moves the
    // state, so adding or removing one shifts all later values.
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// One full cosine cycle per unit: arguments that change by a whole number across the tile give
// equal values on opposite edges, which makes the shading repeat without a seam.
float Wave(float t) {
    return std::cos(kTwoPi * t);
}

}  // namespace

// Variant 0 is the diamond pattern, and any other accepted number gets the block pattern. Both lay
// white marks of low alpha over a mid-grey base.
Image Background(int variant, int sizePx) {
    detail::CheckSize(sizePx, "Background");
    if (variant < 0 || variant >= kBackgroundCount)
        throw std::out_of_range("Background: no variant " + std::to_string(variant));
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const Color white{1, 1, 1, 1};
    if (variant == 0) {
        // Periodic shading: light toward the middle band, seamless in both directions.
        c.Fill(Shape::Box({0, 0, 1, 1}), Paint(Paint::ColorFn([](Vec2 p) {
                   const float v = 0.7f + 0.09f * Wave(p.y - 0.5f) + 0.025f * Wave(p.x + p.y);
                   return Color{v, v, v, 1};
               })));
        // Large diamonds on a 2 x 2 grid with smaller ones between them.
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const Vec2 m{0.25f + 0.5f * static_cast<float>(i), 0.25f + 0.5f * static_cast<float>(j)};
                const Shape d = Shape::Polygon(
                    {{m.x, m.y - 0.2f}, {m.x + 0.2f, m.y}, {m.x, m.y + 0.2f}, {m.x - 0.2f, m.y}});
                c.FillWrapped(d.Outline(0.012f), white, 0.16f);
                c.FillWrapped(d.Grown(-0.08f), white, 0.06f);
                // `n` can be 1.0, on the tile's edge; `FillWrapped` carries the part that falls
                // outside over to the opposite side.
                const Vec2 n{m.x + 0.25f, m.y + 0.25f};
                c.FillWrapped(
                    Shape::Polygon(
                        {{n.x, n.y - 0.06f}, {n.x + 0.06f, n.y}, {n.x, n.y + 0.06f}, {n.x - 0.06f, n.y}}),
                    white, 0.1f);
            }
        Scatter rnd{0x5eed1u};
        for (int k = 0; k < 22; ++k) {
            // Braces fix the order of the two calls from left to right; in ordinary function
            // arguments it would be unspecified and the scatter could differ between compilers.
            const Vec2 p{rnd.Next(), rnd.Next()};
            const float r = 0.006f + 0.01f * rnd.Next();
            c.FillWrapped(Shape::Circle(p, r), white, 0.12f + 0.15f * rnd.Next());
        }
    } else {
        c.Fill(Shape::Box({0, 0, 1, 1}), Paint(Paint::ColorFn([](Vec2 p) {
                   const float v = 0.66f + 0.1f * Wave(p.y - 0.35f) - 0.02f * Wave(2 * p.x);
                   return Color{v, v, v, 1};
               })));
        // Faint distant blocks of a few sizes on a jittered 4 x 4 grid, so they spread evenly.
        Scatter rnd{0xb10c5u};
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                const float roll = rnd.Next();
                // Centres stay within the middle 60 percent of their cell: for `i` = 0, x runs
                // from 0.05 to 0.2.
                const Vec2 p{(static_cast<float>(i) + 0.2f + 0.6f * rnd.Next()) / 4.0f,
                             (static_cast<float>(j) + 0.2f + 0.6f * rnd.Next()) / 4.0f};
                const float half = 0.03f + 0.05f * rnd.Next();
                const bool turned = rnd.Next() < 0.3f;
                // The skip comes after all five draws, so each cell uses the same number of them
                // and an empty cell does not shift the rest. Of the roll's range, the first 0.2
                // leaves a gap, the next 0.35 gives a filled block and the remaining 0.45 an
                // outline.
                if (roll < 0.2f) continue;
                const Shape sq = Shape::RoundedRect(Rect::Around(p, half, half), half * 0.25f)
                                     .Rotated(p, turned ? 45.0f : 0.0f);
                if (roll < 0.55f)
                    c.FillWrapped(sq, white, 0.08f);
                else
                    c.FillWrapped(sq.Outline(0.01f), white, 0.18f);
            }
        }
        // Two thin horizontal rules.
        c.FillWrapped(Shape::Box({0, 0.3f, 1, 0.306f}), white, 0.1f);
        c.FillWrapped(Shape::Box({0, 0.78f, 1, 0.784f}), white, 0.08f);
    }
    return c.ToImage();
}

}  // namespace cadence::art
