/*
 * Renders the square and aircraft skins by index, taking their colours from one shared table.
 * SquareSkin and AircraftSkin validate size and index, set up a canvas on which one unit is the
 * image's width, and pass it to DrawSquareFace or DrawAircraft. Those draw the earlier skins
 * themselves and forward other indices to the functions in skin_designs. Positions and outline
 * widths are fractions of the width, so a design keeps its proportions at different sizes. The
 * table is built on first use and then only read.
 */
#include <array>
#include <stdexcept>

#include "art/draw_util.h"
#include "art/skin_designs.h"

namespace cadence::art {

using detail::FillOutlined;
using detail::TopLit;

namespace {

// Square skin i and aircraft skin i share these pairs, so a player's ship matches their square.
const std::array<SkinColors, kSquareSkinCount>& Pairs() {
    // The position in this table is the skin index and has to match the case numbers in the
    // drawing switches. Raising kSquareSkinCount without adding a row still compiles, because
    // std::array fills the missing entries with defaults.
    static const std::array<SkinColors, kSquareSkinCount> pairs = {{
        {Color::Hex(0xffd23f), Color::Hex(0x3fd0ff)},  // sunny
        {Color::Hex(0xff8a3d), Color::Hex(0x2b1e4f)},  // visor
        {Color::Hex(0x4be37a), Color::Hex(0x178a66)},  // stripes
        {Color::Hex(0xff4fb1), Color::Hex(0xffe0f1)},  // checker
        {Color::Hex(0x3fe0d0), Color::Hex(0x2a2f7a)},  // diamond
        {Color::Hex(0xe83a3a), Color::Hex(0xe6e9f2)},  // robot
        {Color::Hex(0x4d7cff), Color::Hex(0xffffff)},  // target
        {Color::Hex(0x9b5cff), Color::Hex(0xc6ff4d)},  // cyclops
        {Color::Hex(0x5f6d94), Color::Hex(0xffc23c)},  // ninja
        {Color::Hex(0xa8764f), Color::Hex(0xfff0d9)},  // cat
        {Color::Hex(0xd8eeff), Color::Hex(0x4a86e8)},  // frost
        {Color::Hex(0xb8f03c), Color::Hex(0x27331a)},  // storm
    }};
    return pairs;
}

const Color kInk = Color::Hex(0x17131f);
const Color kGlass = Color::Hex(0xbff4ff);
const Color kCyanEye = Color::Hex(0x3fd0ff);

// The unit square shrunk by d on each side: Inset(0.2) runs from 0.2 to 0.8. It needs d below 0.5,
// or the edges would cross.
Rect Inset(float d) {
    return {d, d, 1 - d, 1 - d};
}

// Takes full width and height, halved here because Rect::Around wants half extents. The glint
// scales with the eye: centre (0.37, 0.44) and size 0.1 by 0.15 give a glint at (0.388, 0.407)
// with radius 0.02.
void EyeDot(Canvas& c, Vec2 centre, float w, float h) {
    c.Fill(Shape::RoundedRect(Rect::Around(centre, w / 2, h / 2), std::min(w, h) * 0.4f), kInk);
    c.Fill(Shape::Circle({centre.x + w * 0.18f, centre.y - h * 0.22f}, w * 0.2f), Color{1, 1, 1, 0.9f});
}

// Paints only what lies on top of the body; SquareSkin has filled the body before and strokes its
// outline after. Inner outlines are 60% of the outer width, so the block's own edge stays
// dominant.
void DrawSquareFace(Canvas& c, int index, const SkinColors& col, const Shape& body, float o) {
    const float thin = o * 0.6f;
    switch (index) {
        case 0: {  // inner panel with a friendly face
            const Shape panel = Shape::RoundedRect(Inset(0.2f), 0.08f);
            FillOutlined(c, panel, TopLit(col.secondary, 0.2f, 0.8f), kInk, thin);
            EyeDot(c, {0.37f, 0.44f}, 0.1f, 0.15f);
            EyeDot(c, {0.63f, 0.44f}, 0.1f, 0.15f);
            c.Fill(Shape::Line({0.38f, 0.64f}, {0.62f, 0.64f}, 0.07f), kInk);
            break;
        }
        case 1: {  // visor band with a glint
            const Shape visor = Shape::RoundedRect({0.14f, 0.27f, 0.86f, 0.53f}, 0.1f);
            FillOutlined(c, visor,
                         Paint::Linear({0, 0.27f}, col.secondary.Lighter(0.15f), {0, 0.53f}, col.secondary),
                         kInk, thin);
            // The glints follow the visor's fill because they lie on it; painted earlier they
            // would be covered.
            c.Fill(Shape::Line({0.27f, 0.36f}, {0.5f, 0.36f}, 0.055f), kCyanEye);
            c.Fill(Shape::Circle({0.6f, 0.36f}, 0.028f), kCyanEye);
            FillOutlined(c, Shape::RoundedRect({0.32f, 0.66f, 0.68f, 0.76f}, 0.04f), col.primary.Darker(0.3f),
                         kInk, thin);
            break;
        }
        case 2: {  // diagonal stripes around a small window
            // The boxes are shifted sideways first and then turned about the block's centre, so
            // the 0.26 spacing holds across the stripes. Each is 0.13 wide, which makes stripes
            // and gaps equal. The half length of 0.9 exceeds the block's half diagonal of about
            // 0.71, so no stripe end shows.
            for (int k = -3; k <= 3; ++k) {
                const float off = static_cast<float>(k) * 0.26f;
                const Shape stripe =
                    Shape::Box(Rect::Around({0.5f + off, 0.5f}, 0.065f, 0.9f)).Rotated({0.5f, 0.5f}, 45);
                // Clipped to the coloured part of the body, as the turned boxes reach far outside
                // the block.
                c.Fill(stripe & body.Grown(-o * 0.5f), col.secondary);
            }
            const Shape window = Shape::RoundedRect(Inset(0.32f), 0.06f);
            FillOutlined(c, window, TopLit(col.primary, 0.32f, 0.68f, 0.35f), kInk, thin);
            EyeDot(c, {0.42f, 0.5f}, 0.07f, 0.11f);
            EyeDot(c, {0.58f, 0.5f}, 0.07f, 0.11f);
            break;
        }
        case 3: {  // checker board inside a frame
            const Shape inner = Shape::RoundedRect(Inset(0.17f), 0.06f);
            const Color a = col.secondary, b = col.primary.Darker(0.05f);
            // The colours are captured by value, so the function does not depend on these locals
            // staying alive.
            const Paint checker(Paint::ColorFn([a, b](Vec2 p) {
                // The frame's inside runs from 0.17 to 0.83, exactly four cells of 0.165. Rounding
                // down matters left of 0.17, where a plain cast would give 0 instead of -1 and
                // widen the first cell. The point (0.2, 0.4) lies in cell 0, 1; the odd sum
                // selects b.
                const int ix = static_cast<int>(std::floor((p.x - 0.17f) / 0.165f));
                const int iy = static_cast<int>(std::floor((p.y - 0.17f) / 0.165f));
                return ((ix + iy) & 1) ? b : a;
            }));
            FillOutlined(c, inner, checker, kInk, thin);
            break;
        }
        case 4: {  // diamond with corner studs
            const Shape diamond =
                Shape::Polygon({{0.5f, 0.19f}, {0.81f, 0.5f}, {0.5f, 0.81f}, {0.19f, 0.5f}});
            FillOutlined(c, diamond, TopLit(col.secondary, 0.19f, 0.81f, 0.25f), kInk, thin);
            const Shape core = Shape::Polygon({{0.5f, 0.37f}, {0.63f, 0.5f}, {0.5f, 0.63f}, {0.37f, 0.5f}});
            c.Fill(core, col.primary.Lighter(0.55f));
            for (Vec2 stud : {Vec2{0.2f, 0.2f}, Vec2{0.8f, 0.2f}, Vec2{0.2f, 0.8f}, Vec2{0.8f, 0.8f}})
                c.Fill(Shape::Circle(stud, 0.045f), col.secondary);
            break;
        }
        case 5: {  // robot face plate with a grille
            const Shape plate = Shape::RoundedRect({0.16f, 0.18f, 0.84f, 0.82f}, 0.08f);
            FillOutlined(c, plate, TopLit(col.secondary, 0.18f, 0.82f, 0.3f, 0.1f), kInk, thin);
            for (float x : {0.36f, 0.64f}) {
                FillOutlined(c, Shape::RoundedRect(Rect::Around({x, 0.39f}, 0.08f, 0.08f), 0.02f), kCyanEye,
                             kInk, thin);
                // The offset is the same for both eyes, not mirrored, so the light seems to come
                // from one side.
                c.Fill(Shape::Box(Rect::Around({x + 0.025f, 0.365f}, 0.02f, 0.02f)), Color{1, 1, 1, 0.9f});
            }
            c.Fill(Shape::RoundedRect({0.3f, 0.58f, 0.7f, 0.71f}, 0.03f), kInk);
            // The bars are centred in the slot at y 0.645 and stop 0.025 short of its upper and
            // lower edges, so dark ink frames them.
            for (float x : {0.4f, 0.5f, 0.6f})
                c.Fill(Shape::Box(Rect::Around({x, 0.645f}, 0.02f, 0.04f)), col.secondary.Darker(0.1f));
            break;
        }
        case 6: {  // concentric squares
            // Largest square first: each later one covers the middle of the one before and leaves
            // a ring of it showing.
            FillOutlined(c, Shape::RoundedRect(Inset(0.17f), 0.08f), col.secondary, kInk, thin);
            FillOutlined(c, Shape::RoundedRect(Inset(0.27f), 0.06f), TopLit(col.primary, 0.27f, 0.73f), kInk,
                         thin);
            FillOutlined(c, Shape::RoundedRect(Inset(0.37f), 0.04f), col.secondary, kInk, thin);
            c.Fill(Shape::RoundedRect(Inset(0.45f), 0.02f), kInk);
            break;
        }
        case 7: {  // one big eye and a grin
            FillOutlined(c, Shape::Circle({0.5f, 0.42f}, 0.22f), Color::Hex(0xfbfbff), kInk, thin);
            c.Fill(Shape::Circle({0.5f, 0.44f}, 0.12f), col.secondary.Darker(0.1f));
            c.Fill(Shape::Circle({0.5f, 0.44f}, 0.06f), kInk);
            c.Fill(Shape::Circle({0.55f, 0.39f}, 0.03f), Color{1, 1, 1, 0.95f});
            const Shape grin = Shape::Arc({0.5f, 0.56f}, 0.16f, 35, 110, 0.06f);
            // The outline is made by hand: the arc grown by half of thin in ink, then the arc
            // shrunk by the same amount in colour. That leaves an ink edge as wide as thin, and
            // the colour disappears if thin reaches the arc's own width of 0.06.
            c.Fill(grin.Grown(thin * 0.5f), kInk);
            c.Fill(grin.Grown(-thin * 0.5f), col.secondary);
            break;
        }
        // Later faces also need the body, for clipping, and receive the full outline width, from
        // which they work out their own thinner one.
        default:
            detail::DrawLaterSquareFace(c, index, col, body, o);
            break;
    }
}

}  // namespace

SkinColors SkinColorPair(int index) {
    // The array's index operator does no checking, so a bad index has to be stopped here.
    if (index < 0 || index >= kSquareSkinCount)
        throw std::out_of_range("SkinColorPair: no skin " + std::to_string(index));
    return Pairs()[index];
}

// The layers depend on their order: ink base, coloured body, face, gloss, then the outline. The
// size is checked before the index, so when both are wrong the size error is the one reported.
Image SquareSkin(int index, int sizePx) {
    detail::CheckSize(sizePx, "SquareSkin");
    if (index < 0 || index >= kSquareSkinCount)
        throw std::out_of_range("SquareSkin: no skin " + std::to_string(index));
    Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const SkinColors& col = Pairs()[index];
    const float o = detail::OutlineWidth(c);
    // Moving the body in by half the outline width leaves room for the outer half of the stroke.
    // With o at 0.06, say, the body runs from 0.03 to 0.97 and its outline just reaches the image
    // edge.
    const Shape body = Shape::RoundedRect(Inset(o * 0.5f), 0.12f);
    c.Fill(body, kInk);
    // Shrunk by half the outline so that colour stays off the outer rim, where only ink should
    // show.
    c.Fill(body.Grown(-o * 0.5f), TopLit(col.primary, 0, 1));
    DrawSquareFace(c, index, col, body, o);
    // Gloss along the top left: the flat style's only highlight.
    c.Fill(Shape::Line({o + 0.1f, o + 0.07f}, {o + 0.3f, o + 0.07f}, 0.045f), Color{1, 1, 1, 0.45f});
    // Stroked last, so the rim stays unbroken even where a face has painted up to it.
    c.Stroke(body, o, kInk);
    return c.ToImage();
}

// Uses the same factor as the drawing code's height, and AircraftSkin sizes its canvas with it, so
// layout code can learn the height without drawing. A width of 64 corresponds to a height of 40.
int AircraftHeightPx(int sizePx) {
    detail::CheckSize(sizePx, "AircraftSkin");
    return detail::ScaledPx(sizePx, 0.625f);
}

namespace {

// The gradient and the glint are derived from the centre and radii, so one function serves long
// canopies and round portholes. The glint sits in the upper part, left of centre.
void Cockpit(Canvas& c, Vec2 centre, float rx, float ry, float o) {
    FillOutlined(c, Shape::Ellipse(centre, rx, ry),
                 Paint::Linear({0, centre.y - ry}, Color{1, 1, 1, 1}, {0, centre.y + ry}, kGlass), kInk, o);
    c.Fill(Shape::Line({centre.x - rx * 0.4f, centre.y - ry * 0.35f},
                       {centre.x + rx * 0.1f, centre.y - ry * 0.45f}, ry * 0.35f),
           Color{1, 1, 1, 0.9f});
}

// x is the rear edge and the length is fixed at 0.1; only the height varies. Call it before
// painting the hull, which overlaps its front end, while the bright strip at the rear stays
// visible.
void Nozzle(Canvas& c, float x, float yc, float halfH, float o) {
    FillOutlined(c, Shape::RoundedRect({x, yc - halfH, x + 0.1f, yc + halfH}, 0.02f), Color::Hex(0x4a4560),
                 kInk, o);
    c.Fill(Shape::Box({x + 0.005f, yc - halfH * 0.45f, x + 0.03f, yc + halfH * 0.45f}), Color::Hex(0xffb03a));
}

// Draws the complete craft, nose to the right, on an empty canvas. Parts go from back to front, so
// moving a call changes what hides what, not just the order of work.
void DrawAircraft(Canvas& c, int index, const SkinColors& col, float o) {
    // One unit is the image's width, so the canvas is only 0.625 high and its middle lies at y
    // 0.3125.
    const float h = 0.625f, yc = h * 0.5f;
    const Paint hull = TopLit(col.primary, 0.1f, 0.55f, 0.28f, 0.12f);
    const Paint second = TopLit(col.secondary, 0.05f, 0.6f, 0.2f, 0.1f);
    switch (index) {
        case 0: {  // dart
            Nozzle(c, 0.04f, yc, 0.09f, o);
            const Shape fin =
                Shape::Polygon({{0.36f, 0.24f}, {0.16f, 0.05f}, {0.08f, 0.05f}, {0.16f, 0.26f}});
            FillOutlined(c, fin, second, kInk, o);
            const Shape body =
                Shape::Polygon({{0.97f, 0.34f}, {0.6f, 0.17f}, {0.14f, 0.2f}, {0.12f, 0.47f}, {0.6f, 0.5f}});
            FillOutlined(c, body, hull, kInk, o);
            // The near wing follows the body and overlaps it, while the fin above went first and
            // has its root hidden; that gives the dart its depth.
            const Shape wing = Shape::Polygon({{0.58f, 0.4f}, {0.3f, 0.59f}, {0.16f, 0.59f}, {0.28f, 0.4f}});
            FillOutlined(c, wing, second, kInk, o);
            Cockpit(c, {0.62f, 0.29f}, 0.12f, 0.065f, o * 0.7f);
            break;
        }
        case 1: {  // rocket with fins
            Nozzle(c, 0.05f, yc, 0.08f, o);
            const Shape finTop =
                Shape::Polygon({{0.18f, 0.24f}, {0.38f, 0.24f}, {0.22f, 0.05f}, {0.1f, 0.05f}});
            FillOutlined(c, finTop, second, kInk, o);
            // Mirroring about the middle line moves the fin's tip from y 0.05 to 0.575. Both roots
            // end up under the body painted next.
            FillOutlined(c, finTop.MirroredY(yc), second, kInk, o);
            // The nose overlaps the tube between x 0.74 and 0.8, and joining them into one shape
            // keeps an outline from being drawn across the seam.
            const Shape body = Shape::RoundedRect({0.14f, 0.19f, 0.8f, 0.435f}, 0.1f) |
                               Shape::Polygon({{0.74f, 0.19f}, {0.97f, yc}, {0.74f, 0.435f}});
            FillOutlined(c, body, hull, kInk, o);
            // The box is taller than the rocket on purpose; the intersection cuts the stripe to
            // the hull and keeps it off the outline.
            c.Fill(Shape::Box({0.38f, 0.15f, 0.45f, 0.5f}) & body.Grown(-o * 0.5f), col.secondary);
            Cockpit(c, {0.62f, yc}, 0.075f, 0.075f, o * 0.7f);
            break;
        }
        case 2: {  // jet with a tail fin and a swept wing
            Nozzle(c, 0.03f, 0.345f, 0.07f, o);
            const Shape tail =
                Shape::Polygon({{0.12f, 0.28f}, {0.34f, 0.28f}, {0.18f, 0.05f}, {0.07f, 0.05f}});
            FillOutlined(c, tail, second, kInk, o);
            // Here the cockpit precedes the body, unlike on the dart and the rocket. The ellipse
            // spans y 0.195 to 0.345 and the body begins at 0.26, so only its upper part shows, as
            // a canopy.
            Cockpit(c, {0.66f, 0.27f}, 0.12f, 0.075f, o * 0.7f);
            const Shape body = Shape::RoundedRect({0.1f, 0.26f, 0.82f, 0.43f}, 0.085f) |
                               Shape::Polygon({{0.78f, 0.26f}, {0.98f, 0.37f}, {0.78f, 0.43f}});
            FillOutlined(c, body, hull, kInk, o);
            const Shape wing = Shape::Polygon({{0.6f, 0.37f}, {0.3f, 0.59f}, {0.18f, 0.59f}, {0.32f, 0.37f}});
            FillOutlined(c, wing, second, kInk, o);
            break;
        }
        case 3: {  // manta: one wide delta wing
            // The lower points are written as h minus the upper ones, which keeps the wing
            // symmetric about yc: 0.05 pairs with 0.575 and 0.14 with 0.485.
            const Shape wing = Shape::Polygon({{0.98f, yc},
                                               {0.5f, 0.14f},
                                               {0.07f, 0.05f},
                                               {0.22f, yc},
                                               {0.07f, h - 0.05f},
                                               {0.5f, h - 0.14f}});
            FillOutlined(c, wing, hull, kInk, o);
            const Shape spine =
                Shape::Polygon({{0.9f, yc}, {0.5f, yc - 0.07f}, {0.26f, yc}, {0.5f, yc + 0.07f}});
            c.Fill(spine, second);
            c.Fill(Shape::Line({0.18f, 0.12f}, {0.45f, 0.2f}, 0.03f), Color{1, 1, 1, 0.5f});
            Cockpit(c, {0.64f, yc}, 0.1f, 0.06f, o * 0.7f);
            break;
        }
        case 4: {  // a small square riding a hull, like the square in flight
            // Drawn before the hull, whose top at y 0.33 covers the square's lowest 0.02, so it
            // appears to sit inside.
            const Shape cube = Shape::RoundedRect({0.3f, 0.05f, 0.6f, 0.35f}, 0.05f);
            FillOutlined(c, cube, TopLit(col.primary, 0.05f, 0.35f), kInk, o);
            c.Fill(Shape::Polygon({{0.45f, 0.1f}, {0.55f, 0.2f}, {0.45f, 0.3f}, {0.35f, 0.2f}}),
                   col.secondary);
            Nozzle(c, 0.02f, 0.45f, 0.07f, o);
            const Shape body = Shape::Polygon(
                {{0.06f, 0.33f}, {0.86f, 0.33f}, {0.98f, 0.43f}, {0.84f, 0.58f}, {0.14f, 0.58f}});
            FillOutlined(c, body, second, kInk, o);
            c.Fill(Shape::Box({0.1f, 0.42f, 0.95f, 0.47f}) & body.Grown(-o * 0.5f), col.primary);
            break;
        }
        case 5: {  // blocky bomber with a face plate
            Nozzle(c, 0.02f, yc, 0.1f, o);
            const Shape stub = Shape::Polygon({{0.5f, 0.42f}, {0.3f, 0.6f}, {0.2f, 0.6f}, {0.3f, 0.42f}});
            FillOutlined(c, stub, second, kInk, o);
            FillOutlined(c, stub.MirroredY(yc), second, kInk, o);
            const Shape body = Shape::RoundedRect({0.1f, 0.17f, 0.84f, 0.455f}, 0.06f);
            FillOutlined(c, body, hull, kInk, o);
            // Kept apart from the body, unlike the rocket's nose, because it has its own colour
            // and an outline where the two meet.
            const Shape nose = Shape::Polygon({{0.8f, 0.19f}, {0.97f, yc}, {0.8f, 0.435f}});
            FillOutlined(c, nose, second, kInk, o);
            for (float x : {0.52f, 0.68f})
                FillOutlined(c, Shape::RoundedRect(Rect::Around({x, 0.27f}, 0.05f, 0.04f), 0.015f), kCyanEye,
                             kInk, o * 0.6f);
            c.Fill(Shape::RoundedRect({0.2f, 0.36f, 0.74f, 0.4f}, 0.02f), col.primary.Darker(0.35f));
            break;
        }
        default:
            detail::DrawLaterAircraft(c, index, col, o);
            break;
    }
}

}  // namespace

Image AircraftSkin(int index, int sizePx) {
    detail::CheckSize(sizePx, "AircraftSkin");
    // Aircraft have their own count but read the same colour table, so kAircraftSkinCount must not
    // exceed kSquareSkinCount.
    if (index < 0 || index >= kAircraftSkinCount)
        throw std::out_of_range("AircraftSkin: no skin " + std::to_string(index));
    // The scale is the width for both axes, so shapes are not squashed by the lower height.
    Canvas c(sizePx, AircraftHeightPx(sizePx), static_cast<float>(sizePx));
    DrawAircraft(c, index, Pairs()[index], detail::OutlineWidth(c, 0.045f));
    return c.ToImage();
}

}  // namespace cadence::art
