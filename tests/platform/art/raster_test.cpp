/*
 * Checks the software canvas by drawing simple shapes and reading single pixels back. A shape is a
 * signed distance, negative inside; the canvas turns it into coverage per pixel and composites the
 * paint over what is there, and ToImage gives straight 8-bit alpha. Pixel (x, y) spans x to x + 1,
 * so its centre is at x + 0.5, which matters for the expected values. A table runs many shapes and
 * combinations through the same fill, with points that must be fully covered and points that must
 * stay empty.
 */
#include <gtest/gtest.h>

#include "platform/art/raster.h"
#include "tests/support/image_stats.h"

namespace cadence::art {
namespace {

using testing::ChannelDistance;

const Color kRed{1, 0, 0, 1};

TEST(Canvas, FilledBoxCoversItsPixelsAndAntiAliasesAHalfCoveredEdge) {
    Canvas c(10, 10);
    c.Fill(Shape::Box({2.5f, 2, 8, 8}), kRed);  // left edge through the middle of column 2
    const Image img = c.ToImage();
    EXPECT_EQ(img.At(5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(img.At(9, 9).a, 0);
    EXPECT_EQ(img.At(1, 5).a, 0);
    // Column 2 spans 2 to 3 and the box starts at 2.5, so half of 255 is expected; the right edge
    // at 8 leaves column 8 empty.
    EXPECT_NEAR(img.At(2, 5).a, 128, 1);
    EXPECT_EQ(img.At(7, 5).a, 255);
    EXPECT_EQ(img.At(8, 5).a, 0);
}

TEST(Canvas, StraightAlphaOutputKeepsFullColourUnderPartialCoverage) {
    Canvas c(4, 4);
    c.Fill(Shape::Box({0, 0, 4, 4}), Color{1, 0.5f, 0, 0.5f});
    const Rgba p = c.ToImage().At(1, 1);
    // Colour is not scaled by alpha in the output; premultiplied red would read 128 here.
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_NEAR(p.a, 128, 1);
}

TEST(Canvas, SourceOverCompositesInOrder) {
    Canvas c(4, 4);
    c.Fill(Shape::Box({0, 0, 4, 4}), kRed);
    c.Fill(Shape::Box({0, 0, 4, 4}), Color{0, 0, 1, 0.5f});
    const Rgba p = c.ToImage().At(2, 2);
    // Half of the red shows through the blue: 1 * (1 - 0.5) = 0.5, or about 128, while alpha is
    // 0.5 + 1 * 0.5 = 1.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.b, 128, 1);
    EXPECT_EQ(p.a, 255);
}

TEST(Canvas, CircleCoverageFallsAcrossTheEdge) {
    Canvas c(21, 21);
    c.Fill(Shape::Circle({10.5f, 10.5f}, 8), kRed);
    const Image img = c.ToImage();
    EXPECT_EQ(img.At(10, 10).a, 255);
    EXPECT_EQ(img.At(0, 0).a, 0);
    EXPECT_EQ(img.At(20, 20).a, 0);
    // Along a row through the centre alpha never rises as we leave the centre.
    for (int x = 11; x < 21; ++x) EXPECT_LE(img.At(x, 10).a, img.At(x - 1, 10).a) << x;
    // The rim at 10.5 + 8 = 18.5 runs through the middle of pixel 18.
    EXPECT_GT(img.At(18, 10).a, 0);  // the rim pixel is partly covered
    EXPECT_LT(img.At(18, 10).a, 255);
}

TEST(Canvas, UnitsScaleTheWholePicture) {
    // The same picture in units at 10 px a unit equals it drawn in pixels.
    Canvas units(40, 30, 10.0f);
    units.Fill(Shape::RoundedRect({0.5f, 0.5f, 3.5f, 2.5f}, 0.6f), kRed);
    units.Stroke(Shape::Circle({2, 1.5f}, 0.8f), 0.2f, Color{0, 1, 0, 1});
    Canvas pixels(40, 30, 1.0f);
    pixels.Fill(Shape::RoundedRect({5, 5, 35, 25}, 6), kRed);
    pixels.Stroke(Shape::Circle({20, 15}, 8), 2, Color{0, 1, 0, 1});
    const Image a = units.ToImage(), b = pixels.ToImage();
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) worst = std::max(worst, std::abs(a.At(x, y).a - b.At(x, y).a));
    EXPECT_LE(worst, 1);
    EXPECT_FLOAT_EQ(units.Width(), 4.0f);
    EXPECT_FLOAT_EQ(units.Px(5.0f), 0.5f);
}

TEST(Canvas, RejectsBadSizes) {
    EXPECT_THROW(Canvas(0, 5), std::invalid_argument);
    EXPECT_THROW(Canvas(5, 5, 0.0f), std::invalid_argument);
}

// A shape with points to probe on a 32 by 32 canvas. Keep points clear of the edge, since partial
// coverage satisfies neither list.
struct ShapeCase {
    const char* name;
    Shape shape;
    std::vector<Vec2> inside;
    std::vector<Vec2> outside;
};

// The parameter is an index into Cases(); sc.name tells the rows apart in failure messages.
class ShapeTable : public ::testing::TestWithParam<int> {};

// Several rows turn on a detail. The two triangles list the same corners in opposite order, so
// winding must not matter. The concave polygon has its notch at (16, 24). The ring of radius 10
// and width 3 covers 8.5 to 11.5 from the centre. Grown rounds corners: pixel (9, 9) has its
// centre 3.54 from the box corner (12, 12), more than the 3 grown, so it stays empty. Mirroring x
// at 16 moves 2..8 to 24..30.
std::vector<ShapeCase> Cases() {
    const Vec2 m{16, 16};
    return {
        {"ring", Shape::Ring(m, 10, 3), {{26, 16}, {16, 6}}, {{16, 16}, {30, 16}}},
        {"ellipse", Shape::Ellipse(m, 12, 5), {{6, 16}, {16, 12.5f}}, {{16, 8}, {29, 16}}},
        {"rounded rect corner",
         Shape::RoundedRect({4, 4, 28, 28}, 8),
         {{16, 5}, {8, 8}},
         {{4.5f, 4.5f}, {27.5f, 27.5f}}},
        {"triangle clockwise",
         Shape::Polygon({{16, 2}, {30, 30}, {2, 30}}),
         {{16, 20}, {16, 5}},
         {{3, 3}, {29, 10}}},
        {"triangle anticlockwise",
         Shape::Polygon({{16, 2}, {2, 30}, {30, 30}}),
         {{16, 20}, {16, 5}},
         {{3, 3}, {29, 10}}},
        {"concave polygon",
         Shape::Polygon({{2, 2}, {30, 2}, {30, 30}, {16, 12}, {2, 30}}),
         {{4, 20}, {16, 6}},
         {{16, 24}}},
        {"line", Shape::Line({4, 4}, {28, 28}, 4), {{16, 16}, {5, 5}}, {{4, 28}, {28, 4}}},
        {"polyline", Shape::Polyline({{4, 28}, {16, 4}, {28, 28}}, 3), {{16, 5}, {10, 16}}, {{16, 20}}},
        // 90 degrees clockwise from +x: the lower right quarter only.
        {"arc",
         Shape::Arc(m, 10, 0, 90, 3),
         {{16 + 7.07f, 16 + 7.07f}, {26, 17}},
         {{16 - 7.07f, 16 - 7.07f}, {6, 16}}},
        {"star", Shape::Star(m, 14, 6, 5, -90), {{16, 6}, {16, 16}}, {{3, 3}, {16, 29}}},
        {"union", Shape::Circle({8, 16}, 5) | Shape::Circle({24, 16}, 5), {{8, 16}, {24, 16}}, {{16, 16}}},
        {"intersection",
         Shape::Circle({12, 16}, 8) & Shape::Circle({20, 16}, 8),
         {{16, 16}},
         {{6, 16}, {26, 16}}},
        {"subtraction", Shape::Circle(m, 12) - Shape::Circle(m, 5), {{16, 6}}, {{16, 16}}},
        {"grown", Shape::Box({12, 12, 20, 20}).Grown(3), {{10, 16}, {16, 22}}, {{9.2f, 9.2f}}},
        {"inner outline", Shape::Box({4, 4, 28, 28}).InnerOutline(3), {{5.5f, 16}}, {{3, 16}, {16, 16}}},
        {"rotated", Shape::Box({14, 4, 18, 28}).Rotated(m, 90), {{4.5f, 16}, {27.5f, 16}}, {{16, 5}}},
        {"scaled", Shape::Circle(m, 4).Scaled(m, 3), {{16, 5}}, {{16, 3}}},
        {"mirrored", Shape::Box({2, 2, 8, 8}).MirroredX(16).MirroredY(16), {{28, 28}}, {{4, 4}}},
        {"translated", Shape::Circle({4, 4}, 3).Translated({20, 20}), {{24, 24}}, {{4, 4}}},
    };
}

TEST_P(ShapeTable, CoversItsInsideAndNotItsOutside) {
    const ShapeCase sc = Cases()[static_cast<std::size_t>(GetParam())];
    Canvas c(32, 32);
    c.Fill(sc.shape, kRed);
    const Image img = c.ToImage();
    for (Vec2 p : sc.inside)
        EXPECT_EQ(img.At(static_cast<int>(p.x), static_cast<int>(p.y)).a, 255)
            << sc.name << " inside " << p.x << "," << p.y;
    for (Vec2 p : sc.outside)
        EXPECT_EQ(img.At(static_cast<int>(p.x), static_cast<int>(p.y)).a, 0)
            << sc.name << " outside " << p.x << "," << p.y;
}

// The range comes from the table's size, so a new row needs no other change.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTable, ::testing::Range(0, static_cast<int>(Cases().size())));

// The exception comes while the shape is built, before any canvas is involved, so a bad shape
// cannot reach the drawing code.
TEST(Shape, RejectsDegenerateInput) {
    EXPECT_THROW(Shape::Polygon({{0, 0}, {1, 1}}), std::invalid_argument);
    EXPECT_THROW(Shape::Polyline({}, 1), std::invalid_argument);
    EXPECT_THROW(Shape::Star({0, 0}, 2, 1, 1, 0), std::invalid_argument);
    EXPECT_THROW(Shape::Circle({0, 0}, 1).Scaled({0, 0}, 0), std::invalid_argument);
}

TEST(Shape, DistanceIsSignedInUnits) {
    const Shape c = Shape::Circle({0, 0}, 2);
    EXPECT_FLOAT_EQ(c.Distance({5, 0}), 3.0f);
    EXPECT_FLOAT_EQ(c.Distance({0, 0}), -2.0f);
    const Shape tri = Shape::Polygon({{0, 0}, {4, 0}, {0, 4}});
    EXPECT_NEAR(tri.Distance({-1, 1}), 1.0f, 1e-6);
    EXPECT_LT(tri.Distance({1, 1}), 0.0f);
    EXPECT_NEAR(Shape::Ellipse({0, 0}, 4, 2).Distance({4, 0}), 0.0f, 1e-5);
}

TEST(Paint, LinearGradientRunsBetweenItsEndsAndClampsBeyond) {
    const Paint p = Paint::Linear({0, 0}, kRed, {10, 0}, Color{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(p.At({-5, 3}).r, 1.0f);
    EXPECT_FLOAT_EQ(p.At({15, 3}).b, 1.0f);
    // Only the position along the axis counts, so y = 99 changes nothing and x = 5 is halfway.
    EXPECT_FLOAT_EQ(p.At({5, 99}).r, 0.5f);
    const Paint three =
        Paint::Linear({0, 0}, {10, 0}, {{0, kRed}, {0.2f, Color{0, 1, 0, 1}}, {1, Color{0, 0, 1, 1}}});
    EXPECT_FLOAT_EQ(three.At({2, 0}).g, 1.0f);
    // x = 6 is t = 0.6, halfway between the stops at 0.2 and 1, so half the green is left.
    EXPECT_FLOAT_EQ(three.At({6, 0}).g, 0.5f);
    EXPECT_THROW(Paint::Linear({0, 0}, {1, 0}, {}), std::invalid_argument);
    // Stops have to be given in rising order; they are not sorted.
    EXPECT_THROW(Paint::Linear({0, 0}, {1, 0}, {{0.5f, kRed}, {0.2f, kRed}}), std::invalid_argument);
}

TEST(Paint, RadialGradientGoesByDistanceFromTheCentre) {
    const Paint p = Paint::Radial({5, 5}, 4, Color{1, 1, 1, 1}, Color{0, 0, 0, 0});
    EXPECT_FLOAT_EQ(p.At({5, 5}).a, 1.0f);
    // Distance 2 of radius 4 is halfway; beyond the radius the last colour stays.
    EXPECT_FLOAT_EQ(p.At({5, 7}).a, 0.5f);
    EXPECT_FLOAT_EQ(p.At({7, 5}).a, 0.5f);
    EXPECT_FLOAT_EQ(p.At({20, 5}).a, 0.0f);
}

TEST(Canvas, GlowFadesWithDistanceAndStaysUnderTheShape) {
    Canvas c(64, 64);
    const Shape dot = Shape::Circle({32, 32}, 8);
    c.Glow(dot, Color{0, 1, 0, 1}, 12);
    c.Fill(dot, kRed);
    const Image img = c.ToImage();
    EXPECT_EQ(img.At(32, 32), (Rgba{255, 0, 0, 255}));  // the shape covers its glow
    // The dot ends at x = 40 and the glow reaches 12 further, to 52: the probes lie about 3.5, 8.5
    // and 22.5 outside the edge.
    const int near = img.At(43, 32).a, mid = img.At(48, 32).a, far = img.At(62, 32).a;
    EXPECT_GT(near, mid);
    EXPECT_GT(mid, 0);
    EXPECT_EQ(far, 0);
    EXPECT_EQ(img.At(43, 32).g, 255);  // glow colour
    // Round shape, round glow.
    EXPECT_NEAR(img.At(43, 32).a, img.At(32, 43).a, 2);
}

TEST(Canvas, ShadowIsMovedByItsOffset) {
    Canvas c(64, 64);
    c.Shadow(Shape::Circle({32, 32}, 6), Color{0, 0, 0, 1}, 6, {0, 8});
    const Image img = c.ToImage();
    // Rows 46 and 18 lie 14 either side of the unmoved centre, so without the offset they would be
    // nearly equal; moved down by 8, the centre is at row 40.
    EXPECT_GT(img.At(32, 46).a, img.At(32, 18).a + 50);
}

TEST(Canvas, WrappedFillReappearsAcrossTheEdges) {
    Canvas c(20, 20);
    // The parts that leave the canvas come back as copies centred at (-1, -1), (-1, 19) and (19,
    // -1).
    c.FillWrapped(Shape::Circle({19, 19}, 3), kRed);
    const Image img = c.ToImage();
    EXPECT_EQ(img.At(19, 19).a, 255);
    EXPECT_EQ(img.At(0, 0).a, 255);
    EXPECT_EQ(img.At(0, 19).a, 255);
    EXPECT_EQ(img.At(19, 0).a, 255);
    EXPECT_EQ(img.At(10, 10).a, 0);
}

// Alpha stays 0 in these pixels, but texture filtering at the edge then blends with the shape's
// colour and not with black. 0.8 and 0.4 become 204 and 102.
TEST(Canvas, TransparentPixelsNextToAShapeTakeItsColour) {
    Canvas c(12, 12);
    c.Fill(Shape::Box({4, 4, 8, 8}), Color{0, 0.8f, 0.4f, 1});
    const Image img = c.ToImage();
    const Rgba edge = img.At(3, 5), corner = img.At(3, 3), second = img.At(2, 5), far = img.At(0, 0);
    EXPECT_EQ(edge.a, 0);
    EXPECT_EQ(ChannelDistance(edge, {0, 204, 102, 0}), 0);
    EXPECT_EQ(ChannelDistance(corner, {0, 204, 102, 0}), 0);
    EXPECT_EQ(ChannelDistance(second, {0, 204, 102, 0}), 0);  // two rings of bleed
    EXPECT_EQ(far, (Rgba{0, 0, 0, 0}));
}

TEST(Canvas, DrawImageAndTintComposite) {
    Image src(2, 2);
    src.Set(0, 0, {255, 255, 255, 255});
    src.Set(1, 1, {255, 255, 255, 128});
    Canvas c(4, 4);
    c.Clear(Color{0, 0, 0, 1});
    c.DrawImage(src, 2, 2);
    c.DrawImage(src, -1, -1);  // clipped, no crash
    // Multiplies what is already drawn: white turns into (255, 128, 0), black stays black.
    c.Tint(Color{1, 0.5f, 0, 1});
    const Image img = c.ToImage();
    EXPECT_EQ(img.At(2, 2), (Rgba{255, 128, 0, 255}));
    EXPECT_NEAR(img.At(3, 3).r, 128, 1);
    // The clipped copy's half-transparent pixel lands at (0, 0): grey over black, then tinted.
    EXPECT_NEAR(img.At(0, 0).r, 128, 1);
    EXPECT_NEAR(img.At(0, 0).g, 64, 1);
    EXPECT_EQ(img.At(1, 0), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace cadence::art
