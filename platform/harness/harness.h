#pragma once
// Headless harness for tests and tools: a fresh engine "process", frames at a fixed frame time,
// injected input.
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace cadence {

class Harness {
public:
    /// Resets every process-wide store; the harness's engine is Engine::Current().
    Harness();
    /// Resets again, so nothing of this test reaches the next.
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return Engine::Current(); }
    void Frame(float seconds = 1.0f / 60.0f) { engine().Frame(seconds); }
    void Frames(int count, float seconds = 1.0f / 60.0f);
    /// Runs whole frames until at least this much game time (unscaled) has passed.
    void RunSeconds(float total, float frameSeconds = 1.0f / 60.0f);

    /// Pointer input, applied at the next frame. Positions in screen pixels (centre by default).
    void PointerDown(Vec2 position);
    void PointerDown();
    void PointerUp();
    /// Down on the next frame, up on the one after.
    void Tap();
};

}  // namespace cadence
