/*
 * Records each unpaused frame of a practice run with its length and tap, and gets back to a
 * checkpoint by reloading the scene and replaying those frames. OnTap, hooked into TapInput,
 * writes the recording in normal play and overwrites the tap during catch-up. A checkpoint is just
 * a number of recorded frames, so Respawn cuts the recording to that number and queues it before
 * the load. Update requests checkpoints and LateUpdate stores them. All this lives in one
 * process-wide State, because the component itself goes with its scene.
 */
#include "gameplay/practice_mode.h"

#include <algorithm>

#include "gameplay/character.h"
#include "gameplay/player_controller.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace cadence {

CADENCE_COMPONENT(PracticeMode, "PracticeMode", Component) {
    t.Field("character", &PracticeMode::character);
    t.Field("practiceHud", &PracticeMode::practiceHud);
    t.Field("checkpointFlash", &PracticeMode::checkpointFlash);
    t.Field("autoCheckpointSeconds", &PracticeMode::autoCheckpointSeconds);
    t.Operation("TogglePractice", &PracticeMode::TogglePractice);
    t.Operation("PlaceCheckpoint", &PracticeMode::PlaceCheckpoint);
}

namespace {

struct State {
    bool active = false;
    std::vector<PracticeMode::RecordedFrame> frames;
    std::vector<size_t> checkpoints;
    bool paused = false;  // the last frame seen was a paused one
    std::vector<PracticeMode::RecordedFrame> replay;
    size_t replayAt = 0;
    double phase = 0;  // the physics clock's lag as the recorded run's scene started
};

// Built on first use, so ResetPractice and the static functions can reach it whether or not a
// PracticeMode component exists.
State& S() {
    static State s;
    return s;
}

void ResetPractice() {
    S() = State{};
    TapInput::Hook() = nullptr;
}
// The comma expression runs the registration during static initialisation and gives the constant
// its value, true.
const bool kReset = (RegisterProcessReset(&ResetPractice), true);

void OnTap(TapInput::Edges& tap) {
    State& s = S();
    // Catch-up returns before the recording code: Respawn has left the replayed frames in the
    // recording, and adding them again would double it.
    if (Engine::Current().catchingUp()) {
        if (s.replayAt < s.replay.size()) tap = s.replay[s.replayAt].tap;
        return;
    }
    if (!s.active) return;
    const float dt = Time::deltaTime();
    // A frame without game time is not stored; it only marks the next stored frame as resumed, so
    // that the replay can repeat the mode restart a resume causes.
    if (dt <= 0) {
        s.paused = true;
        return;
    }
    // Taken with the first frame only, as Respawn has to start the reloaded scene with the same
    // lag.
    if (s.frames.empty()) s.phase = Engine::Current().scenePhase();
    s.frames.push_back({dt, tap, s.paused});
    s.paused = false;
}

}  // namespace

bool PracticeMode::Active() { return S().active; }

// Checkpoints count frames of the recording, so both are emptied together. The phase needs no
// clearing, since the next first frame sets it again.
void PracticeMode::SetActive(bool active) {
    State& s = S();
    s.active = active;
    s.frames.clear();
    s.checkpoints.clear();
    s.paused = false;
}

const std::vector<size_t>& PracticeMode::Checkpoints() { return S().checkpoints; }
const std::vector<PracticeMode::RecordedFrame>& PracticeMode::Recording() { return S().frames; }

void PracticeMode::TogglePractice() {
    SetActive(!Active());
    // The pause may have left the time scale lowered, and the level has to start again at normal
    // speed.
    if (Time::timeScale() < 1) Time::SetTimeScale(1);
    Engine& e = Engine::Current();
    const SceneInfo& scene = e.activeScene();
    if (scene.buildIndex >= 0) e.LoadScene(scene.buildIndex); else e.LoadScene(scene.name);
}

void PracticeMode::PlaceCheckpoint() {
    if (!Active()) return;
    placeAtFrameEnd_ = true;
}

