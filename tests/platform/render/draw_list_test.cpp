#include "platform/render/draw_list.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/render/screenshot.h"
#include "platform/render/texture.h"

namespace cadence {
namespace {

// Pictures whose red channel names the texel column, drawn through the software renderer (what
// headless screenshots use): every output pixel must show the column it maps to.
class DrawListPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    // A width x height texture: red = column * 255 / (width - 1), green 128, blue 32, opaque.
    static std::shared_ptr<Texture> Columns(int width, int height) {
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
                p[1] = 128;
                p[2] = 32;
                p[3] = 255;
            }
        auto tex = Texture::FromPixels(width, height, std::move(px), "columns");
        tex->filter = TextureFilter::Nearest;
        return tex;
    }

    static Bitmap Draw(const DrawList& list, int w, int h) {
        OffscreenTarget target(w, h);
        EXPECT_TRUE(target.ok()) << target.error();
        SDL_SetRenderDrawColor(target.sdlRenderer(), 0, 0, 0, 255);
        SDL_RenderClear(target.sdlRenderer());
        list.Submit(target.sdlRenderer());
        SDL_RenderFlush(target.sdlRenderer());
        return target.Read();
    }
};

// The view is w x h units at one pixel a unit, origin bottom-left.
DrawContext Context(DrawList& list, int w, int h) {
    return DrawContext(list, Rect2{0, 0, static_cast<float>(w), static_cast<float>(h)}, w, h);
}

TEST_F(DrawListPixels, AWideTextureDrawnAsOneQuadShowsEveryColumnInPlace) {
    // Wide pictures (ground strips, backdrops) drawn one texel a pixel, in both triangles.
    for (int width : {256, 600, 1024, 2048}) {
        SCOPED_TRACE(width);
        const int h = 24;
        auto tex = Columns(width, 4);
        DrawList list;
        DrawContext ctx = Context(list, width, h);
        const float W = static_cast<float>(width), H = static_cast<float>(h);
        const Vec2 world[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        ctx.Quad(tex.get(), BlendMode::Opaque, world, uv, Color{1, 1, 1, 1});
        const Bitmap shot = Draw(list, width, h);
        int wrong = 0, firstWrong = -1, firstRow = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < width; ++x) {
                const int want = x * 255 / (width - 1);
                const Color32 got = shot.At(x, y);
                // One texel of slack either side for the rasteriser's rounding.
                const int slack = 255 / (width - 1) + 2;
                if (std::abs(got.r - want) > slack || got.g != 128) {
                    if (wrong++ == 0) firstWrong = x, firstRow = y;
                }
            }
        EXPECT_EQ(wrong, 0) << "first wrong pixel at (" << firstWrong << ", " << firstRow << ")";
    }
}

