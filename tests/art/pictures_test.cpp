/*
 * Draws the game's pictures in memory and checks their pixels, without a window or stored
 * reference images. One table lists every picture with its expected size and coverage, and a
 * parameterised suite runs the same size, transparency, repeatability and error checks over each
 * entry. The remaining tests probe single pictures at chosen pixels, or compare the kinds of a
 * family pairwise by mean colour and by outline. Probe positions are tied to the size drawn, so
 * changing a size means moving its probes as well.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "art/pictures.h"
#include "tests/support/image_stats.h"

namespace cadence::art {
namespace {

using testing::ChannelDistance;
using testing::MaskDifference;
using testing::MeanOpaque;
using testing::ToRgba;

// ---- every picture: size, determinism, bad sizes ----

struct PictureCase {
    // Becomes part of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    std::string name;
    // Draws the picture for a block size in pixels. The block size is not always the width or the
    // height, hence the separate size function.
    std::function<Image(int)> draw;
    std::function<std::pair<int, int>(int)> size;  // expected width, height for a block size
    // Tells the transparency test what to demand: Partial needs at least one fully clear pixel and
    // Full needs every pixel nearly opaque. Soft adds no demand beyond the peak opacity that all
    // pictures must reach.
    enum Coverage {
        Partial,
        Full,
        Soft
    } coverage;  // leaves clear pixels / fills its box / soft edges all round
};
constexpr auto Partial = PictureCase::Partial;
constexpr auto Full = PictureCase::Full;
constexpr auto Soft = PictureCase::Soft;

std::pair<int, int> Square(int s) {
    return {s, s};
}
// Rounds up, so an odd block of 7 gives a height of 4 and a block of 1 still gives one row.
std::pair<int, int> HalfTall(int s) {
    return {s, (s + 1) / 2};
}

// The suite refers to pictures by their index in this list, so the list has to come out the same
// on every call. A new picture added here gets all the general checks. The lambdas capture their
// loop index by value because they run after the loop has ended.
std::vector<PictureCase> AllPictures() {
    std::vector<PictureCase> v;
    for (int i = 0; i < kSquareSkinCount; ++i)
        v.push_back(
            {"SquareSkin" + std::to_string(i), [i](int s) { return SquareSkin(i, s); }, Square, Partial});
    for (int i = 0; i < kAircraftSkinCount; ++i)
        v.push_back({"AircraftSkin" + std::to_string(i), [i](int s) { return AircraftSkin(i, s); },
                     [](int s) {
                         return std::pair{s, AircraftHeightPx(s)};
                     },
                     Partial});
    v.push_back({"Spike", [](int s) { return Spike(s); }, Square, Partial});
    v.push_back({"HalfSpike", [](int s) { return HalfSpike(s); }, HalfTall, Partial});
    for (int k = 0; k < 4; ++k)
        v.push_back({"Pad" + std::to_string(k), [k](int s) { return Pad(static_cast<PadKind>(k), s); },
                     HalfTall, Partial});
    for (int k = 0; k < 3; ++k)
        v.push_back({"Orb" + std::to_string(k), [k](int s) { return Orb(static_cast<OrbKind>(k), s); },
                     Square, Partial});
    for (int k = 0; k < 4; ++k)
        v.push_back({"Portal" + std::to_string(k),
                     [k](int s) { return Portal(static_cast<PortalKind>(k), s); },
                     [](int s) {
                         return std::pair{s, PortalHeightPx(s)};
                     },
                     Partial});
    v.push_back({"RotatorSignLeft", [](int s) { return RotatorSign(true, s); }, Square, Partial});
    v.push_back({"RotatorSignRight", [](int s) { return RotatorSign(false, s); }, Square, Partial});
    v.push_back({"HookTile", [](int s) { return HookTile(s); }, Square, Partial});
    v.push_back({"BlockTile", [](int s) { return BlockTile(s); }, Square, Partial});
    v.push_back(
        {"BlockBorderAll", [](int s) { return BlockBorder(true, true, true, true, s); }, Square, Partial});
    v.push_back({"GroundTile", [](int s) { return GroundTile(s); }, Square, Full});
    // The line has two sizes, both derived here from the block size: 64 gives 256 by 17, and 1
    // gives 4 by 1. A block size of 0 gives a width of 0 and -5 gives -20, so the test for bad
    // sizes works for this entry too.
    v.push_back({"GroundLine", [](int s) { return GroundLine(s * 4, s / 4 + 1); },
                 [](int s) {
                     return std::pair{s * 4, s / 4 + 1};
                 },
                 Partial});
    for (int b = 0; b < kBackgroundCount; ++b)
        v.push_back(
            {"Background" + std::to_string(b), [b](int s) { return Background(b, s); }, Square, Full});
    v.push_back({"ParticleDot", [](int s) { return ParticleDot(s); }, Square, Partial});
    v.push_back({"DustPuff", [](int s) { return DustPuff(s); }, Square, Partial});
    v.push_back({"ExplosionRing", [](int s) { return ExplosionRing(s); }, Square, Partial});
    // Marked Soft and not Partial, so it need not contain a pixel with an alpha of exactly 0.
    v.push_back({"TrailSegment", [](int s) { return TrailSegment(s); }, HalfTall, Soft});
    for (int k = 0; k < kIconCount; ++k)
        v.push_back({"Icon" + std::to_string(k), [k](int s) { return Icon(static_cast<IconKind>(k), s); },
                     Square, Partial});
    v.push_back({"Logo", [](int s) { return Logo(s); },
                 [](int s) {
                     return std::pair{LogoWidthPx(s), s};
                 },
                 Partial});
    return v;
}

// The parameter is an index into AllPictures. Case builds the list again and returns a copy of one
// entry, so no test holds a reference into a list that is gone.
class EveryPicture : public ::testing::TestWithParam<int> {
  protected:
    PictureCase Case() const { return AllPictures()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(EveryPicture, HonoursItsSizeAtSmallOddAndLargeSizes) {
    const PictureCase pc = Case();
    // 1 is the smallest legal size, 7 shows how halves are rounded, and 64 is an ordinary size.
    for (int s : {1, 7, 64}) {
        const Image img = pc.draw(s);
        const auto [w, h] = pc.size(s);
        EXPECT_EQ(img.width, w) << pc.name << " @" << s;
        EXPECT_EQ(img.height, h) << pc.name << " @" << s;
        // Four bytes to a pixel, with no padding at the ends of the rows.
        EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(w) * h * 4) << pc.name;
    }
}

TEST_P(EveryPicture, DrawsSomethingAndLeavesTransparencyWhereItShould) {
    const PictureCase pc = Case();
    const Image img = pc.draw(64);
    // Counts pixels with an alpha of 200 or more, counts fully clear ones and keeps the highest
    // alpha. Pixels in between, such as smoothed edges, fall into neither count.
    int opaque = 0, clear = 0, peak = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const int a = img.At(x, y).a;
            opaque += a >= 200;
            clear += a == 0;
            peak = std::max(peak, a);
        }
    // Applies to all three coverages and catches a picture that comes out empty or too faint to
    // see.
    EXPECT_GE(peak, 160) << pc.name;
    if (pc.coverage == Full) {
        // Here "full" means an alpha of at least 200 at every pixel, not exactly 255.
        EXPECT_EQ(opaque, img.width * img.height) << pc.name;
    }
    if (pc.coverage == Partial) {
        EXPECT_GT(clear, 0) << pc.name;
    }
}

// Two separate draws must match in full, which rules out randomness or state carried over from one
// call to the next.
TEST_P(EveryPicture, IsTheSameBytesEveryTime) {
    const PictureCase pc = Case();
    EXPECT_TRUE(pc.draw(48) == pc.draw(48)) << pc.name;
}

// Both zero and a negative size must be refused with invalid_argument, before any pixel is stored.
TEST_P(EveryPicture, RejectsSizesBelowOnePixel) {
    const PictureCase pc = Case();
    EXPECT_THROW(pc.draw(0), std::invalid_argument) << pc.name;
    EXPECT_THROW(pc.draw(-5), std::invalid_argument) << pc.name;
}

// Range and names both come from AllPictures, so the number of tests follows the list and every
// index is valid.
INSTANTIATE_TEST_SUITE_P(Art, EveryPicture, ::testing::Range(0, static_cast<int>(AllPictures().size())),
                         [](const auto& info) {
                             return AllPictures()[static_cast<std::size_t>(info.param)].name;
                         });

// ---- kinds that must tell apart by colour and by shape ----

// Every pair differs in mean colour and in outline, so colour-blind players can tell them by shape.
void ExpectPairwiseDistinct(const std::vector<Image>& pics, double minColour, double minShape,
                            const char* what) {
    // Visits each unordered pair once. Differences must be strictly greater than the limits, so a
    // colour limit of 0 still rejects two equal mean colours, while a shape limit of 0 skips the
    // shape check altogether.
    for (std::size_t i = 0; i < pics.size(); ++i)
        for (std::size_t j = i + 1; j < pics.size(); ++j) {
            EXPECT_GT(testing::Distance(MeanOpaque(pics[i]), MeanOpaque(pics[j])), minColour)
                << what << " " << i << " vs " << j;
            if (minShape > 0) {
                EXPECT_GT(MaskDifference(pics[i], pics[j]), minShape) << what << " " << i << " vs " << j;
            }
        }
}

TEST(Pictures, PadKindsDifferInColourAndShape) {
    std::vector<Image> pads;
    // The symbols are compared apart from the pads, because the shared base plate would dilute the
    // difference between their outlines.
    std::vector<Image> symbols;
    for (int k = 0; k < 4; ++k) {
        pads.push_back(Pad(static_cast<PadKind>(k), 64));
        // The base plate is shared; the symbol above it tells the kind.
        symbols.push_back(testing::Crop(pads.back(), 0, 0, 64, 22));
    }
    ExpectPairwiseDistinct(pads, 25, 0, "pad");
    // The closest pair is the mirrored up and down arrows; which way each points is tested below.
    ExpectPairwiseDistinct(symbols, 0, 0.2, "pad symbol");
}

TEST(Pictures, OrbKindsDifferInColourAndSymbol) {
    std::vector<Image> orbs;
    for (int k = 0; k < 3; ++k) orbs.push_back(Orb(static_cast<OrbKind>(k), 64));
    ExpectPairwiseDistinct(orbs, 25, 0, "orb");
    // The ring is shared; the symbols inside differ: compare the middle third alone.
    auto middle = [](const Image& img) {
        // At 64 pixels a third is 21, so the crop covers columns and rows 21 to 41.
        Image m(img.width / 3, img.height / 3);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                // Turns brightness into a mask: a pixel counts if its channels add up to more than
                // 600 of the possible 765. MaskDifference can then compare the symbols by shape.
                Rgba p = img.At(x + img.width / 3, y + img.height / 3);
                // Symbol = light pixels (white or the light core), not the inner glow.
                p.a = (p.r + p.g + p.b > 600) ? 255 : 0;
                m.Set(x, y, p);
            }
        return m;
    };
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GT(MaskDifference(middle(orbs[i]), middle(orbs[j])), 0.3) << i << " vs " << j;
}

TEST(Pictures, PortalKindsDifferInColourAndSymbol) {
    std::vector<Image> portals;
    for (int k = 0; k < 4; ++k) portals.push_back(Portal(static_cast<PortalKind>(k), 64));
    // Whole portals need only a small difference in shape here; the next test sets a stricter
    // limit for the gates alone.
    ExpectPairwiseDistinct(portals, 25, 0.01, "portal");
}

TEST(Pictures, PortalGatesDifferInOutlineAwayFromTheirSymbols) {
    // The symbols sit in the middle; above and below it only the gates' outlines show.
    auto ends = [](Image img) {
        // Clears the alpha from 30 to 70 percent of the height, which in a portal 160 rows tall
        // means rows 48 to 111. The image is taken by value, so the caller's picture is untouched.
        for (int y = img.height * 3 / 10; y < img.height * 7 / 10; ++y)
            for (int x = 0; x < img.width; ++x) img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] = 0;
        return img;
    };
    std::vector<Image> gates;
    for (int k = 0; k < 4; ++k) gates.push_back(ends(Portal(static_cast<PortalKind>(k), 64)));
    ExpectPairwiseDistinct(gates, 25, 0.08, "portal gate");
}

TEST(Pictures, RotatorSignsTellTheirSideByColourAndArrow) {
    const Image left = RotatorSign(true, 64), right = RotatorSign(false, 64);
    EXPECT_GT(testing::Distance(MeanOpaque(left), MeanOpaque(right)), 25);
    // Mirrored arrows cover much the same area, hence the low limit; the count of white pixels
    // below settles which way each one points.
    EXPECT_GT(MaskDifference(left, right), 0.02) << "the arrows run opposite ways";
    // The arrow heads stand on opposite sides: the left turn's on the left half.
    auto whiteIn = [](const Image& img, int x0, int x1) {
        // Counts opaque, nearly white pixels in the columns from x0 up to but not including x1, so
        // the halves 0 to 32 and 32 to 64 do not overlap.
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = img.At(x, y);
                n += p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240;
            }
        return n;
    };
    EXPECT_GT(whiteIn(left, 0, 32), whiteIn(left, 32, 64));
    EXPECT_GT(whiteIn(right, 32, 64), whiteIn(right, 0, 32));
}

TEST(Pictures, SquareSkinsArePairwiseDistinct) {
    std::vector<Image> skins;
    for (int i = 0; i < kSquareSkinCount; ++i) skins.push_back(SquareSkin(i, 64));
    // Skins are told apart by mean colour alone; no difference in outline is asked for.
    ExpectPairwiseDistinct(skins, 20, 0, "square skin");
}

TEST(Pictures, SkinColourPairsArePairwiseDistinct) {
    for (int i = 0; i < kSquareSkinCount; ++i)
        for (int j = i + 1; j < kSquareSkinCount; ++j) {
            const Rgba a = ToRgba(SkinColorPair(i).primary), b = ToRgba(SkinColorPair(j).primary);
            const Rgba sa = ToRgba(SkinColorPair(i).secondary), sb = ToRgba(SkinColorPair(j).secondary);
            // The distances of both colours are added, so two skins may share one colour if the
            // other differs enough: 0 + 160 passes, 70 + 70 does not.
            EXPECT_GT(ChannelDistance(a, b) + ChannelDistance(sa, sb), 150) << i << " vs " << j;
        }
    // The count itself is the first index that is out of range.
    EXPECT_THROW(SkinColorPair(kSquareSkinCount), std::out_of_range);
}

TEST(Pictures, AircraftSkinsAreDistinctShipsWiderThanTall) {
    std::vector<Image> ships;
    for (int i = 0; i < kAircraftSkinCount; ++i) {
        ships.push_back(AircraftSkin(i, 64));
        EXPECT_GT(ships.back().width, ships.back().height);
    }
    for (int i = 0; i < kAircraftSkinCount; ++i)
        for (int j = i + 1; j < kAircraftSkinCount; ++j)
            EXPECT_GT(MaskDifference(ships[i], ships[j]), 0.15) << i << " vs " << j;
}

TEST(Pictures, SkinsWearTheirColourPair) {
    // Square i and ship i both show skin i's body colour widely and its accent somewhere.
    for (int i = 0; i < kSquareSkinCount; ++i) {
        const SkinColors pair = SkinColorPair(i);
        const Image square = SquareSkin(i, 64);
        EXPECT_GT(testing::ShareNear(square, ToRgba(pair.primary), 90), 0.15) << "square " << i;
        EXPECT_GT(testing::ShareNear(square, ToRgba(pair.secondary), 90), 0.03) << "square " << i;
        // Squares without a ship of the same index are checked as squares only; asking for that
        // ship would throw.
        if (i >= kAircraftSkinCount) continue;
        const Image ship = AircraftSkin(i, 64);
        EXPECT_GT(testing::ShareNear(ship, ToRgba(pair.primary), 90), 0.15) << "ship " << i;
        EXPECT_GT(testing::ShareNear(ship, ToRgba(pair.secondary), 90), 0.03) << "ship " << i;
    }
}

TEST(Pictures, SkinIndexOutOfRangeThrows) {
    // Tests the edges of the range: -1 just below it and the count just above the last valid
    // index.
    EXPECT_THROW(SquareSkin(-1, 32), std::out_of_range);
    EXPECT_THROW(SquareSkin(kSquareSkinCount, 32), std::out_of_range);
    EXPECT_THROW(AircraftSkin(kAircraftSkinCount, 32), std::out_of_range);
    EXPECT_THROW(Background(kBackgroundCount, 32), std::out_of_range);
}

TEST(Pictures, SquareSkinIsARoundedSquareFillingItsBlock) {
    const Image img = SquareSkin(0, 64);
    // Opposite corners must be fully clear, while points one pixel inside the top and left edges
    // are solid: the shape is rounded but reaches the sides of its block.
    EXPECT_EQ(img.At(0, 0).a, 0);  // rounded corner
    EXPECT_EQ(img.At(63, 63).a, 0);
    EXPECT_EQ(img.At(32, 1).a, 255);  // edge mid-points are covered
    EXPECT_EQ(img.At(1, 32).a, 255);
    EXPECT_EQ(img.At(32, 32).a, 255);
}

// ---- hazards ----

double Luminance(Color c) {
    // The Rec. 709 weights add up to 1, so white gives 1 and black gives 0. A gap of more than 0.8
    // therefore needs one colour near white and the other near black.
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// Runs over every palette listed, because the contrast depends on the palette's colours while the
// geometry should not.
TEST(Pictures, SpikeIsADarkTriangleWithABrightOutlineInEveryPalette) {
    for (const Palette& pal : {Palette::Night(), Palette::Dusk(), Palette::Neutral()}) {
        // The hazard pair is the highest-contrast pair of the palette.
        EXPECT_GT(std::abs(Luminance(pal.hazard) - Luminance(pal.hazardOutline)), 0.8);
        const Image img = Spike(64, pal);
        // Both probes lie on the middle column: one low in the body, where the colour must be
        // close to the palette's, and one near the top, where lighting may move it further away.
        const Rgba body = img.At(32, 44), nearApex = img.At(32, 16);
        EXPECT_EQ(body.a, 255);
        EXPECT_LE(ChannelDistance(body, ToRgba(pal.hazard)), 40);
        EXPECT_EQ(nearApex.a, 255);
        EXPECT_LE(ChannelDistance(nearApex, ToRgba(pal.hazard)), 90);  // top-lit, still dark
        // The apex is outlined in the bright colour.
        int outlineAtApex = 0;
        // Looks down the top ten rows of the middle column and asks for at least one bright, solid
        // pixel, so the exact row of the tip is left open.
        for (int y = 0; y < 10; ++y)
            outlineAtApex +=
                ChannelDistance(img.At(32, y), ToRgba(pal.hazardOutline)) < 30 && img.At(32, y).a > 200;
        EXPECT_GT(outlineAtApex, 0);
        // Top corners are empty; the base spans the block.
        EXPECT_EQ(img.At(0, 0).a, 0);
        EXPECT_EQ(img.At(63, 0).a, 0);
        // Two rows above the bottom the spike must already be solid 3 pixels in from each side.
        EXPECT_EQ(img.At(3, 62).a, 255);
        EXPECT_EQ(img.At(60, 62).a, 255);
    }
}

TEST(Pictures, HalfSpikeIsHalfAsTallWithItsApexAtTheTop) {
    const Palette pal = Palette::Night();
    // The width stays at 64 and only the height is halved, so the probes use the full spike's
    // column with smaller rows.
    const Image img = HalfSpike(64, pal);
    ASSERT_EQ(img.height, 32);
    EXPECT_EQ(img.At(0, 0).a, 0);
    EXPECT_EQ(img.At(32, 24).a, 255);
    EXPECT_LE(ChannelDistance(img.At(32, 24), ToRgba(pal.hazard)), 40);
    EXPECT_EQ(img.At(32, 4).a, 255);
}

// ---- orbs, pads, portals ----

TEST(Pictures, OrbHasAColouredRingAroundADifferentCentre) {
    struct OrbCase {
        OrbKind kind;
        int dominant;  // channel that leads the ring colour: 0 r, 1 g, 2 b
    };
    for (const OrbCase oc :
         {OrbCase{OrbKind::Jump, 0}, OrbCase{OrbKind::Gravity, 2}, OrbCase{OrbKind::Direction, 1}}) {
        // At 100 pixels a coordinate reads as a percentage of the block: the ring at radius 0.33
        // to the right of the centre is x = 50 + 33 = 83.
        const Image img = Orb(oc.kind, 100);
        // Ring at radius 0.33 of the block, away from the glint on the upper left.
        const Rgba ring = img.At(83, 50);
        EXPECT_EQ(ring.a, 255);
        const int ch[3] = {ring.r, ring.g, ring.b};
        for (int c = 0; c < 3; ++c) {
            // The leading channel must beat both others by more than 60, except that green is not
            // compared for the jump orb. There red only has to lead blue.
            if (c != oc.dominant && !(oc.kind == OrbKind::Jump && c == 1)) {
                EXPECT_GT(ch[oc.dominant], ch[c] + 60) << static_cast<int>(oc.kind);
            }
        }
        // The centre is lighter than the ring (white symbol or light core).
        const Rgba centre = img.At(50, 50);
        EXPECT_EQ(centre.a, 255);
        EXPECT_GT(centre.r + centre.g + centre.b, ring.r + ring.g + ring.b + 60);
        // Between symbol and ring the inner glow is see-through.
        EXPECT_LT(img.At(50, 22).a, 255);
        EXPECT_GT(img.At(50, 22).a, 0);
        EXPECT_EQ(img.At(0, 0).a, 0);
    }
}

TEST(Pictures, PadsLieOnTheGround) {
    for (int k = 0; k < 4; ++k) {
        const Image img = Pad(static_cast<PadKind>(k), 64);
        // Measured from the bottom of the image, since a pad is only half as tall as its block.
        EXPECT_EQ(img.At(32, img.height - 2).a, 255) << k;  // base plate on the bottom edge
        EXPECT_EQ(img.At(0, 0).a, 0) << k;
        EXPECT_EQ(img.At(63, 0).a, 0) << k;
    }
    // The jumper's dome is yellow: red and green lead, blue trails.
    const Rgba dome = Pad(PadKind::Jumper, 64).At(32, 20);
    EXPECT_EQ(dome.a, 255);
    EXPECT_GT(dome.r, 200);
    EXPECT_GT(dome.g, 160);
    EXPECT_LT(dome.b, 120);
}

TEST(Pictures, GravityPadArrowsPointTheirWay) {
    // The topmost solid row of the symbol: the narrow tip of an up arrow, the flat stem end of a down one.
    auto topRowWidth = [](const Image& img) {
        // Scans down from the top, looking only at the middle 40 percent of the columns, 38 to 88
        // at a width of 128. Returns the number of solid pixels in the first row that has one, or
        // 0 if there is none.
        for (int y = 0; y < img.height; ++y) {
            int n = 0;
            for (int x = img.width * 3 / 10; x < img.width * 7 / 10; ++x) n += img.At(x, y).a >= 200;
            if (n > 0) return n;
        }
        return 0;
    };
    const int up = topRowWidth(Pad(PadKind::GravityJumperUp, 128));
    const int down = topRowWidth(Pad(PadKind::GravityJumperDown, 128));
    // An up arrow must have a tip at all, since 0 would mean that nothing was found, and the tip
    // must stay below 10 pixels. The stem end of the down arrow must be wider than 16.
    EXPECT_GT(up, 0);
    EXPECT_LT(up, 10);
    EXPECT_GT(down, 16);
}

TEST(Pictures, PortalIsATallFramedOvalWithASymbol) {
    const Image img = Portal(PortalKind::Spider, 64);
    // A portal is 2.5 blocks tall, so 64 gives 160, and row 80 used below is its middle.
    ASSERT_EQ(img.height, 160);
    EXPECT_EQ(img.At(0, 0).a, 0);
    EXPECT_EQ(img.At(63, 159).a, 0);
    const Rgba frame = img.At(53, 80);  // right side of the oval frame
    EXPECT_EQ(frame.a, 255);
    EXPECT_GT(frame.b, frame.g + 40);    // violet
    const Rgba inside = img.At(20, 80);  // inside, away from symbol and frame
    // The inside must let the scene show through, but it need not be fully clear.
    EXPECT_LT(inside.a, 200);
    const Rgba symbol = img.At(32, 90);  // the hanging square
    EXPECT_EQ(symbol.a, 255);
    EXPECT_GT(symbol.r + symbol.g + symbol.b, 700);
}

// ---- blocks, ground, backdrop ----

TEST(Pictures, BlockBorderDrawsExactlyTheChosenSides) {
    const Palette pal = Palette::Night();
    // Goes through all 16 combinations of sides, one bit to a side. Mask 5, for example, is 1 + 4:
    // top and right on, left and bottom off.
    for (int mask = 0; mask < 16; ++mask) {
        const bool t = mask & 1, l = mask & 2, r = mask & 4, b = mask & 8;
        const Image img = BlockBorder(t, l, r, b, 64, pal);
        // One probe for each side, at its middle and one pixel in from the edge, away from the
        // corners where two sides meet.
        const struct {
            bool on;
            int x, y;
        } probes[] = {{t, 32, 1}, {l, 1, 32}, {r, 62, 32}, {b, 32, 62}};
        for (const auto& p : probes) {
            const Rgba px = img.At(p.x, p.y);
            if (p.on) {
                EXPECT_EQ(px.a, 255) << mask;
                EXPECT_LE(ChannelDistance(px, ToRgba(pal.blockEdge)), 200) << mask;
            } else {
                // A side that is off need not be perfectly clear here, only well short of solid.
                EXPECT_LT(px.a, 140) << mask;
            }
        }
        EXPECT_LT(img.At(32, 32).a, 40) << mask;  // the block shows through
    }
    // With no side chosen the picture must be completely empty, at every pixel and not only at the
    // probes.
    const Image none = BlockBorder(false, false, false, false, 16, pal);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(none.At(x, y).a, 0);
}

TEST(Pictures, BlockTileHasAnOutlineAroundItsBody) {
    const Palette pal = Palette::Night();
    const Image img = BlockTile(64, pal);
    EXPECT_EQ(img.At(32, 32).a, 255);
    // The body is probed 8 pixels in from the left, beyond the outline, which is probed at 1 pixel
    // from the top and from the left.
    EXPECT_LE(ChannelDistance(img.At(8, 32), ToRgba(pal.block)), 40);
    EXPECT_LE(ChannelDistance(img.At(32, 1), ToRgba(pal.blockBorder)), 30);
    EXPECT_LE(ChannelDistance(img.At(1, 32), ToRgba(pal.blockBorder)), 30);
}

// Returns the largest colour step between the last and first columns, or rows when horizontal is
// false: the places that touch when the picture is repeated. The caller sets the limit.
int WrapSeam(const Image& img, bool horizontal) {
    // Largest step across the wrap, compared with the largest step inside the picture.
    int seam = 0;
    const int n = horizontal ? img.height : img.width;
    for (int i = 0; i < n; ++i) {
        const Rgba a = horizontal ? img.At(img.width - 1, i) : img.At(i, img.height - 1);
        const Rgba b = horizontal ? img.At(0, i) : img.At(i, 0);
        seam = std::max(seam, ChannelDistance(a, b));
    }
    return seam;
}

TEST(Pictures, GroundTilesSeamlesslyLeftToRight) {
    const Image img = GroundTile(64);
    // Only the left and right edges have to match. From top to bottom the tile gets darker, as the
    // next check requires.
    EXPECT_LE(WrapSeam(img, true), 6);
    // Lighter at the surface than below.
    EXPECT_GT(img.At(32, 2).r + img.At(32, 2).b, img.At(32, 60).r + img.At(32, 60).b);
}

TEST(Pictures, BackgroundsAreGreyTileableAndDifferent) {
    const Image a = Background(0, 96), b = Background(1, 96);
    // Each pixel must have equal red, green and blue. The wrap is then checked in both directions,
    // unlike for the ground tile.
    for (const Image* img : {&a, &b}) {
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                const Rgba p = img->At(x, y);
                EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
            }
        EXPECT_LE(WrapSeam(*img, true), 30);
        EXPECT_LE(WrapSeam(*img, false), 30);
    }
    EXPECT_GT(MaskDifference(a, b) + std::abs(MeanOpaque(a).r - MeanOpaque(b).r), 0.0);
    EXPECT_FALSE(a == b);
}

TEST(Pictures, GroundLineIsBrightInTheMiddleAndFadesAtTheEnds) {
    const Image img = GroundLine(200, 12);
    // At 200 by 12 the middle is (100, 6). The ends are probed one pixel in from each side, where
    // the line must have almost vanished.
    EXPECT_GT(img.At(100, 6).a, 240);
    EXPECT_LT(img.At(1, 6).a, 20);
    EXPECT_LT(img.At(198, 6).a, 20);
    EXPECT_GT(img.At(100, 6).a, img.At(100, 1).a);  // soft above and below
}

// ---- effects, icons, logo ----

TEST(Pictures, ParticleDotIsSoftAndTakesItsColour) {
    // The colour passed in must come through unmixed at the centre, so green stays exactly 0.
    const Image img = ParticleDot(32, Color{1, 0, 0, 1});
    const Rgba centre = img.At(16, 16);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_GE(centre.a, 245);
    EXPECT_LT(img.At(0, 16).a, 20);
    // From the centre to the right edge the alpha may never rise, which excludes rings and hard
    // steps in the falloff.
    for (int x = 17; x < 32; ++x) EXPECT_LE(img.At(x, 16).a, img.At(x - 1, 16).a);
}

TEST(Pictures, TrailSegmentIsEvenAlongAndSoftAcross) {
    const Image img = TrailSegment(40);
    // Every column must equal the first one, so copies laid end to end show no seam. ASSERT stops
    // at the first mismatch and avoids a report for each pixel.
    for (int y = 0; y < img.height; ++y)
        for (int x = 1; x < img.width; ++x) ASSERT_EQ(img.At(x, y), img.At(0, y)) << x << "," << y;
    int peak = 0;
    for (int y = 0; y < img.height; ++y) peak = std::max<int>(peak, img.At(0, y).a);
    EXPECT_GE(peak, 230);
    // The alpha at half the height must be no lower than at a quarter, and the first and last rows
    // must be nearly clear.
    EXPECT_GE(img.At(0, img.height / 2).a, img.At(0, img.height / 4).a);
    EXPECT_LT(img.At(0, 0).a, 20);
    EXPECT_LT(img.At(0, img.height - 1).a, 20);
}

TEST(Pictures, ExplosionRingIsBrightAtItsRimAndClearInside) {
    const Image img = ExplosionRing(100);
    EXPECT_LT(img.At(50, 50).a, 20);
    // The rim is probed 35 pixels right of the centre, which is 0.35 of the picture's size.
    EXPECT_GT(img.At(50 + 35, 50).a, 200);
}

TEST(Pictures, IconsAreDistinctGlyphsInTheirColour) {
    std::vector<Image> icons;
    for (int k = 0; k < kIconCount; ++k)
        icons.push_back(Icon(static_cast<IconKind>(k), 64, Color{1, 0, 0, 1}));
    for (int k = 0; k < kIconCount; ++k) {
        // The coin ignores the colour passed in, so it is left out of the colour check; it still
        // takes part in the comparison of outlines below.
        if (static_cast<IconKind>(k) == IconKind::Coin) continue;  // its own gold
        const auto m = MeanOpaque(icons[k]);
        EXPECT_GT(m.r, 200) << k;
        EXPECT_LT(m.g, 60) << k;
    }
    for (int i = 0; i < kIconCount; ++i)
        for (int j = i + 1; j < kIconCount; ++j)
            EXPECT_GT(MaskDifference(icons[i], icons[j]), 0.15) << i << " vs " << j;
}

TEST(Pictures, LogoIsAWideWordMarkWithClearMargins) {
    const Image img = Logo(100);
    EXPECT_GT(img.width, 3 * img.height);
    for (int y = 0; y < img.height; ++y) {
        // The first and last columns must be almost clear over the full height, so no letter is
        // cut off at the sides.
        EXPECT_LT(img.At(0, y).a, 10);
        EXPECT_LT(img.At(img.width - 1, y).a, 10);
    }
    // Opaque letter strokes across the cap line, left to right.
    int strokes = 0;
    // Remembers whether the previous pixel was part of a stroke, so a run of solid pixels counts
    // once: on, on, off, on makes two strokes.
    bool inside = false;
    for (int x = 0; x < img.width; ++x) {
        // Row 35 of 100 is the line that is scanned. A pixel counts only if it is fully opaque and
        // strong in red, so soft edges and glow separate the strokes.
        const bool on = img.At(x, 35).a == 255 && img.At(x, 35).r > 200;
        if (on && !inside) ++strokes;
        inside = on;
    }
    EXPECT_GE(strokes, 9);  // C A A D D E N N C E, minus joined bars
}

}  // namespace
}  // namespace cadence::art
