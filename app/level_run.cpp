#include "app/level_run.h"

#include <algorithm>
#include <cmath>

#include "gameplay/character.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace cadence::app {

namespace {

const char* ModeName(GameMode m) {
    switch (m) {
        case GameMode::Run: return "Run";
        case GameMode::Fly: return "Fly";
        case GameMode::Spider: return "Spider";
        case GameMode::Rotator: return "Rotator";
    }
    return "Run";
}

Character* FindCharacter() { return Engine::Current().FindObjectOfType<Character>(); }

/// Writes the character's pose after each physics step (the system runs after the world's).
class TraceSystem : public EngineSystem {
public:
    std::FILE* file = nullptr;
    double startTime = 0;
    long step = 0;
    Ref<Character> character;  // kept by LevelRun::Watch: no scene search per step
    void OnPhysicsStep(float) override {
        if (!file) return;
        Character* c = character.get();
        if (!c) return;
        Vec3 p = c->transform().position();
        float rot = c->transform().eulerAngles().z;
        double t = Engine::Current().time().fixedTime - startTime;
        Vec2 v = c->rb ? c->rb->velocity() : Vec2{0, 0};
        std::fprintf(file, "%ld,%.4f,%.4f,%.4f,%.3f,%s,%.4f,%.4f,%d\n", step++, t, p.x, p.y, rot,
                     ModeName(c->gameMode), v.x, v.y, c->IsDead() ? 1 : 0);
    }
};

/// True when the character stands in a zone tagged "EndGame" (a completion, not a death).
bool InEndZone(const Character& c) {
    Vec3 p = c.transform().position();
    for (SceneObject* zone : Engine::Current().FindObjectsWithTag("EndGame")) {
        for (BoxCollider* box : zone->GetComponents<BoxCollider>()) {
            // The zone's box grown by the character's half size and a little slack.
            Bounds b = box->bounds();
            if (p.x >= b.min.x - 0.55f && p.x <= b.max.x + 0.55f && p.y >= b.min.y - 0.55f && p.y <= b.max.y + 0.55f)
                return true;
        }
    }
    return false;
}

}  // namespace

std::string RunResult::Line() const {
    char buf[128];
    switch (outcome) {
        case RunOutcome::Completed: std::snprintf(buf, sizeof buf, "result: completed after %.2f s", seconds); break;
        case RunOutcome::Died: std::snprintf(buf, sizeof buf, "result: died at x=%.2f after %.2f s", x, seconds); break;
        case RunOutcome::Running:
            std::snprintf(buf, sizeof buf, "result: still running at x=%.2f after %.2f s", x, seconds);
            break;
    }
    return buf;
}

LevelRun::~LevelRun() {
    if (auto* t = Engine::Current().FindSystem<TraceSystem>()) t->file = nullptr;
    if (trace_) std::fclose(trace_);
}

bool LevelRun::Start(const std::string& scene, std::string& error) {
    Engine& engine = Engine::Current();
    // The state the game has after its start-up scene: records created or loaded, skins set up.
    const auto& list = engine.buildList();
    if (!list.empty() && list.front() != scene) {
        if (!engine.LoadSceneNow(list.front(), error)) {
            error = "start-up scene '" + list.front() + "': " + error;
            return false;
        }
        engine.Frame(kFrameSeconds);
    }
    std::string name = scene;
    std::filesystem::path file(scene);
    if (file.extension() == ".json" || file.has_parent_path()) {
        if (!std::filesystem::exists(file)) {
            error = "no scene file " + scene;
            return false;
        }
        // A level file outside the build list joins it, so a retry can reload it by index.
        name = file.stem().string();
        std::filesystem::path abs = std::filesystem::absolute(file);
        engine.RegisterSceneBuilder(name, [abs](const std::string&, std::string& err) {
            try {
                Content::LoadSceneFile(abs);
                return true;
            } catch (const std::exception& e) {
                err = e.what();
                return false;
            }
        });
        std::vector<std::string> names = engine.buildList();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        engine.SetBuildList(names);
    }
    if (!engine.LoadSceneNow(name, error)) return false;
    startTime_ = engine.time().time;
    startUnscaled_ = engine.time().unscaledTime;
    pausedSeconds_ = 0;
    resumeIn_.reset();
    auto& trace = engine.System<TraceSystem>();
    trace.startTime = startTime_;
    trace.file = trace_;
    Watch();
    if (!watched_) {
        error = "scene '" + name + "' has no character";
        return false;
    }
    return true;
}

bool LevelRun::SetTrace(const std::filesystem::path& file, std::string& error) {
    trace_ = std::fopen(file.c_str(), "w");
    if (!trace_) {
        error = "cannot write the trace " + file.string();
        return false;
    }
    std::fputs("step,time,x,y,rotation,mode,vx,vy,dead\n", trace_);
    if (auto* t = Engine::Current().FindSystem<TraceSystem>()) t->file = trace_;
    return true;
}

void LevelRun::Watch() {
    // Only a reload replaces the character: search the scene only when the watched one is gone.
    if (watched_) return;
    Character* c = FindCharacter();
    watched_ = c;
    if (auto* trace = Engine::Current().FindSystem<TraceSystem>()) trace->character = c;
    if (c) c->DeathEvent.AddListener([this] { OnCharacterEvent(); });
}

void LevelRun::OnCharacterEvent() {
    if (result_.outcome != RunOutcome::Running || !watched_) return;
    result_.outcome = InEndZone(*watched_) ? RunOutcome::Completed : RunOutcome::Died;
    result_.x = watched_->transform().position().x;
    result_.seconds = levelTime();
}

