#pragma once
// Game time: frame times, the fixed physics step, time scale.
#include <cstdint>

namespace cadence {

struct TimeState {
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    double fixedTime = 0;     // scaled seconds simulated by physics steps
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
    bool inFrame = false;  // inside Engine::Frame
};

/// Read access to the current engine's clock. Inside a physics step deltaTime() and time()
/// give the step's values, as the movement code expects.
class Time {
public:
    static float deltaTime();          ///< seconds (scaled) of this frame, or the fixed step
    static float unscaledDeltaTime();  ///< real seconds of this frame
    static float fixedDeltaTime();     ///< seconds per physics step (0.02)
    static float time();               ///< scaled seconds since start
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static float maximumDeltaTime();  ///< largest frame time, 1/3 s
};

}  // namespace cadence
