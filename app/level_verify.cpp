/*
 * Searches for a tap list that completes a level, measures how far each tap can move, and replays
 * a list with shifted or jittered times. Levels are played in forked children, so a run leaves the
 * calling process's engine as it was. Branch forks a child that plays the shared taps once, and
 * Try forks that child again for each candidate, which plays only the rest. Results come back
 * through pipes as text, in candidate order. Open must succeed first: it sets up the game the
 * children copy and the settings they read.
 */
#include "app/level_verify.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "app/game_setup.h"
#include "gameplay/character.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"
#include "platform/services/ads.h"

namespace cadence::app {

namespace {

constexpr double kGap = 0.06;  // the least time between a release and the next press

// Rounds to the nearest whole step, which keeps the search's release times on the same grid as its
// presses.
double Snap(double t) { return std::round(t / LevelVerifier::kStep) * LevelVerifier::kStep; }

// Loops because write may take only part of the text or be interrupted by a signal. Any other
// error ends it silently, and the parent then reads text that stops early.
void WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Returns at end of file, which comes only once no process holds the pipe's write end. The parent
// therefore closes its own copy right after the fork, before a sibling forked later can inherit
// it.
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

/// A forked copy of this process running `work`; Wait() returns what it wrote.
class Child {
public:
    // In the child this constructor never returns; in the parent it returns without waiting for
    // the work, so several children can run side by side. If the pipe or the fork fails, Wait()
    // gives an empty string.
    explicit Child(const std::function<std::string()>& work) {
        std::fflush(nullptr);  // buffered output would be written twice
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string out;
            try {
                out = work();
            } catch (...) {
                // An exception turns into empty output. Letting it out would unwind into the
                // parent's code inside the copied process.
                out.clear();
            }
            WriteAll(fds[1], out);
            ::_exit(0);  // no destructors, no atexit: they belong to the parent
        }
        ::close(fds[1]);
        fd_ = pid_ > 0 ? fds[0] : -1;
        if (pid_ < 0) ::close(fds[0]);
    }
    // Reads before it reaps: a child with more text than the pipe holds blocks until someone
    // reads, so waiting for its exit first could hang both. A second call, such as the
    // destructor's, finds both members reset and returns an empty string.
    std::string Wait() {
        std::string out;
        if (fd_ >= 0) {
            out = ReadAll(fd_);
            ::close(fd_);
            fd_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        return out;
    }
    ~Child() { Wait(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

std::string Encode(const Probe& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %.6f %.6f ", static_cast<int>(p.outcome), p.x, p.seconds);
    return buf + p.killer + "\n";
}

// A failed read leaves the stream failed, so when a child's output ends early, each later Decode
// on that stream also reports a death.
Probe Decode(std::istream& in) {
    Probe p;
    int outcome = 0;
    if (!(in >> outcome >> p.x >> p.seconds)) {
        p.outcome = RunOutcome::Died;
        p.killer = "the run broke off";
        return p;
    }
    p.outcome = static_cast<RunOutcome>(outcome);
    std::getline(in, p.killer);
    // The number before it was read only up to the separating space, so that space is still at the
    // front.
    if (!p.killer.empty() && p.killer.front() == ' ') p.killer.erase(0, 1);
    return p;
}

// Builds the path from the object up to its root, putting each parent in front:
// "Root/Group/Spike".
std::string PathName(const SceneObject& o) {
    std::string name = o.name.empty() ? "(unnamed)" : o.name;
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        name = (t->gameObject().name.empty() ? "(unnamed)" : t->gameObject().name) + "/" + name;
    return name;
}

// Starts at the object itself, so the root counts as being under itself.
bool Under(const SceneObject& o, const SceneObject& root) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

/// The piece the dead character touches: a hazard zone first, else the nearest solid box.
std::string Killer() {
    Engine& engine = Engine::Current();
    Character* c = engine.FindObjectOfType<Character>(true);
    if (!c) return "no character";
    const Vec3 p = c->transform().position();
    const SceneObject& self = c->gameObject();
    const SceneObject* best = nullptr;
    float bestGap = std::numeric_limits<float>::max();
    bool bestHazard = false;
    for (const auto& object : engine.objects()) {
        // The character's own colliders would otherwise be the nearest boxes of all.
        if (!object->activeInHierarchy() || Under(*object, self)) continue;
        const bool hazard = object->CompareTag("DeadZone");
        for (BoxCollider* box : object->GetComponents<BoxCollider>()) {
            // Triggers do not block the character, so they count only when they belong to a
            // hazard.
            if (!box->enabled() || (box->isTrigger && !hazard)) continue;
            const Bounds b = box->bounds();
            // The character is taken as a one-unit square around its position. Each gap is 0 where
            // the two overlap on that axis: with p.x = 10 and a box starting at x = 10.6, gx is
            // 10.6 - 10.5 = 0.1.
            const float gx = std::max({0.0f, b.min.x - (p.x + 0.5f), (p.x - 0.5f) - b.max.x});
            const float gy = std::max({0.0f, b.min.y - (p.y + 0.5f), (p.y - 0.5f) - b.max.y});
            // The larger gap decides, so a box has to be close on both axes to be in reach.
            const float gap = std::max(gx, gy);
            if (gap > 0.25f) continue;
            // A hazard in reach wins over a box that is merely closer.
            if ((hazard && !bestHazard) || (hazard == bestHazard && gap < bestGap)) {
                best = object.get();
                bestGap = gap;
                bestHazard = hazard;
            }
        }
    }
    if (!best) return "nothing in reach (out of the level?)";
    const Vec3 at = best->transform().position();
    char buf[64];
    std::snprintf(buf, sizeof buf, " at (%.2f, %.2f)", at.x, at.y);
    const std::string tag = best->tag.empty() ? "untagged" : best->tag;
    return (bestHazard ? "hazard '" : "ran into " + tag + " '") + PathName(*best) + "'" + buf;
}

/// A level run inside a child process, started and kept for branching.
struct BaseRun {
    LevelRun run;
    bool ok = false;
    std::string error;
    BaseRun(const LevelVerifier::Settings& s, const std::vector<Tap>& taps) {
        run.SetFrameRate(s.framesPerSecond);
        ok = run.Start(s.scene, error);
        run.SetTaps(TapEvents(taps));
    }
    bool alive() const { return run.result().outcome == RunOutcome::Running; }
    // Stops at the first frame at or past the given time, or at the end of the run. The run cannot
    // go back, so callers must ask for a time before the first tap they want to change.
    void AdvanceTo(double seconds) {
        while (alive() && run.levelTime() + 1e-9 < seconds) run.Frame();
    }
    Probe Result() {
        const RunResult& r = run.result();
        // The run's own seconds are filled in by a death, a completion or PlayToEnd. A run that
        // was only advanced needs the level time instead.
        Probe p{r.outcome, r.x, r.outcome == RunOutcome::Running ? run.levelTime() : r.seconds, {}};
        if (r.outcome == RunOutcome::Died) p.killer = Killer();
        return p;
    }
    /// Each candidate from here, `jobs` at a time.
    std::vector<Probe> Try(const std::vector<std::pair<std::vector<Tap>, double>>& candidates, int jobs) {
        std::vector<Probe> out;
        // A base run that is already over cannot be changed by later taps, so each candidate gets
        // its result without a fork.
        if (!alive()) {
            out.assign(candidates.size(), Result());
            return out;
        }
        // Needs jobs to be at least 1, or the loop would not move on; Open sees to that.
        for (size_t first = 0; first < candidates.size(); first += static_cast<size_t>(jobs)) {
            std::vector<std::unique_ptr<Child>> batch;
            for (size_t i = first; i < std::min(candidates.size(), first + static_cast<size_t>(jobs)); ++i) {
                // The ad stand-in's worker thread must hold no lock when the process is copied:
                // a copy of a held lock would never be released in the child.
                ads::WaitForPendingLoads(std::chrono::milliseconds(2000));
                batch.push_back(std::make_unique<Child>([this, &candidates, i] {
                    run.SetTapsAhead(TapEvents(candidates[i].first));
                    // The limit counts from the level's start, not from the point of branching.
                    run.PlayToEnd(candidates[i].second);
                    return Encode(Result());
                }));
            }
            // Waiting in the order of starting keeps the results in candidate order, whichever
            // child finishes first.
            for (auto& child : batch) {
                std::istringstream in(child->Wait());
                out.push_back(Decode(in));
            }
        }
        return out;
    }
};

}  // namespace

// The stable sort keeps a tap's release ahead of the next tap's press when both fall at the same
// time. Taps 1.0-1.1 and 1.1-1.2 give press 1.0, release 1.1, press 1.1, release 1.2.
std::vector<TapEvent> TapEvents(const std::vector<Tap>& taps) {
    std::vector<TapEvent> out;
    int line = 1;
    for (const Tap& t : taps) {
        out.push_back({true, t.press, line++, false});
        out.push_back({false, t.release, line++, false});
    }
    std::stable_sort(out.begin(), out.end(), [](const TapEvent& a, const TapEvent& b) { return a.seconds < b.seconds; });
    return out;
}

// Expects events in time order. A second press while down and a release without a press are
// ignored, and pause keys are dropped.
std::vector<Tap> TapsOf(const std::vector<TapEvent>& events) {
    std::vector<Tap> out;
    bool down = false;
    for (const TapEvent& e : events) {
        if (e.pauseKey) continue;
        if (e.press && !down) {
            // Holds for one step until the matching release is found; a last press without a
            // release keeps that length.
            out.push_back({e.seconds, e.seconds + LevelVerifier::kStep});
            down = true;
        } else if (!e.press && down) {
            out.back().release = e.seconds;
            down = false;
        }
    }
    return out;
}

// Times are written to the millisecond; finer differences are lost.
std::string TapScriptText(const std::vector<Tap>& taps, const std::string& header) {
    std::string out = "# " + header + "\n# press and release times in seconds since the level started\n";
    char buf[64];
    for (const Tap& t : taps) {
        std::snprintf(buf, sizeof buf, "press %.3f\nrelease %.3f\n", t.press, t.release);
        out += buf;
    }
    return out;
}

bool LevelVerifier::Open(const Settings& settings, std::string& error) {
    settings_ = settings;
    settings_.jobs = std::max(1, settings_.jobs);
    // Search makes one candidate per press and hold, so an empty list would leave it nothing to
    // try.
    if (settings_.holds.empty()) settings_.holds = {0.1};
    AppOptions options;
    options.contentDir = settings.contentDir;
    Screen::SetSize(1280, 720);
    if (!SetUpGame(options, error)) return false;
    // Loading the level once in a child says whether it can be played at all.
    Child probe([this] {
        BaseRun base(settings_, {});
        return base.ok ? std::string("ok") : "error " + base.error;
    });
    // Anything but "ok" or an "error " text means that the child ended without finishing its work.
    const std::string said = probe.Wait();
    if (said == "ok") return true;
    error = said.rfind("error ", 0) == 0 ? said.substr(6) : "the level run broke off";
    return false;
}

// Plays `base` up to atSeconds in a child, then tries each candidate from there. What a candidate
// has before atSeconds must match `base`, since that part is already played. There is one result
// per candidate, in order, even if the child breaks off: those missing decode as deaths.
std::vector<Probe> LevelVerifier::Branch(const std::vector<Tap>& base, double atSeconds,
                                         const std::vector<std::pair<std::vector<Tap>, double>>& candidates) {
    if (candidates.empty()) return {};
    runs_ += static_cast<int>(candidates.size());
    Child child([&] {
        BaseRun run(settings_, base);
        run.AdvanceTo(atSeconds);
        std::string out;
        for (const Probe& p : run.Try(candidates, settings_.jobs)) out += Encode(p);
        return out;
    });
    std::istringstream in(child.Wait());
    std::vector<Probe> out;
    for (size_t i = 0; i < candidates.size(); ++i) out.push_back(Decode(in));
    return out;
}

Probe LevelVerifier::Play(const std::vector<Tap>& taps, double stopSeconds) {
    return Branch({}, 0, {{taps, stopSeconds}}).front();
}

// Goes depth first: it adds one tap shortly before the point where the run ends, keeps it if the
// run then lasts longer, and takes the last tap back when no addition helps. Adding a tap and
// backing up each use one round. Without a completion, it returns the taps that got furthest in x.
LevelVerifier::SearchResult LevelVerifier::Search(std::vector<Tap> taps,
                                                  const std::function<void(const std::string&)>& progress,
                                                  int maxRounds) {
    SearchResult best;
    Probe now = Play(taps);
    best.taps = taps;
    best.last = now;
    // (tap count, press in steps): candidates already found to lead nowhere at that depth.
    std::set<std::pair<size_t, long>> tried;
    // For each tap the search added: its press in steps (spent when the search backs up over it).
    std::vector<std::vector<long>> groups(taps.size());
    char line[256];
    for (int round = 0; round < maxRounds && now.outcome != RunOutcome::Completed; ++round) {
        if (now.x > best.last.x || best.last.outcome == RunOutcome::Completed) {
            best.taps = taps;
            best.last = now;
        }
        const double reach = now.seconds;
        // The new press must come after the last release plus the gap, which keeps the taps in
        // order and apart.
        const double floor = taps.empty() ? 0.0 : taps.back().release + kGap;
        std::vector<std::pair<std::vector<Tap>, double>> candidates;
        std::vector<std::pair<long, double>> keys;  // press in steps, hold
        double earliest = reach;
        // Walks back from the end of the run one step at a time, so the first press at or below
        // the floor ends the loop: the rest would be earlier still.
        for (int k = 1; k <= 60; ++k) {
            const long steps = std::lround(reach / kStep) - k;
            const double press = steps * kStep;
            if (press <= floor || press < 0) break;
            // The mark covers a press with all its holds, not just the hold that was picked.
            if (tried.count({taps.size(), steps})) continue;
            for (double hold : settings_.holds) {
                std::vector<Tap> c = taps;
                c.push_back({press, Snap(press + hold)});
                candidates.push_back({std::move(c), 600});
                keys.push_back({steps, hold});
            }
            earliest = std::min(earliest, press);
        }
        // Branching one step before the earliest press leaves every candidate's new tap still to
        // come. If each press was already tried, the list is empty, no pick is made and the search
        // backs up.
        std::vector<Probe> results = Branch(taps, std::max(0.0, earliest - kStep), candidates);
        int pick = -1;
        for (size_t i = 0; i < results.size(); ++i) {
            const Probe& r = results[i];
            const bool done = r.outcome == RunOutcome::Completed;
            // Progress means lasting more than 0.2 s longer. After a death at 5.00 s, a candidate
            // that dies at 5.15 s is dropped and one that dies at 5.30 s is kept.
            if (!done && r.seconds <= reach + 0.2) continue;
            if (pick < 0) {
                pick = static_cast<int>(i);
                continue;
            }
            const Probe& p = results[static_cast<size_t>(pick)];
            const bool pdone = p.outcome == RunOutcome::Completed;
            // A completion beats any other result; otherwise the longest run wins. Among equals
            // the first one stays.
            if (done > pdone || (done == pdone && !done && r.seconds > p.seconds + 1e-6)) pick = static_cast<int>(i);
        }
        if (pick < 0) {
            if (taps.empty()) break;  // nothing before the first death helps
            // Back up: the last tap was the wrong one; the other presses get their turn.
            for (long steps : groups.back()) tried.insert({taps.size() - 1, steps});
            taps.pop_back();
            groups.pop_back();
            // Deeper taps were tried after a different prefix: they get their chance again.
            for (auto it = tried.begin(); it != tried.end();)
                it = it->first > taps.size() ? tried.erase(it) : std::next(it);
            // The shorter list has its own end point, and the next round counts its presses back
            // from there.
            now = Play(taps);
            continue;
        }
        // Of the presses that did exactly as well, the earliest: it leaves the most room for the
        // taps after it (--centre moves taps into the middle of their windows afterwards).
        size_t middle = static_cast<size_t>(pick);
        const Probe chosen = results[middle];
        for (size_t i = 0; i < results.size(); ++i) {
            const Probe& r = results[i];
            // Only presses with the same hold as the pick are compared, so this moves the press
            // and leaves the hold alone.
            if (r.outcome != chosen.outcome || keys[i].second != keys[middle].second) continue;
            if (chosen.outcome != RunOutcome::Completed && std::fabs(r.seconds - chosen.seconds) > 1e-6) continue;
            if (keys[i].first < keys[middle].first) middle = i;
        }
        taps = candidates[middle].first;
        groups.push_back({keys[middle].first});
        now = results[middle];
        if (progress) {
            std::snprintf(line, sizeof line, "%zu taps: tap at %.2f s gets to x=%.2f after %.2f s%s", taps.size(),
                          taps.back().press, now.x, now.seconds,
                          now.outcome == RunOutcome::Completed ? " (completed)" : "");
            progress(line);
        }
    }
    if (now.outcome == RunOutcome::Completed) {
        best.completed = true;
        best.taps = taps;
        // The loop updates the best only at the start of a round, so the last result still has to
        // be compared when the rounds run out.
        best.last = now;
    } else if (now.x > best.last.x) {
        best.taps = taps;
        best.last = now;
    }
    // Counts the runs of earlier calls on this verifier too, since the counter is not reset here.
    best.runs = runs_;
    return best;
}

// Goes through the taps in order with a single base run that only moves forward. Each window is
// the unbroken row of shifts around the tap that work, in steps. When the base run dies before a
// tap, each shift fails and the window is 0 and 0.
std::vector<TapWindow> LevelVerifier::Windows(std::vector<Tap>& taps, bool centre) {
    const Settings settings = settings_;
    runs_ += 1;
    Child child([&] {
        // The child works on its own copy; the caller's taps change only through the text sent
        // back.
        std::vector<Tap> script = taps;
        BaseRun base(settings, script);
        std::string out;
        for (size_t i = 0; i < script.size(); ++i) {
            const Tap tap = script[i];
            const double hold = tap.release - tap.press;
            // Bounds: after the tap before it, before the tap after it.
            int lowest = -settings.maxShift, highest = settings.maxShift;
            // Rounding goes towards the tap, so a shift never eats into the gap. The 1e-9 keeps a
            // bound that is a whole number of steps from losing one to floating-point error.
            if (i > 0)
                lowest = std::max(lowest, static_cast<int>(std::ceil((script[i - 1].release + kGap - tap.press) / kStep - 1e-9)));
            if (i + 1 < script.size())
                highest = std::min(highest, static_cast<int>(std::floor((script[i + 1].press - kGap - tap.release) / kStep + 1e-9)));
            // One step before the earliest shift to be tested, because the base run cannot be
            // wound back for it.
            const double at = std::max(0.0, tap.press + (lowest - 1) * kStep);
            base.AdvanceTo(at);
            // It does its job when the character lives a second past the next tap (or finishes).
            const double stop = i + 1 < script.size() ? script[i + 1].press + 1.0 : 600;
            auto probe = [&](int shift) {
                std::vector<Tap> moved = script;
                moved[i] = {tap.press + shift * kStep, tap.press + shift * kStep + hold};
                // A late shift may release close to the usual stop, so the run goes on for at
                // least a second after the moved release.
                return std::pair<std::vector<Tap>, double>{moved, std::max(stop, moved[i].release + 1.0)};
            };
            int early = 0, late = 0;
            bool earlyOpen = lowest < 0, lateOpen = highest > 0;
            const int half = std::max(1, settings.jobs / 2);
            while (earlyOpen || lateOpen) {
                std::vector<std::pair<std::vector<Tap>, double>> batch;
                std::vector<int> shifts;
                // Shifts are listed nearest first on each side; the reading of the results below
                // depends on that order.
                for (int k = 1; earlyOpen && k <= half && -(early + k) >= lowest; ++k) shifts.push_back(-(early + k));
                for (int k = 1; lateOpen && k <= half && late + k <= highest; ++k) shifts.push_back(late + k);
                if (shifts.empty()) break;
                for (int s : shifts) batch.push_back(probe(s));
                std::vector<Probe> results = base.Try(batch, settings.jobs);
                bool earlyFailed = false, lateFailed = false;
                for (size_t j = 0; j < shifts.size(); ++j) {
                    // A run still going at its stop time has passed the test, so only a death
                    // counts as a failure.
                    const bool ok = results[j].outcome != RunOutcome::Died;
                    const int s = shifts[j];
                    // The first failure closes a side, even if a shift further out works. If
                    // shifts 1 to 4 give alive, alive, dead, alive, then `late` ends at 2.
                    if (s < 0 && !earlyFailed) {
                        if (ok) early = -s; else earlyFailed = true;
                    }
                    if (s > 0 && !lateFailed) {
                        if (ok) late = s; else lateFailed = true;
                    }
                }
                if (earlyFailed || -(early + 1) < lowest) earlyOpen = false;
                if (lateFailed || late + 1 > highest) lateOpen = false;
            }
            int shift = 0;
            if (centre) {
                // Early 2 and late 7 give a shift of 2, and the window around the moved tap
                // becomes 4 early and 5 late.
                shift = (late - early) / 2;
                script[i] = {Snap(tap.press + shift * kStep), Snap(tap.press + shift * kStep) + hold};
                // The base run plays on to the next tap, so it has to do that with the moved one.
                // The next tap's lower bound uses the moved release as well.
                base.run.SetTapsAhead(TapEvents(script));
            }
            char buf[96];
            std::snprintf(buf, sizeof buf, "%.6f %.6f %d %d\n", script[i].press, script[i].release, early + shift,
                          late - shift);
            out += buf;
        }
        return out;
    });
    std::istringstream in(child.Wait());
    std::vector<TapWindow> out;
    for (size_t i = 0; i < taps.size(); ++i) {
        Tap t;
        TapWindow w;
        // If the child broke off, the list is shorter than the taps, and the remaining taps keep
        // their times.
        if (!(in >> t.press >> t.release >> w.early >> w.late)) break;
        w.press = t.press;
        if (centre) taps[i] = t;
        out.push_back(w);
    }
    return out;
}

// Tests a script in two ways: all taps moved together by -0.20 to +0.20 s, and each tap moved by
// its own random amount. The same seed gives the same jitter with the same standard library.
SweepReport LevelVerifier::Sweep(const std::vector<Tap>& taps, int runs, double jitter, uint32_t seed) {
    SweepReport report;
    std::vector<std::pair<std::vector<Tap>, double>> scripts;
    std::vector<double> shifts;
    for (int k = -10; k <= 10; ++k) {
        const double shift = k * 0.02;
        std::vector<Tap> moved;
        for (const Tap& t : taps)
            if (t.press + shift >= 0) moved.push_back({t.press + shift, t.release + shift});
        scripts.push_back({moved, 600});
        shifts.push_back(shift);
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(-jitter, jitter);
    for (int r = 0; r < runs; ++r) {
        std::vector<Tap> moved;
        for (const Tap& t : taps) {
            // Press and release move by the same amount, so the hold stays the same unless a time
            // is cut off at 0.
            const double d = spread(random);
            Tap m{std::max(0.0, t.press + d), std::max(0.0, t.release + d)};
            // Jitter never swaps taps: a press comes after the release before it.
            if (!moved.empty() && m.press <= moved.back().release + 0.001) {
                const double hold = m.release - m.press;
                // With the release before it at 2.100, a press drawn at 2.095 moves to 2.101 plus
                // one step and keeps its hold.
                m.press = moved.back().release + 0.001 + kStep;
                m.release = m.press + hold;
            }
            moved.push_back(m);
        }
        scripts.push_back({moved, 600});
    }
    // The scripts share no taps, so each is played from the start. The shifted ones come first in
    // the list, and the two loops below split the results at that point.
    std::vector<Probe> results = Branch({}, 0, scripts);
    for (size_t i = 0; i < shifts.size(); ++i)
        report.shifts.push_back({shifts[i], results[i].outcome == RunOutcome::Completed});
    report.jitterRuns = runs;
    for (size_t i = shifts.size(); i < results.size(); ++i)
        if (results[i].outcome == RunOutcome::Completed) ++report.jitterCompleted;
    return report;
}

}  // namespace cadence::app
