// cadence-verify: finds or checks a level's tap script by playing the level headless in process.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/level_verify.h"
#include "platform/core/log.h"
#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"

namespace {

using namespace cadence;
using namespace cadence::app;

// Serves both a request for help (stdout, code 0) and bad usage (stderr, code 2), returning the
// code so main can return the call.
int Usage(FILE* to, int code) {
    std::fputs(
        "usage: cadence-verify SCENE [--taps FILE | --seed FILE] [--out FILE] [--centre] [--sweep]\n"
        "                      [--no-windows] [--holds S,...] [--jobs N] [--max-shift N] [--fps F]\n"
        "                      [--content-dir DIR]\n"
        "  SCENE          a level of the build list (Level1) or a scene file\n"
        "  (no --taps)    search a tap script that completes the level; --out writes it\n"
        "  --taps FILE    check this script: does it complete, and how wide is each tap's window\n"
        "  --seed FILE    search, starting from this script's taps\n"
        "  --centre       move each tap of the script to the middle of its window (--out writes it)\n"
        "  --sweep        the script shifted by -0.2 .. +0.2 s, and 200 seeded runs of +-30 ms jitter\n"
        "  --no-windows   skip the windows (a quick check that the script completes)\n"
        "  --holds        hold lengths the search tries, in seconds (default 0.1)\n"
        "  --jobs N       runs side by side (default 4)\n"
        "  --max-shift N  measure windows up to N physics steps (0.02 s) either way (default 25)\n"
        "Exit code 0: completed; 1: the level was not completed (the furthest point is reported); 2: usage.\n",
        to);
    return code;
}

// Replaces taps only when the file was read and parsed; on failure the caller's taps stay as they
// were and error says why. Pause events are lost in TapsOf, so the verifier sees taps alone.
bool ReadScript(const std::string& path, std::vector<Tap>& taps, std::string& error) {
    std::string text;
    try {
        text = ReadFile(path, ReadOptions{kTapScriptLimit, true});
    } catch (const IoError& e) {
        error = path + ": " + (e.kind() == IoError::Kind::System ? e.what() : e.reason());
        return false;
    }
    std::vector<TapEvent> events;
    if (!ParseTapScript(text, path, events, error)) return false;
    taps = TapsOf(events);
    return true;
}

void Report(const Probe& p) {
    if (p.outcome == RunOutcome::Completed) {
        std::printf("completed after %.2f s\n", p.seconds);
    } else if (p.outcome == RunOutcome::Died) {
        std::printf("died at x=%.2f after %.2f s: %s\n", p.x, p.seconds, p.killer.c_str());
    } else {
        std::printf("still running at x=%.2f after %.2f s\n", p.x, p.seconds);
    }
}

// Prints a line per tap and then the tightest one. Taps are numbered from 1 in the output, while
// narrowest is an index from 0.
void PrintWindows(const std::vector<TapWindow>& windows, int maxShift) {
    if (windows.empty()) return;
    size_t narrowest = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        const TapWindow& w = windows[i];
        // The extra 1 counts the step the tap is on now: 3 steps early and 4 late make 8 usable
        // steps, or 0.16 s. A side that reached maxShift was not measured further, so its true
        // width is unknown and the line says "(or more)".
        std::printf("tap %zu at %.3f s: %.2f s early to %.2f s late (window %.2f s)%s\n", i + 1, w.press,
                    w.early * LevelVerifier::kStep, w.late * LevelVerifier::kStep,
                    (w.early + w.late + 1) * LevelVerifier::kStep,
                    (w.early >= maxShift || w.late >= maxShift) ? " (or more)" : "");
        const TapWindow& n = windows[narrowest];
        // The strict comparison keeps the earliest tap when several are equally narrow.
        if (w.early + w.late < n.early + n.late) narrowest = i;
    }
    const TapWindow& n = windows[narrowest];
    std::printf("narrowest window: %.2f s, tap %zu at %.3f s\n", (n.early + n.late + 1) * LevelVerifier::kStep,
                narrowest + 1, n.press);
}

}  // namespace

