#pragma once
// A fresh engine with a 1920 x 1080 screen (canvas scale 1: one canvas unit is one pixel) and
// helpers to build interface trees and drive the pointer.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"

namespace cadence::test {

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        canvasObject = Engine::Current().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    /// An element centred at `centre` (canvas units from the canvas centre, y up) of `size`.
    RectTransform* Rect(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        SceneObject* o = Engine::Current().CreateObject(name, parent ? parent : &canvasObject->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    Image* Panel(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        return Rect(name, centre, size, parent)->gameObject().AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        Image* img = Panel(name, centre, size, parent);
        auto* b = img->gameObject().AddComponent<Button>();
        b->targetGraphic = img;
        return b;
    }

    /// Screen pixels of a canvas point on the 1920 x 1080 screen (scale 1).
    static Vec2 Screen(Vec2 canvasPoint) { return {canvasPoint.x + 960, 540 - canvasPoint.y}; }

    void Frame() { h.Frame(1.0f / 60); }
    void Down(Vec2 canvasPoint) {
        Input::InjectPointerDown(Screen(canvasPoint));
        Frame();
    }
    void Move(Vec2 canvasPoint) {
        Input::InjectPointerMove(Screen(canvasPoint));
        Frame();
    }
    void Up(Vec2 canvasPoint) {
        Input::InjectPointerUp(Screen(canvasPoint));
        Frame();
    }
    void Click(Vec2 canvasPoint) {
        Down(canvasPoint);
        Up(canvasPoint);
    }

    Harness h;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace cadence::test
