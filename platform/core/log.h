#pragma once
// The engine's diagnostic log: plain lines for developers.
#include <string>
#include <string_view>
#include <vector>

namespace cadence {

class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
    /// Lines logged since the last reset, for tests.
    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view line);
    static void Clear();
    /// Echo to stderr (on by default; tools that print results on stdout keep it there).
    static void SetEcho(bool echo);
};

}  // namespace cadence
