/*
 * Turns command line arguments into an AppOptions and builds the texts the program prints about
 * itself. One static table holds the name, argument, help line and storing function of each
 * option; ParseOptions looks names up in it and HelpText lists it, so a new entry is parsed and
 * documented at once. Parsing judges one value at a time, and CheckOptions must follow on the
 * filled struct to judge combinations. Both stop at the first problem, returning false with the
 * reason in the error string.
 */
#include "app/options.h"

#include <cstdlib>

#include <charconv>
#include <sstream>

#ifndef CADENCE_VERSION
#define CADENCE_VERSION "0.0.0"
#endif

namespace cadence::app {

namespace {

// Accepts exactly digits, an 'x' and digits: each from_chars call must end where its part ends, so
// "1280x720" gives 1280 and 720, while "1280x720p" fails because parsing stops at the 'p'. A
// number too large for int fails through ec. The results are written straight into w and h, so
// they may already have changed when the range check returns false.
bool ParseSize(const std::string& v, int& w, int& h) {
    const auto x = v.find('x');
    if (x == std::string::npos) return false;
    const char* b = v.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + v.size(), h);
    return r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() && r2.ptr == b + v.size() &&
           w >= 320 && h >= 180 && w <= 16384 && h <= 16384;
}

bool NonEmpty(const std::string& name, const std::string& v, std::string& error) {
    if (!v.empty()) return true;
    error = name + " needs a non-empty value";
    return false;
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
    // Built on the first call and kept for the life of the program, so pointers to its entries
    // stay valid. Repeating an option overwrites the earlier value, except for --keys, which
    // appends.
    static const std::vector<OptionSpec> table = {
        {"--help", nullptr, "show this help and exit",
         [](AppOptions& o, const std::string&, std::string&) { return o.help = true; }},
        {"--version", nullptr, "print the version and exit",
         [](AppOptions& o, const std::string&, std::string&) { return o.version = true; }},
        {"--data-dir", "DIR", "keep save files in DIR instead of the platform's data folder",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--data-dir", v, e)) return false;
             o.dataDir = v;
             return true;
         }},
        {"--content-dir", "DIR", "read scenes, records and settings from DIR (default: the shipped content)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--content-dir", v, e)) return false;
             o.contentDir = v;
             return true;
         }},
        {"--window", "WxH", "window size in points (default 1280x720, at least 320x180)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (ParseSize(v, o.windowWidth, o.windowHeight)) return true;
             e = "--window expects WIDTHxHEIGHT of at least 320x180, got '" + v + "'";
             return false;
         }},
        {"--verbose", nullptr, "print the log's debug and info lines too (default: warnings and errors only)",
         [](AppOptions& o, const std::string&, std::string&) { return o.verbose = true; }},
        {"--software", nullptr, "draw with SDL's software renderer",
         [](AppOptions& o, const std::string&, std::string&) { return o.software = true; }},
        {"--no-vsync", nullptr, "do not wait for the display's refresh (the frame rate cap still applies)",
         [](AppOptions& o, const std::string&, std::string&) {
             o.vsync = false;
             return true;
         }},
        {"--headless", nullptr, "run without a window (with --play or --screenshot)",
         [](AppOptions& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--play", "LEVEL", "headless: play LEVEL with the taps of --taps and print the outcome",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--play", v, e)) return false;
             o.playLevel = v;
             return true;
         }},
        {"--taps", "FILE", "headless: the tap script for --play",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--taps", v, e)) return false;
             o.tapScript = v;
             return true;
         }},
        {"--screenshot", "SCENE", "headless: render a frame of SCENE to the PNG named by --out",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--screenshot", v, e)) return false;
             o.screenshotScene = v;
             return true;
         }},
        {"--out", "FILE", "headless: where --screenshot writes its PNG",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--out", v, e)) return false;
             o.outFile = v;
             return true;
         }},
        {"--at", "SECONDS", "headless: the moment --screenshot shows, in seconds since the scene started",
         [](AppOptions& o, const std::string& v, std::string& e) {
             char* end = nullptr;
             double s = std::strtod(v.c_str(), &end);
             // An empty text has to be refused separately, because strtod then stops at the
             // terminating zero just as it does after a good number. Writing !(s >= 0) instead of
             // s < 0 also refuses NaN, for which every comparison is false; infinity falls to the
             // upper limit.
             if (v.empty() || *end != '\0' || !(s >= 0) || s > 3600) {
                 e = "--at needs seconds from 0 to 3600, not '" + v + "'";
                 return false;
             }
             o.atSeconds = s;
             return true;
         }},
        {"--pause", "SECONDS", "headless: press the pause key at that moment of the level (for screenshots)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             char* end = nullptr;
             double s = std::strtod(v.c_str(), &end);
             if (v.empty() || *end != '\0' || !(s >= 0) || s > 3600) {
                 e = "--pause needs seconds from 0 to 3600, not '" + v + "'";
                 return false;
             }
             o.pauseAt = s;
             return true;
         }},
        {"--fps", "N", "headless: frames per second of the run, 10 to 500 (default 60; physics stays at 50 steps/s)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             char* end = nullptr;
             double f = std::strtod(v.c_str(), &end);
             // Same pattern as --at: the negated comparison refuses NaN as well as values under
             // 10.
             if (v.empty() || *end != '\0' || !(f >= 10) || f > 500) {
                 e = "--fps needs frames per second from 10 to 500, not '" + v + "'";
                 return false;
             }
             o.framesPerSecond = static_cast<float>(f);
             return true;
         }},
        {"--keys", "LIST",
         "headless: keys to press, NAME@SECONDS separated by commas (seconds of real time since the scene "
         "started; names: Up Down Left Right Tab Return Space Escape P, pad-A pad-B pad-Start)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             size_t from = 0;
             while (from <= v.size()) {
                 size_t comma = v.find(',', from);
                 if (comma == std::string::npos) comma = v.size();
                 const std::string item = v.substr(from, comma - from);
                 const size_t at = item.find('@');
                 char* end = nullptr;
                 const std::string when = at == std::string::npos ? "" : item.substr(at + 1);
                 const double s = std::strtod(when.c_str(), &end);
                 // Both sides of the '@' must be present: at == 0 means the name is missing, and
                 // an empty time would otherwise pass as 0. Names are not compared with the list
                 // in the help text here.
                 if (at == 0 || at == std::string::npos || when.empty() || *end != '\0' || !(s >= 0) || s > 3600) {
                     e = "--keys needs NAME@SECONDS items, not '" + item + "'";
                     return false;
                 }
                 // Stored with the time first and in the order written, without sorting. Items
                 // before a bad one are already in the list when the function returns false.
                 o.keys.emplace_back(s, item.substr(0, at));
                 from = comma + 1;
             }
             return true;
         }},
        {"--trace", "FILE", "headless: with --play, write step,time,x,y,rotation,mode,vx,vy,dead per physics step",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (!NonEmpty("--trace", v, e)) return false;
             o.traceFile = v;
             return true;
         }},
    };
    return table;
}

