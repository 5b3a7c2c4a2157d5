#pragma once
// A test screen with every control of the interface, for the screenshot and its checks.
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"

namespace cadence::test {

struct ControlsScreen {
    Canvas* canvas = nullptr;
    Button* playButton = nullptr;  // hovered in the screenshot
    Button* retryButton = nullptr;
    Button* disabledButton = nullptr;
    Toggle* toggleOn = nullptr;
    Toggle* toggleOff = nullptr;
    Slider* slider = nullptr;
    ScrollView* scroll = nullptr;
    TextField* field = nullptr;
    TextLabel* cyrillic = nullptr;
    Image* quarterFill = nullptr;  // radial fill 0.25 from the bottom, clockwise
    Image* wheel[3] = {};          // three cells of a wheel laid out with radial fill
};

/// Builds the screen in the current engine (a camera for the backdrop and one overlay canvas at
/// the 1920 x 1080 reference).
ControlsScreen BuildControlsScreen();

/// Canvas point (reference units from the centre, y up) in pixels of a width x height picture.
inline Vec2 CanvasToPixels(Vec2 p, int width, int height) {
    const float s = std::min(width / 1920.0f, height / 1080.0f);
    return {width * 0.5f + p.x * s, height * 0.5f - p.y * s};
}

}  // namespace cadence::test