void PracticeMode::Respawn() {
    State& s = S();
    // With 400 frames recorded and checkpoints at 100 and 250, the recording is cut to 250 and new
    // frames continue from there. Without a checkpoint it is cut to 0 and the level simply starts
    // over.
    const size_t to = s.checkpoints.empty() ? 0 : s.checkpoints.back();
    s.frames.resize(std::min(to, s.frames.size()));
    s.replay = s.frames;
    s.replayAt = 0;
    s.paused = false;
    std::vector<float> seconds;
    seconds.reserve(s.replay.size());
    for (const RecordedFrame& f : s.replay) seconds.push_back(f.seconds);
    Engine& e = Engine::Current();
    // Keeps replayAt on the frame about to run, which is where OnTap looks up the tap. It captures
    // nothing and reads the state afresh on each call.
    e.SetCatchUpHook([](size_t frame) {
        State& st = S();
        st.replayAt = frame;
        // A resume restarts the mode (Character::OnPausePressed): before the frame, as it was.
        if (frame < st.replay.size() && st.replay[frame].resumed) {
            if (Character* c = Engine::Current().FindObjectOfType<Character>()) {
                c->OnPausePressed(true);
                c->OnPausePressed(false);
            }
        }
    });
    e.QueueCatchUp(std::move(seconds));
    e.SetNextScenePhase(s.phase);
    const SceneInfo& scene = e.activeScene();
    if (scene.buildIndex >= 0) e.LoadScene(scene.buildIndex); else e.LoadScene(scene.name);
}

void PracticeMode::OnEnable() {
    TapInput::Hook() = &OnTap;
    if (!character) character = Engine::Current().FindObjectOfType<Character>();
    if (practiceHud) practiceHud->SetActive(Active());
    if (checkpointFlash) checkpointFlash->SetActive(false);
}

void PracticeMode::OnDisable() {
    // During catch-up the hook has to stay, because the recorded taps reach the level through it.
    if (!Engine::Current().catchingUp()) TapInput::Hook() = nullptr;
}

void PracticeMode::Update() {
    if (!Active()) return;
    if (Input::GetKeyDown(Key::P)) PlaceCheckpoint();
    if (!character) character = Engine::Current().FindObjectOfType<Character>();
    Character* c = character.get();
    if (!c || c->attemptOver() || Time::deltaTime() <= 0) return;
    sinceCheckpoint_ += Time::deltaTime();
    // The timer runs on while the square is airborne or in another mode, and only a stored
    // checkpoint resets it. If the 3 seconds run out in mid-jump, the request comes once the
    // square is grounded again.
    if (autoCheckpointSeconds > 0 && sinceCheckpoint_ >= autoCheckpointSeconds && c->gameMode == GameMode::Run) {
        PlayerController* run = c->playerController.get();
        if (run && run->IsGrounded() && !run->IsJumping() && !run->IsTriggered()) PlaceCheckpoint();
    }
}

void PracticeMode::LateUpdate() {
    if (flashLeft_ > 0) {
        // Unscaled time lets the flash end even while the game is paused.
        flashLeft_ -= Time::unscaledDeltaTime();
        if (flashLeft_ <= 0 && checkpointFlash) checkpointFlash->SetActive(false);
    }
    // Stored late in the frame so that the count includes this frame's tap, whichever of TapInput
    // and this component updated first.
    if (!placeAtFrameEnd_) return;
    placeAtFrameEnd_ = false;
    Character* c = character.get();
    if (!Active() || !c || c->attemptOver()) return;
    State& s = S();
    // The frame count stands still in a pause and during catch-up, so a repeated request there
    // adds no duplicate.
    if (!s.checkpoints.empty() && s.checkpoints.back() == s.frames.size()) return;
    s.checkpoints.push_back(s.frames.size());
    sinceCheckpoint_ = 0;
    if (checkpointFlash && !Engine::Current().catchingUp()) {
        checkpointFlash->SetActive(true);
        flashLeft_ = 0.8f;
    }
}

}  // namespace cadence
