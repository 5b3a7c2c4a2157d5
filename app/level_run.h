#pragma once
// Plays a level headless at a fixed frame rate with a tap script: the heart of
// `cadence --headless --play` and of the tests that play shipped levels.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tap_script.h"
#include "platform/core/ref.h"

namespace cadence {
class Character;
}

namespace cadence::app {

enum class RunOutcome { Running, Completed, Died };

struct RunResult {
    RunOutcome outcome = RunOutcome::Running;
    float x = 0;        ///< the character's x at the end
    double seconds = 0; ///< game time since the level scene started
    /// "result: completed after S s" / "result: died at x=X after S s" / "result: still running ..."
    std::string Line() const;
};

class LevelRun {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    /// Prepares the state after start-up (first-run records in the data folder when missing) and
    /// loads the level: a scene name of the build list, or a scene file's path. False with error.
    bool Start(const std::string& scene, std::string& error);
    /// Taps to deliver; their times count from the level scene's start.
    void SetTaps(std::vector<TapEvent> taps) { taps_ = std::move(taps); }
    /// Presses the pause key once the level time reaches `seconds`.
    void SetPauseAt(double seconds) { pauseAt_ = seconds; }
    /// Keys to press for one frame each, at seconds of real time since the scene started: names
    /// Up Down Left Right Tab Return Space Escape P, pad-A pad-B pad-Start. False with error on an
    /// unknown name.
    bool SetKeys(const std::vector<std::pair<double, std::string>>& keys, std::string& error);
    /// Frames per second of the run (default 60); the physics step stays 0.02 s.
    void SetFrameRate(float framesPerSecond) { frameSeconds_ = 1.0f / framesPerSecond; }
    /// Writes "step,time,x,y,rotation,mode,vx,vy,dead" once per physics step: the body's velocity
    /// in units/s and 1 once the character has died.
    bool SetTrace(const std::filesystem::path& file, std::string& error);

    /// One frame (kFrameSeconds unless SetFrameRate), taps of the frame delivered first.
    void Frame();
    /// Frames until the first death or completion, or until maxSeconds of level time.
    RunResult PlayToEnd(double maxSeconds = 600);
    /// Frames until the level time reaches `seconds` (deaths and reloads play on as in the game).
    void PlayUntil(double seconds);

    double levelTime() const;
    /// Level time plus the real time spent paused: what bounds a run.
    double scriptTime() const;
    const RunResult& result() const { return result_; }
    ~LevelRun();

private:
    void Watch();
    void OnCharacterEvent();
    std::vector<TapEvent> taps_;
    size_t nextTap_ = 0;
    std::optional<double> pauseAt_;
    double pausedSeconds_ = 0;
    std::optional<double> resumeIn_;  // real seconds left of a script's pause
    struct KeyPress {
        double seconds;
        int key;  // a Key, or -1 - PadButton
    };
    std::vector<KeyPress> keys_;
    size_t nextKey_ = 0;
    std::vector<int> keysDown_;  // released on the next frame
    double startUnscaled_ = 0;
    bool pauseReleasePending_ = false;
    double startTime_ = 0;
    RunResult result_;
    std::FILE* trace_ = nullptr;
    float frameSeconds_ = kFrameSeconds;
    Ref<Character> watched_;
};

}  // namespace cadence::app