TEST_F(DrawListPixels, ARepeatingQuadHasNoSeamWhereItIsCut) {
    // A 64-texel picture repeated with a fractional offset: the cut lines fall between pixels
    // that must still read as the next texel column, without a gap or a stretched cell.
    struct Case {
        float offset;
        float cells;
        int width;
    } cases[] = {{0.0f, 4.0f, 256}, {0.3f, 4.0f, 256}, {0.55f, 20.0f, 1280}, {0.125f, 3.5f, 224}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const int h = 16;
        auto tex = Columns(64, 4);
        DrawList list;
        DrawContext ctx = Context(list, c.width, h);
        const float W = static_cast<float>(c.width), H = static_cast<float>(h);
        const Vec2 world[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
        ctx.RepeatingQuad(tex.get(), BlendMode::Opaque, world, {c.offset, 0}, {c.offset + c.cells, 1},
                          Color{1, 1, 1, 1});
        const Bitmap shot = Draw(list, c.width, h);
        const float texelsPerPixel = c.cells * 64 / W;
        int wrong = 0, firstWrong = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float u = c.offset * 64 + (static_cast<float>(x) + 0.5f) * texelsPerPixel;
                const int col = static_cast<int>(u) % 64;
                const int want = col * 255 / 63;
                const Color32 got = shot.At(x, y);
                // A pixel on a texel edge may show either neighbour.
                const int slack = 255 / 63 * 1 + 2;
                const bool wraps = (col == 0 || col == 63) && (got.r < 8 || got.r > 247);
                if ((std::abs(got.r - want) > slack && !wraps) || got.g != 128) {
                    if (wrong++ == 0) firstWrong = x;
                }
            }
        EXPECT_EQ(wrong, 0) << "first wrong column " << firstWrong;
    }
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

TEST_F(DrawListPixels, ARepeatingTintedQuadIsEvenAcrossItsCells) {
    // One flat colour repeated, tinted and half faded like a backdrop's second picture: every
    // pixel must come out the same, whichever way the renderer drew each cell.
    struct Case {
        Vec2 offset, cells;
        BlendMode blend;
        float alpha;
        int w, h;
    } cases[] = {{{0.3f, 0.2f}, {2.7f, 1.6f}, BlendMode::Opaque, 1.0f, 320, 180},
                 {{0.3f, 0.2f}, {2.7f, 1.6f}, BlendMode::Alpha, 0.5f, 320, 180},
                 {{0.9f, 0.7f}, {1.3f, 1.1f}, BlendMode::Alpha, 0.8f, 320, 180},
                 {{0.0f, 0.0f}, {3.0f, 2.0f}, BlendMode::Alpha, 0.5f, 320, 180},
                 // Cells much wider than the picture on screen, as a backdrop at 1280 x 720.
                 {{0.44f, 0.3f}, {1.0f, 1.0f}, BlendMode::Opaque, 1.0f, 1280, 720},
                 {{0.71f, 0.55f}, {1.0f, 1.0f}, BlendMode::Alpha, 0.6f, 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x + c.cells.x + c.alpha);
        const int w = c.w, h = c.h;
        std::vector<uint8_t> px(static_cast<size_t>(256) * 256 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 180, px[i + 2] = 240, px[i + 3] = 255;
        auto tex = Texture::FromPixels(256, 256, std::move(px), "flat");
        DrawList list;
        DrawContext ctx(list, Rect2{0, 0, 16, 9}, w, h);
        const Vec2 world[4] = {{0, 0}, {16, 0}, {16, 9}, {0, 9}};
        ctx.RepeatingQuad(tex.get(), c.blend, world, c.offset, c.offset + c.cells, Color{0.5f, 0.6f, 0.8f, c.alpha});
        const Bitmap shot = Draw(list, w, h);
        const Color32 ref = shot.At(w / 2, h / 2);
        int wrong = 0, fx = -1, fy = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color32 p = shot.At(x, y);
                if (std::abs(p.r - ref.r) > 1 || std::abs(p.g - ref.g) > 1 || std::abs(p.b - ref.b) > 1)
                    if (wrong++ == 0) fx = x, fy = y;
            }
        EXPECT_EQ(wrong, 0) << "first uneven pixel (" << fx << ", " << fy << ") " << int(shot.At(fx < 0 ? 0 : fx, fy < 0 ? 0 : fy).b)
                            << " against " << int(ref.b);
    }
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

TEST_F(DrawListPixels, ARepeatingScaledQuadSamplesTheRightTexelEverywhere) {
    // A 512-texel picture whose red names the column and green the row (two texels a step),
    // repeated over a 1280 x 720 view with the picture nearly three times its size on screen,
    // as the level's backdrop is.
    const int n = 512;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = static_cast<uint8_t>(x / 2), p[1] = static_cast<uint8_t>(y / 2), p[2] = 60, p[3] = 255;
        }
    auto tex = Texture::FromPixels(n, n, std::move(px), "grid");
    const int w = 1280, h = 720;
    struct Case {
        Vec2 offset;
        TextureFilter filter;
    } cases[] = {{{0.0f, 0.0f}, TextureFilter::Nearest}, {{0.44f, 0.3f}, TextureFilter::Nearest},
                 {{0.9f, 0.05f}, TextureFilter::Nearest}, {{0.0f, 0.0f}, TextureFilter::Linear},
                 {{0.44f, 0.3f}, TextureFilter::Linear}, {{0.9f, 0.05f}, TextureFilter::Linear}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x + (c.filter == TextureFilter::Linear ? 10 : 0));
        tex->filter = c.filter;
        DrawList list;
        DrawContext ctx(list, Rect2{0, 0, 64.0f / 3, 12}, w, h);
        const Vec2 world[4] = {{0, -6}, {24, -6}, {24, 18}, {0, 18}};
        ctx.RepeatingQuad(tex.get(), BlendMode::Opaque, world, c.offset, c.offset + Vec2{1, 1}, Color{1, 1, 1, 1});
        const Bitmap shot = Draw(list, w, h);
        int wrong = 0, fx = -1, fy = -1, fr = 0, fg = 0, er = 0, eg = 0;
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; x += 1) {
                const float u = c.offset.x + (static_cast<float>(x) + 0.5f) / (24 * 60);
                const float v = c.offset.y + (static_cast<float>(y) + 6 * 60 + 0.5f) / (24 * 60);
                const int col = static_cast<int>((u - std::floor(u)) * n), row = static_cast<int>((v - std::floor(v)) * n);
                const Color32 p = shot.At(x, y);
                const int dr = std::abs(p.r - col / 2), dg = std::abs(p.g - row / 2);
                // Two texels of slack (one output pixel) for the rasteriser's rounding; wraps excepted.
                if ((dr > 1 && dr < 250) || (dg > 1 && dg < 250)) {
                    if (wrong++ == 0) fx = x, fy = y, fr = p.r, fg = p.g, er = col / 2, eg = row / 2;
                }
            }
        EXPECT_EQ(wrong, 0) << "first wrong pixel (" << fx << ", " << fy << ") r/g " << fr << "/" << fg
                            << " want " << er << "/" << eg;
    }
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

TEST_F(DrawListPixels, AWideTextureOnASlantedQuadShowsEveryColumnInPlace) {
    // Not a rectangle, so the software renderer draws its two triangles itself (a rectangle it
    // copies): a rotated ground strip or a tilted backdrop. Columns are sheared vertically only,
    // so pixel column x still shows texel column x.
    for (int width : {600, 1024, 2048}) {
        SCOPED_TRACE(width);
        const int h = 24;
        auto tex = Columns(width, 4);
        DrawList list;
        DrawContext ctx = Context(list, width, h);
        const float W = static_cast<float>(width);
        const Vec2 world[4] = {{0, 0}, {W, 4}, {W, 20}, {0, 16}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        ctx.Quad(tex.get(), BlendMode::Opaque, world, uv, Color{1, 1, 1, 1});
        const Bitmap shot = Draw(list, width, h);
        int wrong = 0, firstWrong = -1, firstRow = -1;
        for (int y = 9; y < 19; ++y)  // world y 5..15: inside the quad at every column
            for (int x = 0; x < width; ++x) {
                const int want = x * 255 / (width - 1);
                const Color32 got = shot.At(x, y);
                const int slack = 255 / (width - 1) + 2;
                if (std::abs(got.r - want) > slack || got.g != 128) {
                    if (wrong++ == 0) firstWrong = x, firstRow = y;
                }
            }
        EXPECT_EQ(wrong, 0) << "first wrong pixel at (" << firstWrong << ", " << firstRow << ")";
    }
}

}  // namespace
}  // namespace cadence
