/*
 * Sets up the scene that the render tests share and turns world positions into pixels they can
 * check. A test adds squares through the harness's engine, takes a bitmap with Shot, looks up a
 * world point with PixelAt and compares the colour with Near. SetUp also sets the sorting layers
 * and the screen size, which are reached through static calls and not owned by the fixture, so
 * every test starts from the same values.
 */
#pragma once
// A small scene for render tests: one camera at the origin showing 10 units of height, rendered
// at 160 x 90 pixels (9 pixels per unit), and helpers to make coloured squares.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_display.h"

namespace cadence::testing {

inline constexpr Color kBackground{0.2f, 0.4f, 0.6f, 1};
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};

// The tolerance applies to each channel separately and absorbs rounding: with the default 2, an
// expected 128 accepts 126 to 130.
inline ::testing::AssertionResult Near(Color32 got, Color want, int tolerance = 2) {
    const Color32 w = Color32::From(want);
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (off(got.r, w.r) || off(got.g, w.g) || off(got.b, w.b) || off(got.a, w.a)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
               << ") but expected (" << int(w.r) << "," << int(w.g) << "," << int(w.b) << "," << int(w.a)
               << ")";
    }
    return ::testing::AssertionSuccess();
}

class SceneFixture : public ::testing::Test {
  protected:
    static constexpr int kW = 160, kH = 90;

    void SetUp() override {
        SortingLayers::Set({"Background", "Default", "Foreground"});
        Screen::SetSize(kW, kH);
        camObject = h.engine().CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        // Squares stand at z 0, so the camera is moved back to look at them from z -10.
        camObject->transform().SetPosition({0, 0, -10});
        camera = camObject->AddComponent<Camera>();
        // Half the height of the view: 90 pixels over 2 * 5 units gives the 9 pixels per unit.
        camera->orthographicSize = 5;
        camera->backgroundColor = kBackground;
    }

    /// A width x height unit rectangle of one colour at (x, y), drawn by a white texture tinted.
    SpriteDisplay* Square(const std::string& name, Vec2 at, Color color, Vec2 size = {1, 1}) {
        SceneObject* o = h.engine().CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        o->transform().SetLocalScale({size.x, size.y, 1});
        auto* d = o->AddComponent<SpriteDisplay>();
        // The texture is 10 pixels wide at 10 pixels per unit, so the sprite measures one unit and
        // the object's scale is its size in units.
        d->sprite = Sprite::Create(WhiteTexture(), 10);
        d->color = color;
        return d;
    }

    std::shared_ptr<Texture> WhiteTexture() {
        // Made on first use, then shared by all squares of the fixture.
        if (!white_) white_ = Texture::Solid(10, 10, Color::White(), "white");
        return white_;
    }

    Bitmap Shot() {
        Bitmap out;
        std::string error;
        // A failed render is recorded, but the test goes on with whatever is in the bitmap.
        EXPECT_TRUE(cadence::RenderScene(kW, kH, out, error)) << error;
        return out;
    }

    /// The pixel showing world point p.
    Color32 PixelAt(const Bitmap& b, Vec2 p) {
        // Uses the bitmap's own size, so it also suits pictures that are not 160 x 90. The point
        // has to lie inside the view.
        Vec3 s = camera->WorldToScreenPoint({p.x, p.y, 0}, b.width, b.height);
        return b.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Harness h;
    SceneObject* camObject = nullptr;
    Camera* camera = nullptr;

  private:
    std::shared_ptr<Texture> white_;
};

}  // namespace cadence::testing
