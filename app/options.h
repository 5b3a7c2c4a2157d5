#pragma once
// The command line of `cadence`: one table of options drives parsing and --help.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cadence::app {

struct AppOptions {
    bool help = false;
    bool version = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    bool verbose = false;   ///< the log's debug and info lines on stderr too
    bool software = false;  ///< SDL's software renderer even when an accelerated one exists
    bool vsync = true;
    int windowWidth = 1280, windowHeight = 720;  ///< window points
    // Headless runs (tests, tools): parsed now, run by a later part of the program.
    bool headless = false;
    std::optional<std::string> playLevel;
    std::optional<std::filesystem::path> tapScript;
    std::optional<std::string> screenshotScene;
    std::optional<std::filesystem::path> outFile;
    std::optional<double> atSeconds;  ///< --screenshot: seconds since the scene started (0: its first frame)
    std::optional<std::filesystem::path> traceFile;
    std::optional<float> framesPerSecond;  ///< headless runs; 60 when unset
    std::optional<double> pauseAt;  ///< headless: press the pause key at this many seconds
    /// headless: keys pressed (one frame each) at seconds of real time since the scene started
    std::vector<std::pair<double, std::string>> keys;
};

struct OptionSpec {
    const char* name;      ///< "--data-dir"
    const char* argument;  ///< "DIR", or nullptr for a switch
    const char* help;
    /// Stores the value (empty for switches); false with error when the value is unusable.
    std::function<bool(AppOptions&, const std::string& value, std::string& error)> apply;
};

/// Every option, in the order --help lists them.
const std::vector<OptionSpec>& OptionTable();

/// Parses argv[1..]; false with error naming the offending option. Accepts "--name value" and
/// "--name=value".
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);

std::string HelpText();
std::string VersionText();

/// Checks options that only make sense together; false with error.
bool CheckOptions(const AppOptions& options, std::string& error);

/// The one line printed when there is no display, naming the headless options.
std::string NoDisplayText(const std::string& reason);

}  // namespace cadence::app