bool LevelRun::SetKeys(const std::vector<std::pair<double, std::string>>& keys, std::string& error) {
    static const std::vector<std::pair<std::string, int>> names = {
        {"Up", static_cast<int>(Key::Up)},         {"Down", static_cast<int>(Key::Down)},
        {"Left", static_cast<int>(Key::Left)},     {"Right", static_cast<int>(Key::Right)},
        {"Tab", static_cast<int>(Key::Tab)},       {"Return", static_cast<int>(Key::Return)},
        {"Space", static_cast<int>(Key::Space)},   {"Escape", static_cast<int>(Key::Escape)},
        {"P", static_cast<int>(Key::P)},           {"pad-A", -1 - static_cast<int>(PadButton::A)},
        {"pad-B", -1 - static_cast<int>(PadButton::B)}, {"pad-Start", -1 - static_cast<int>(PadButton::Start)},
    };
    keys_.clear();
    nextKey_ = 0;
    for (const auto& [seconds, name] : keys) {
        auto it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == name; });
        if (it == names.end()) {
            error = "unknown key '" + name + "'";
            return false;
        }
        keys_.push_back({seconds, it->second});
    }
    std::stable_sort(keys_.begin(), keys_.end(), [](const KeyPress& a, const KeyPress& b) { return a.seconds < b.seconds; });
    return true;
}

double LevelRun::levelTime() const { return Engine::Current().time().time - startTime_; }

double LevelRun::scriptTime() const { return levelTime() + pausedSeconds_; }

void LevelRun::Frame() {
    Engine& engine = Engine::Current();
    const double end = levelTime() + frameSeconds_;
    bool escapeDown = false;
    // A script's pause ends after its length of real time (the game's clock stands still).
    if (resumeIn_ && !pauseReleasePending_) {
        *resumeIn_ -= frameSeconds_;
        if (*resumeIn_ <= 1e-9) {
            Input::InjectKey(Key::Escape, true);
            escapeDown = true;
            resumeIn_.reset();
        }
    }
    while (!escapeDown && nextTap_ < taps_.size() && taps_[nextTap_].seconds <= end + 1e-9) {
        const TapEvent& tap = taps_[nextTap_];
        if (tap.pauseKey) {
            ++nextTap_;
            if (!tap.press) continue;  // a resume is timed by its pause
            if (pauseReleasePending_) {
                --nextTap_;  // the pause key is still down from the frame before
                break;
            }
            Input::InjectKey(Key::Escape, true);
            escapeDown = true;
            for (size_t i = nextTap_; i < taps_.size(); ++i) {
                if (taps_[i].pauseKey && !taps_[i].press) {
                    resumeIn_ = taps_[i].seconds - tap.seconds;
                    break;
                }
            }
            break;  // one press of the pause key a frame; its release comes with the next frame
        }
        Input::InjectKey(Key::Space, tap.press);
        ++nextTap_;
        // A press and release inside one frame still count as a tap: give each its own frame.
        if (nextTap_ < taps_.size() && taps_[nextTap_].seconds <= end + 1e-9 &&
            taps_[nextTap_].press != taps_[nextTap_ - 1].press)
            break;
    }
    if (pauseReleasePending_) {
        Input::InjectKey(Key::Escape, false);
        pauseReleasePending_ = false;
    } else if (escapeDown) {
        pauseReleasePending_ = true;
    } else if (pauseAt_ && *pauseAt_ <= levelTime() + frameSeconds_ + 1e-9) {
        Input::InjectKey(Key::Escape, true);
        pauseAt_.reset();
        pauseReleasePending_ = true;
    }
    auto inject = [](int key, bool down) {
        if (key >= 0) {
            Input::InjectKey(static_cast<Key>(key), down);
        } else {
            Input::InjectButton(static_cast<PadButton>(-1 - key), down);
        }
    };
    for (int key : keysDown_) inject(key, false);
    keysDown_.clear();
    const double real = engine.time().unscaledTime - startUnscaled_ + frameSeconds_;
    while (nextKey_ < keys_.size() && keys_[nextKey_].seconds <= real + 1e-9) {
        const int key = keys_[nextKey_].key;
        if (std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end()) break;  // again next frame
        ++nextKey_;
        inject(key, true);
        keysDown_.push_back(key);
    }
    const double gameBefore = engine.time().time;
    engine.Frame(frameSeconds_);
    // The script's clock runs on while the game's stands still.
    pausedSeconds_ += frameSeconds_ - (engine.time().time - gameBefore);
    if (engine.activeScene().name.empty()) return;
    Watch();  // a reload brings a new character
    if (watched_ && result_.outcome == RunOutcome::Running) result_.x = watched_->transform().position().x;
}

RunResult LevelRun::PlayToEnd(double maxSeconds) {
    // Script time: a pause that is never resumed ends the run too.
    while (result_.outcome == RunOutcome::Running && scriptTime() < maxSeconds) Frame();
    if (result_.outcome == RunOutcome::Running) result_.seconds = levelTime();
    return result_;
}

void LevelRun::PlayUntil(double seconds) {
    // A paused game's clock stands still: count frames then, so a screenshot after a pause comes.
    int guard = 0;
    while (levelTime() + 1e-9 < seconds && guard < 60 * 60 * 10) {
        const double before = levelTime();
        Frame();
        if (levelTime() <= before) {
            // Half a second of frames while paused is enough to show it, once every key is pressed.
            if (++guard > 30 && nextKey_ >= keys_.size() && keysDown_.empty()) break;
        }
    }
}

}  // namespace cadence::app
