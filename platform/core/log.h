#pragma once
// The engine's diagnostic log: plain lines for developers.
#include <string>
#include <string_view>
#include <vector>

namespace cadence {

/// How much of the log reaches stderr: lines of this level and above.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Every line is kept (Lines, for tests); the echo to stderr shows the lines at or above the
/// echo level: warnings and errors by default, everything with `cadence --verbose`.
class Log {
public:
    /// Developer detail: pad state changes, resets ("RESET", "Enter jumpPad-1").
    static void Debug(std::string_view line);
    /// What the program did (a screenshot saved, the audio device opened).
    static void Info(std::string_view line);
    /// Something went wrong and was mended or skipped; the game goes on.
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void SetLevel(LogLevel level);
    static LogLevel level();
    /// Lines logged since the last reset, for tests.
    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view line);
    static void Clear();
    /// Echo to stderr (on by default; tools that print results on stdout keep it there).
    static void SetEcho(bool echo);
};

}  // namespace cadence
