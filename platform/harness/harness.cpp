/*
 * Drives the current engine frame by frame and queues pointer input for it, resetting the
 * process-wide state before and after.
 */
#include "platform/harness/harness.h"
#include <cmath>

#include "platform/core/screen.h"
#include "platform/input/input.h"

namespace cadence {

Harness::Harness() { ResetProcess(); }
Harness::~Harness() { ResetProcess(); }

void Harness::Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) Frame(seconds);
}

void Harness::RunSeconds(float total, float frameSeconds) {
    // Rounds up to whole frames: 0.5 s at 0.2 s takes 3. The small margin stops float error in an
    // exact multiple from adding a frame.
    int frames = static_cast<int>(std::ceil(total / frameSeconds - 1e-4f));
    Frames(frames, frameSeconds);
}

static Vec2 Centre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

void Harness::PointerDown(Vec2 position) { Input::InjectPointerDown(position); }
void Harness::PointerDown() { Input::InjectPointerDown(Centre()); }
void Harness::PointerUp() { Input::InjectPointerUp(Input::pointerPosition()); }
void Harness::Tap() {
    PointerDown();
    // Without a frame in between, press and release would land together and the pointer would
    // never read as held.
    Frame();
    PointerUp();
}

}  // namespace cadence
