#pragma once
// The level verifier: finds and checks tap scripts for a level by playing it headless in this
// process. Every candidate shares the played prefix it has in common with the others: a branch
// point is a forked copy of the process (copy-on-write, so it costs almost nothing), and
// candidates run side by side in their own forks from there. The calling process never plays, so
// each run starts from the same state a fresh `cadence --headless --play` has.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/level_run.h"
#include "app/tap_script.h"

namespace cadence::app {

/// One tap of a script: the press and the release, in seconds of level time.
struct Tap {
    double press = 0;
    double release = 0;
};

/// What a run came to.
struct Probe {
    RunOutcome outcome = RunOutcome::Running;  ///< Running: still alive when the run was stopped
    float x = 0;
    double seconds = 0;
    std::string killer;  ///< after a death: the piece the character touched, e.g. "ground 'Chunk 3/Spike' at (41.0, 0.5)"
};

/// How far tap `index` may move and still do its job, in physics steps.
struct TapWindow {
    double press = 0;
    int early = 0;  ///< steps it may come earlier
    int late = 0;   ///< steps it may come later
};

struct SweepReport {
    std::vector<std::pair<double, bool>> shifts;  ///< constant shift of the whole script -> completes
    int jitterRuns = 0;
    int jitterCompleted = 0;
};

class LevelVerifier {
public:
    /// The grid of press and release times: one physics step.
    static constexpr double kStep = 0.02;
    /// By default, the furthest a tap is moved when its window is measured (in steps, either way).
    static constexpr int kMaxShift = 25;

    struct Settings {
        std::string scene;  ///< a scene of the build list or a scene file
        float framesPerSecond = 60;
        int jobs = 4;
        std::vector<double> holds{0.1};  ///< hold lengths the search tries, in this order
        std::optional<std::filesystem::path> contentDir;
        int maxShift = kMaxShift;  ///< the furthest a tap is moved when its window is measured
    };

    /// Sets up the game (content, registry) and checks that the level loads and has a character.
    bool Open(const Settings& settings, std::string& error);

    /// Plays the script from the level's start until a death, completion or `stopSeconds`.
    Probe Play(const std::vector<Tap>& taps, double stopSeconds = 600);
    /// Plays `base` up to `atSeconds` once, then each script of `candidates` from there (their
    /// events up to `atSeconds` must be those of `base`), each until its stop time.
    std::vector<Probe> Branch(const std::vector<Tap>& base, double atSeconds,
                              const std::vector<std::pair<std::vector<Tap>, double>>& candidates);

    struct SearchResult {
        bool completed = false;
        std::vector<Tap> taps;  ///< the solution, or the script that got furthest
        Probe last;             ///< the solution's run, or the furthest death
        int runs = 0;
    };
    /// Greedy search with backtracking: play, and at each death try one more tap at every step up
    /// to 1.2 s before it (each hold length); keep the one that gets furthest, back up when none
    /// gets further. `progress` receives one line per tap found.
    SearchResult Search(std::vector<Tap> seed, const std::function<void(const std::string&)>& progress,
                        int maxRounds = 2000);

    /// Each tap's window. With `centre`, each tap is moved to the middle of its window first (in
    /// order, so a later tap's window is measured after the earlier ones moved); `taps` is updated.
    std::vector<TapWindow> Windows(std::vector<Tap>& taps, bool centre);

    /// The script shifted by -0.2 .. +0.2 s in 0.02 s steps, and `runs` runs with each tap moved
    /// by a seeded random ±`jitter` s.
    SweepReport Sweep(const std::vector<Tap>& taps, int runs = 200, double jitter = 0.03, uint32_t seed = 1);

    int runs() const { return runs_; }
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    int runs_ = 0;
};

/// Tap script events of taps, and back (pause events are dropped; an unpaired press gets a
/// release one step later).
std::vector<TapEvent> TapEvents(const std::vector<Tap>& taps);
std::vector<Tap> TapsOf(const std::vector<TapEvent>& events);
/// The script's text: "press S" / "release S" lines, `header` as a comment first.
std::string TapScriptText(const std::vector<Tap>& taps, const std::string& header);

}  // namespace cadence::app