// Works from left to right and applies each option as it is read, so after a failure out holds the
// options that came before the bad one.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    const auto& table = OptionTable();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b". Arguments
        // without the leading "--" are left whole, which keeps the full text for the error
        // message.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            // Remembered separately because the value may be empty: "--data-dir=" has an inline
            // value, so the next argument must not be taken in its place.
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : table) {
            if (name == s.name) spec = &s;
        }
        if (!spec) {
            error = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                            : "unexpected argument '" + name + "'";
            return false;
        }
        if (spec->argument && !inlineValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs " + spec->argument;
                return false;
            }
            // Advancing i makes the loop skip the value. The argument is taken as it stands, even
            // if it begins with "--".
            value = args[++i];
        } else if (!spec->argument && inlineValue) {
            error = name + " takes no value";
            return false;
        }
        if (!spec->apply(out, value, error)) return false;
    }
    return true;
}

bool CheckOptions(const AppOptions& o, std::string& error) {
    // The optionals are tested for being set, not for their value, so "--at 0" counts as headless
    // work although its number is zero.
    const bool headlessWork = o.playLevel || o.screenshotScene || o.tapScript || o.outFile || o.atSeconds ||
                              o.traceFile || o.pauseAt || o.framesPerSecond || !o.keys.empty();
    if (headlessWork && !o.headless) {
        error = "--play, --taps, --screenshot, --at, --fps, --trace and --out need --headless";
        return false;
    }
    // From here on a headless run has been ruled in or out. This check and the next leave it with
    // exactly one job, either a level to play or a scene to render.
    if (o.headless && !o.playLevel && !o.screenshotScene) {
        error = "--headless needs --play LEVEL or --screenshot SCENE";
        return false;
    }
    if (o.playLevel && o.screenshotScene) {
        error = "--play and --screenshot cannot be combined";
        return false;
    }
    if (o.traceFile && !o.playLevel) {
        error = "--trace goes with --play";
        return false;
    }
    if (o.screenshotScene && !o.outFile) {
        error = "--screenshot needs --out FILE";
        return false;
    }
    return true;
}

std::string HelpText() {
    std::ostringstream s;
    s << "Usage: cadence [OPTION]...\n"
         "Cadence, a rhythm obstacle game. Without options it opens a window and starts the game.\n\n";
    for (const OptionSpec& o : OptionTable()) {
        std::string left = std::string("  ") + o.name + (o.argument ? std::string(" ") + o.argument : "");
        // Help texts start at column 24: "  --help" has 8 characters and gets 16 spaces. A longer
        // left part would be cut by resize, so it gets two spaces instead and its help text starts
        // further right.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        s << left << o.help << "\n";
    }
    s << "\nKeys: Space/Up or the pointer to tap, Escape to pause, F12 to save a screenshot in the data "
         "folder.\n";
    return s.str();
}

std::string VersionText() {
    return std::string("cadence ") + CADENCE_VERSION;
}

std::string NoDisplayText(const std::string& reason) {
    return "cadence: no display available (" + reason +
           "); run headless with --headless --play LEVEL --taps FILE, or --headless --screenshot SCENE --out "
           "FILE";
}

}  // namespace cadence::app
