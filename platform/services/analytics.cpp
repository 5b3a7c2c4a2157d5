/*
 * Turns each event into one JSON line, appends it to the log and only then hands the event to the
 * listeners, so a failed write throws before a listener runs. The log is opened and closed for
 * each event and its path looked up anew, so a changed path takes effect with the next event.
 * Listeners, id counter and path override share one process-wide state without a lock. When a
 * folder occupies the log's place the line is dropped, but the listeners are still called.
 */
#include "platform/services/analytics.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"

namespace cadence::analytics {

namespace {

using Json = nlohmann::ordered_json;

struct AnalyticsState {
    // Ids only grow between resets, so the map's key order is the order of adding.
    std::map<ListenerId, std::function<void(const Event&)>> listeners;
    ListenerId nextId = 1;
    std::optional<std::filesystem::path> logPath;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[80];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03dZ", buffer, static_cast<int>(millis));
    return withMillis;
}

Json ToJson(const Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            // Checked at compile time because std::isfinite does not accept the string
            // alternative.
            if constexpr (std::is_same_v<T, double>) {
                if (!std::isfinite(v)) return nullptr;
            }
            return v;
        },
        value);
}

// Opens the log for appending without following a link or waiting on a FIFO; something else in
// its place (a link, a device) is moved aside once and a fresh log started. -1: a folder stands
// there, the events go unlogged (said once).
int OpenLog(const std::filesystem::path& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK makes a FIFO without a reader fail
        // at once instead of hanging the caller.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
        int error = errno;
        if (fd >= 0) ::close(fd);
        PathKind kind = KindOf(path);
        if (kind == PathKind::Folder) {
            // Holds only the last path reported, so switching between two such folders prints the
            // message again.
            static std::optional<std::filesystem::path> told;
            if (told != path) {
                told = path;
                std::fprintf(stderr, "error: a folder stands where the analytics log %s belongs; events are not logged\n",
                             path.c_str());
            }
            return -1;
        }
        if (kind == PathKind::Link || kind == PathKind::Other) {
            MoveAside(path);
            continue;
        }
        throw IoError("open", path, std::strerror(error));
    }
    // Reached when both attempts met a link or other non-file, even after moving it aside.
    throw IoError("open", path, "not a file", IoError::Kind::NotAFile);
}

void AppendLine(const std::filesystem::path& path, const std::string& line) {
    int fd = OpenLog(path);
    if (fd < 0) return;
    // One write per line, so lines of concurrent writers do not interleave.
    std::string_view rest(line);
    // A short write goes on with the remaining bytes; an interrupted one is retried unchanged.
    while (!rest.empty()) {
        ssize_t put = ::write(fd, rest.data(), rest.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw IoError("append", path, std::strerror(error));
        }
        rest.remove_prefix(static_cast<size_t>(put));
    }
    if (::close(fd) != 0) throw IoError("close", path, std::strerror(errno));
}

}  // namespace

void CustomEvent(std::string_view name, const Parameters& parameters) {
    Json line = Json::object();
    line["event"] = std::string(name);
    line["time"] = UtcNow();
    Json params = Json::object();
    // Assigning by key keeps the first position but the last value: a=1, b=2, a=3 is logged as
    // {"a":3,"b":2}. Listeners get the list with its duplicates.
    for (const auto& [key, value] : parameters) params[key] = ToJson(value);
    line["parameters"] = std::move(params);

    AppendLine(LogPath(), line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");

    Event event{std::string(name), parameters};
    // A listener may add or remove listeners; the ones present now are called.
    auto listeners = State().listeners;
    // A listener removed by an earlier one during this loop is still called, because the loop runs
    // over the copy.
    for (const auto& [id, listener] : listeners) listener(event);
}

ListenerId AddListener(std::function<void(const Event&)> listener) {
    ListenerId id = State().nextId++;
    State().listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveListener(ListenerId id) {
    State().listeners.erase(id);
}

std::filesystem::path LogPath() {
    if (State().logPath) return *State().logPath;
    return DataFolder::File(kLogFileName);
}

void SetLogPath(std::optional<std::filesystem::path> path) {
    State().logPath = std::move(path);
}

void Reset() {
    // Ids start at 1 again, so an id obtained before the reset may now belong to a new listener.
    State() = AnalyticsState{};
}

}  // namespace cadence::analytics
