/*
 * Reads a tap script line by line into events, sorts them by time and then checks that pauses and
 * resumes alternate. The alternation check needs the sorted list, so it runs as a second pass and
 * uses the line number kept in each event for its message. On failure the output may hold the
 * events read so far.
 */
#include "app/tap_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace cadence::app {

bool ParseTapScript(const std::string& text, const std::string& file, std::vector<TapEvent>& out,
                    std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb, when, extra;
        if (!(words >> verb)) continue;  // blank or comment
        auto fail = [&](const std::string& why) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (verb != "press" && verb != "release" && verb != "pause" && verb != "resume")
            return fail("expected 'press SECONDS', 'release SECONDS', 'pause SECONDS' or 'resume SECONDS'");
        if (!(words >> when)) return fail("'" + verb + "' needs a time in seconds");
        if (words >> extra) return fail("unexpected '" + extra + "' after the time");
        char* end = nullptr;
        double s = std::strtod(when.c_str(), &end);
        // strtod also accepts "inf" and "nan", which the isfinite test refuses.
        if (end == when.c_str() || *end != '\0' || !std::isfinite(s) || s < 0)
            return fail("'" + when + "' is not a time in seconds (0 or more)");
        const bool pauseKey = verb == "pause" || verb == "resume";
        out.push_back(TapEvent{verb == "press" || verb == "pause", s, number, pauseKey});
    }
    // Stability matters for ties: a release and a press both at 1.0 stay in the order they were
    // written.
    std::stable_sort(out.begin(), out.end(), [](const TapEvent& a, const TapEvent& b) { return a.seconds < b.seconds; });
    // The pause key toggles: in time order, pauses and resumes must take turns.
    bool paused = false;
    for (const TapEvent& e : out) {
        if (!e.pauseKey) continue;
        // An event is wrong when it asks for the state already reached: "pause" (press true) while
        // paused, or "resume" (press false) while running. A script may end while paused.
        if (e.press == paused) {
            error = file + ":" + std::to_string(e.line) + ": " +
                    (paused ? "'pause' while already paused" : "'resume' without a 'pause' before it");
            return false;
        }
        paused = e.press;
    }
    return true;
}

}  // namespace cadence::app
