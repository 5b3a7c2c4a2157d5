#pragma once
// Analytics stand-in: custom events are appended as JSON lines to a log in the data folder and
// handed to in-process listeners. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cadence::analytics {

using Value = std::variant<std::string, long long, double, bool>;
/// Parameters in the order given; a repeated key keeps its last value.
using Parameters = std::vector<std::pair<std::string, Value>>;

struct Event {
    std::string name;
    Parameters parameters;
};

using ListenerId = int;

/// Log file used when none was set: "analytics.jsonl" in the data folder.
inline constexpr const char* kLogFileName = "analytics.jsonl";

/// Sends one event: appends a line {"event":name,"time":UTC ISO-8601,"parameters":{...}} to the
/// log, then calls every listener in the order added. Bytes that are not UTF-8 are replaced by
/// U+FFFD in the log; non-finite numbers are written as null. Throws IoError when the log cannot
/// be written (listeners are then not called).
void CustomEvent(std::string_view name, const Parameters& parameters = {});

ListenerId AddListener(std::function<void(const Event&)> listener);
void RemoveListener(ListenerId id);

/// The log file in use; `SetLogPath(std::nullopt)` returns to the data-folder default.
std::filesystem::path LogPath();
void SetLogPath(std::optional<std::filesystem::path> path);

/// Forgets listeners and any log path set, as at process start (the log file stays).
void Reset();

}  // namespace cadence::analytics