int main(int argc, char** argv) {
    LevelVerifier::Settings settings;
    std::string tapsFile, seedFile, outFile;
    bool centre = false, sweep = false, windows = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and moves i past it. When there is none it returns
        // false, so the option's test fails, later tests do not match either, and the loop ends at
        // the "unknown or incomplete option" message.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") return Usage(stdout, 0);
        if (a == "--taps" && value(tapsFile)) continue;
        if (a == "--seed" && value(seedFile)) continue;
        if (a == "--out" && value(outFile)) continue;
        if (a == "--centre" || a == "--center") { centre = true; continue; }
        if (a == "--sweep") { sweep = true; continue; }
        if (a == "--no-windows") { windows = false; continue; }
        if (a == "--jobs" && value(v)) {
            settings.jobs = std::atoi(v.c_str());
            // atoi gives 0 for text that is not a number, so the lower limit refuses that as well.
            if (settings.jobs < 1 || settings.jobs > 64) return Usage(stderr, 2);
            continue;
        }
        if (a == "--fps" && value(v)) {
            settings.framesPerSecond = std::strtof(v.c_str(), nullptr);
            // The negated range also refuses NaN, which would slip through a test written as too
            // small or too large.
            if (!(settings.framesPerSecond >= 10 && settings.framesPerSecond <= 1000)) return Usage(stderr, 2);
            continue;
        }
        if (a == "--content-dir" && value(v)) { settings.contentDir = v; continue; }
        if (a == "--max-shift" && value(v)) {
            settings.maxShift = std::atoi(v.c_str());
            if (settings.maxShift < 1 || settings.maxShift > 250) return Usage(stderr, 2);
            continue;
        }
        if (a == "--holds" && value(v)) {
            // The given list replaces the default hold of 0.1 instead of adding to it. Its order
            // is kept, since the search tries holds in that order.
            settings.holds.clear();
            // Walks the commas with <= so the last piece is read too: in "0.1,0.3" the pieces
            // start at 0 and 4, and start then becomes 8, past the size of 7. An empty piece
            // converts to 0 and is refused by the range check.
            for (size_t start = 0; start <= v.size();) {
                size_t end = v.find(',', start);
                if (end == std::string::npos) end = v.size();
                const double h = std::strtod(v.substr(start, end - start).c_str(), nullptr);
                if (!(h > 0 && h <= 10)) return Usage(stderr, 2);
                settings.holds.push_back(h);
                start = end + 1;
            }
            continue;
        }
        // Only the first argument without a dash becomes the scene; a second one falls through to
        // the error below.
        if (!a.empty() && a[0] != '-' && settings.scene.empty()) {
            settings.scene = a;
            continue;
        }
        std::fprintf(stderr, "cadence-verify: unknown or incomplete option '%s'\n", a.c_str());
        return Usage(stderr, 2);
    }
    // Both files would fill the same list of taps, one to be checked and one to start a search, so
    // only one may be given.
    if (settings.scene.empty() || (!tapsFile.empty() && !seedFile.empty())) return Usage(stderr, 2);
    if (centre && outFile.empty()) {
        std::fputs("cadence-verify: --centre needs --out for the moved script\n", stderr);
        return 2;
    }
    Log::SetLevel(LogLevel::Error);

    // Attempts and progress go to a scratch data folder, never the player's.
    char scratch[] = "/tmp/cadence-verify-XXXXXX";
    if (!::mkdtemp(scratch)) {
        std::fputs("cadence-verify: cannot make a scratch data folder\n", stderr);
        return 2;
    }
    // A destructor does the removal so that every return below cleans up. It uses the error_code
    // form because an exception leaving a destructor would end the program. Being declared before
    // the verifier, it is destroyed after it.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{scratch};
    // Set before the verifier opens the game, so that nothing it stores can land in the default
    // folder.
    DataFolder::Set(scratch);

    std::string error;
    std::vector<Tap> taps;
    // With neither file, taps stays empty and the search starts from nothing.
    if (!tapsFile.empty() && !ReadScript(tapsFile, taps, error)) {
        std::fprintf(stderr, "cadence-verify: %s\n", error.c_str());
        return 2;
    }
    if (!seedFile.empty() && !ReadScript(seedFile, taps, error)) {
        std::fprintf(stderr, "cadence-verify: %s\n", error.c_str());
        return 2;
    }
    LevelVerifier verifier;
    const auto started = std::chrono::steady_clock::now();
    if (!verifier.Open(settings, error)) {
        std::fprintf(stderr, "cadence-verify: cannot play '%s': %s\n", settings.scene.c_str(), error.c_str());
        return 2;
    }
    Probe result;
    if (!tapsFile.empty()) {
        result = verifier.Play(taps);
        std::printf("%s: %zu taps: ", settings.scene.c_str(), taps.size());
        Report(result);
    } else {
        auto found = verifier.Search(taps, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            // Output to a pipe or file is buffered in blocks, so without the flush the progress of
            // a long search would not show until much later.
            std::fflush(stdout);
        });
        // Holds the solution, or the script that got furthest, so the steps below work alike for
        // checked and searched scripts.
        taps = found.taps;
        result = found.last;
        if (found.completed) {
            std::printf("%s: found %zu taps: ", settings.scene.c_str(), taps.size());
            Report(result);
        } else {
            std::printf("%s: no solution; furthest: x=%.2f after %.2f s with %zu taps, killed by %s\n",
                        settings.scene.c_str(), result.x, result.seconds, taps.size(), result.killer.c_str());
        }
    }
    const bool completed = result.outcome == RunOutcome::Completed;
    // Windows are measured only around a script that completes. Asking for --centre measures them
    // even with --no-windows, because the middle of a window has to be known before a tap can move
    // there.
    if (completed && (windows || centre)) {
        std::vector<TapWindow> w = verifier.Windows(taps, centre);
        PrintWindows(w, settings.maxShift);
        if (centre) {
            // Windows has moved the taps in place, so the script is played again. The new result
            // supplies the time in the file header, and the sweep and the written file use the
            // moved taps.
            result = verifier.Play(taps);
            std::printf("centred: ");
            Report(result);
        }
    }
    if (completed && sweep) {
        SweepReport s = verifier.Sweep(taps);
        int ok = 0;
        std::printf("shifted:");
        for (const auto& [shift, done] : s.shifts) {
            std::printf(" %+.2f:%s", shift, done ? "ok" : "no");
            ok += done;
        }
        std::printf("\nshift sweep: %d of %zu complete\n", ok, s.shifts.size());
        // The max avoids dividing zero by zero when there were no jitter runs.
        std::printf("jitter +-30 ms: %d of %d runs complete (%.0f%%)\n", s.jitterCompleted, s.jitterRuns,
                    100.0 * s.jitterCompleted / std::max(1, s.jitterRuns));
    }
    // A search writes its script even without a solution, so the furthest attempt can be passed
    // back through --seed. A checked script that did not complete is not written.
    if (!outFile.empty() && (completed || tapsFile.empty())) {
        char header[160];
        // snprintf cuts the text to fit, so a long scene path shortens the header instead of
        // overrunning the buffer.
        std::snprintf(header, sizeof header, "%s: %s by cadence-verify; %s after %.2f s", settings.scene.c_str(),
                      !tapsFile.empty() ? "taps centred in their windows" : "a tap script found",
                      completed ? "completes" : "dies", result.seconds);
        try {
            WriteFileAtomic(outFile, TapScriptText(taps, header));
            std::printf("wrote %s\n", outFile.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cadence-verify: %s\n", e.what());
            return 2;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d runs in %.1f s\n", verifier.runs(), seconds);
    return completed ? 0 : 1;
}
