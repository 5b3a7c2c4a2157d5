// The later skins of the pack: square faces 8 to 11 and aircraft 6 and 7, in the style of the
// first ones (flat fills, ink outlines, one gloss).
#include "art/skin_designs.h"

#include "art/draw_util.h"

namespace cadence::art::detail {

namespace {

// The other drawing files hold their own constant with this same value; change them together or
// the outlines stop matching.
const Color kInk = Color::Hex(0x17131f);

}  // namespace

// Runs between the body fill and the final outline of SquareSkin, so it adds only the face. The
// body shape is passed in for clipping details that would otherwise run past the rounded edge.
void DrawLaterSquareFace(Canvas& c, int index, const SkinColors& col, const Shape& body, float o) {
    const float thin = o * 0.6f;
    switch (index) {
        case 8: {  // ninja: a red headband with trailing knot ends and narrow eyes
            // The box spans the full block width; intersecting it with the shrunken body trims its
            // ends to the coloured area, inside the outline.
            const Shape band = Shape::Box({0.0f, 0.3f, 1.0f, 0.52f}) & body.Grown(-o * 0.5f);
            c.Fill(band, col.secondary);
            c.Fill(Shape::Box({0.0f, 0.3f, 1.0f, 0.33f}) & body.Grown(-o * 0.5f), col.secondary.Lighter(0.3f));
            for (float x : {0.35f, 0.65f}) {
                // Opposite tilts make the two eyes mirror images of each other.
                const float tilt = x < 0.5f ? 8.0f : -8.0f;
                const Shape eye = Shape::Ellipse({x, 0.41f}, 0.09f, 0.035f).Rotated({x, 0.41f}, tilt);
                FillOutlined(c, eye, Color::Hex(0xfbfbff), kInk, thin);
                c.Fill(Shape::Circle({x, 0.41f}, 0.025f), kInk);
            }
            // The upper end starts at y 0.5, inside the band that ends at 0.52, so the knot
            // appears attached to it.
            c.Fill(Shape::Polygon({{0.78f, 0.5f}, {0.95f, 0.72f}, {0.86f, 0.75f}, {0.72f, 0.52f}}) &
                       body.Grown(-o * 0.5f),
                   col.secondary.Darker(0.15f));
            c.Fill(Shape::Line({0.4f, 0.7f}, {0.6f, 0.7f}, 0.05f), kInk);
            break;
        }
        case 9: {  // cat: ears, a cream muzzle, a pink nose and whiskers
            for (float s : {1.0f, -1.0f}) {
                // The sign s mirrors the ear about x = 0.5: s = 1 puts its upper corners at x 0.14
                // and 0.38, s = -1 at 0.86 and 0.62.
                const float x0 = 0.5f - s * 0.36f, x1 = 0.5f - s * 0.12f;
                const Shape ear = Shape::Polygon({{x0, 0.12f}, {x1, 0.2f}, {x0 + s * 0.02f, 0.36f}});
                FillOutlined(c, ear, col.primary.Darker(0.2f), kInk, thin);
                // The half-size copy shrinks towards a point inside the ear, so it stays within
                // the ear on both sides without its own coordinates.
                c.Fill(ear.Scaled({x0 + s * 0.04f, 0.22f}, 0.5f), Color::Hex(0xffb3c7));
            }
            FillOutlined(c, Shape::Ellipse({0.5f, 0.66f}, 0.2f, 0.13f), col.secondary, kInk, thin);
            for (float x : {0.35f, 0.65f}) {
                FillOutlined(c, Shape::Ellipse({x, 0.45f}, 0.06f, 0.075f), Color::Hex(0x9be36b), kInk, thin);
                c.Fill(Shape::Ellipse({x, 0.45f}, 0.018f, 0.06f), kInk);
            }
            c.Fill(Shape::Polygon({{0.45f, 0.58f}, {0.55f, 0.58f}, {0.5f, 0.64f}}), Color::Hex(0xff7aa2));
            // The centres are 0.08 apart and the radius is 0.04, so the two arcs meet at x = 0.5,
            // just below the tip of the nose.
            c.Fill(Shape::Arc({0.46f, 0.66f}, 0.04f, 0, 180, 0.02f), kInk);
            c.Fill(Shape::Arc({0.54f, 0.66f}, 0.04f, 0, 180, 0.02f), kInk);
            // The outer ends use 1.5 times dy, so the whiskers fan out: the pair is 0.06 apart at
            // the muzzle (0.62 and 0.68) and 0.09 apart at the outer ends (0.59 and 0.68).
            for (float dy : {-0.02f, 0.04f}) {
                c.Fill(Shape::Line({0.08f, 0.62f + dy * 1.5f}, {0.3f, 0.64f + dy}, 0.018f), kInk);
                c.Fill(Shape::Line({0.92f, 0.62f + dy * 1.5f}, {0.7f, 0.64f + dy}, 0.018f), kInk);
            }
            break;
        }
        case 10: {  // frost: a snowflake over an icy panel
            const Shape panel = Shape::RoundedRect({0.15f, 0.15f, 0.85f, 0.85f}, 0.1f);
            FillOutlined(c, panel, Paint::Linear({0, 0.15f}, col.secondary.Lighter(0.25f), {0, 0.85f}, col.secondary),
                         kInk, thin);
            const Vec2 centre{0.5f, 0.5f};
            // An arm crosses the whole flake, so six turns of 30 degrees give twelve tips. A twig
            // sits at one end only and needs a full circle, hence the doubled angle: k = 1 turns
            // the arm by 30 and the twig by 60. The twigs therefore land on every second tip.
            for (int k = 0; k < 6; ++k) {
                const float deg = 30.0f * static_cast<float>(k);
                const Shape arm = Shape::Line({0.5f, 0.24f}, {0.5f, 0.76f}, 0.04f).Rotated(centre, deg);
                // The V starts on the arm at y 0.32 and opens outwards to y 0.25, close to the
                // arm's end at 0.24.
                const Shape twig = (Shape::Line({0.5f, 0.32f}, {0.43f, 0.25f}, 0.03f) |
                                    Shape::Line({0.5f, 0.32f}, {0.57f, 0.25f}, 0.03f))
                                       .Rotated(centre, deg * 2.0f);
                c.Fill(arm, Color::Hex(0xf4fbff));
                c.Fill(twig, Color::Hex(0xf4fbff));
            }
            // Painted after the loop to cover the point where the arms cross.
            c.Fill(Shape::Circle(centre, 0.06f), Color::Hex(0xffffff));
            c.Fill(Shape::Circle(centre, 0.03f), col.secondary.Darker(0.2f));
            break;
        }
        case 11: {  // storm: a lightning bolt between two angry brows
            const Shape bolt = Shape::Polygon({{0.58f, 0.12f},
                                               {0.3f, 0.54f},
                                               {0.48f, 0.54f},
                                               {0.4f, 0.88f},
                                               {0.72f, 0.42f},
                                               {0.54f, 0.42f},
                                               {0.64f, 0.12f}});
            FillOutlined(c, bolt, Paint::Linear({0, 0.12f}, Color::Hex(0xfff6a8), {0, 0.88f}, Color::Hex(0xffc93c)),
                         kInk, thin);
            for (float x : {0.22f, 0.78f}) {
                // Here s points from the eye towards the middle of the face. For the left eye the
                // brow falls from (0.12, 0.3) to (0.3, 0.37), its lower end inwards, which makes
                // the scowl; the pupil moves 0.015 the same way.
                const float s = x < 0.5f ? 1.0f : -1.0f;
                c.Fill(Shape::Line({x - s * 0.1f, 0.3f}, {x + s * 0.08f, 0.37f}, 0.05f), col.secondary);
                FillOutlined(c, Shape::Circle({x, 0.47f}, 0.055f), Color::Hex(0xfbfbff), kInk, thin);
                c.Fill(Shape::Circle({x + s * 0.015f, 0.48f}, 0.025f), kInk);
            }
            break;
        }
        // An index without a case leaves the plain body that SquareSkin has already painted.
        default:
            break;
    }
}

// Called from the default case of DrawAircraft. Nothing is painted beforehand, so these cases draw
// the whole craft, and their order decides which part hides which.
void DrawLaterAircraft(Canvas& c, int index, const SkinColors& col, float o) {
    const float h = 0.625f, yc = h * 0.5f;
    // Both paints use the same numbers as those in DrawAircraft, so the later craft are shaded
    // like the earlier ones; keep the two places in step.
    const Paint hull = TopLit(col.primary, 0.1f, 0.55f, 0.28f, 0.12f);
    const Paint second = TopLit(col.secondary, 0.05f, 0.6f, 0.2f, 0.1f);
    switch (index) {
        case 6: {  // saucer: a glass dome on a wide disc with running lights
            // Cutting the ellipse at y 0.3 gives the dome a flat base. The disc's upper edge lies
            // above that line across the dome's width, so the disc has to be painted afterwards to
            // hide the cut.
            const Shape dome = Shape::Ellipse({0.55f, 0.27f}, 0.2f, 0.16f) - Shape::Box({0, 0.3f, 1, 1});
            FillOutlined(c, dome,
                         Paint::Linear({0, 0.11f}, Color{1, 1, 1, 1}, {0, 0.3f}, Color::Hex(0xbff4ff)), kInk, o);
            c.Fill(Shape::Line({0.45f, 0.19f}, {0.52f, 0.15f}, 0.03f), Color{1, 1, 1, 0.9f});
            const Shape disc = Shape::Ellipse({0.52f, 0.36f}, 0.44f, 0.11f);
            FillOutlined(c, disc, hull, kInk, o);
            c.Fill(Shape::Box({0.08f, 0.38f, 0.96f, 0.41f}) & disc.Grown(-o * 0.5f), col.secondary.Darker(0.25f));
            // The lights reach down to y 0.383 and overlap the dark band starting at 0.38, so they
            // come after it.
            for (float x : {0.25f, 0.42f, 0.6f, 0.78f})
                FillOutlined(c, Shape::Circle({x, 0.355f}, 0.028f), Color::Hex(0xffd23f), kInk, o * 0.5f);
            const Shape beam = Shape::Polygon({{0.4f, 0.46f}, {0.64f, 0.46f}, {0.7f, 0.6f}, {0.34f, 0.6f}});
            // Takes the secondary colour but replaces its alpha with 0.35, which leaves the beam
            // see-through.
            c.Fill(beam, Color{col.secondary.r, col.secondary.g, col.secondary.b, 0.35f});
            break;
        }
        case 7: {  // biplane: two stacked wings with struts and a propeller
            const Shape top = Shape::RoundedRect({0.3f, 0.08f, 0.72f, 0.16f}, 0.03f);
            const Shape bottom = Shape::RoundedRect({0.28f, 0.46f, 0.7f, 0.54f}, 0.03f);
            // The struts come first: their ends at y 0.14 and 0.48 lie 0.02 inside the wings,
            // which then cover them, and the fuselage hides their middle.
            for (float x : {0.36f, 0.64f}) c.Fill(Shape::Line({x, 0.14f}, {x - 0.02f, 0.48f}, 0.025f), kInk);
            FillOutlined(c, top, second, kInk, o);
            const Shape tail = Shape::Polygon({{0.05f, 0.14f}, {0.2f, 0.26f}, {0.22f, 0.36f}, {0.06f, 0.34f}});
            FillOutlined(c, tail, second, kInk, o);
            const Shape body = Shape::RoundedRect({0.08f, 0.24f, 0.86f, 0.42f}, 0.09f);
            FillOutlined(c, body, hull, kInk, o);
            c.Fill(Shape::Box({0.5f, 0.24f, 0.56f, 0.42f}) & body.Grown(-o * 0.5f), col.secondary);
            FillOutlined(c, bottom, second, kInk, o);
            FillOutlined(c, Shape::Circle({0.66f, 0.29f}, 0.05f), Color::Hex(0xbff4ff), kInk, o * 0.6f);
            FillOutlined(c, Shape::RoundedRect({0.86f, 0.27f, 0.92f, 0.39f}, 0.02f), Color::Hex(0x4a4560), kInk,
                         o * 0.6f);
            // The propeller comes last so that it passes in front of the nose block, whose right
            // edge at 0.92 it overlaps.
            FillOutlined(c, Shape::Ellipse({0.93f, yc + 0.02f - 0.02f}, 0.025f, 0.22f), Color::Hex(0xe6e9f2),
                         kInk, o * 0.6f);
            (void)h;
            break;
        }
        default:
            break;
    }
}

}  // namespace cadence::art::detail
