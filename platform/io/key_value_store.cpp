/*
 * Holds one JSON object in memory as the cached contents of a file in the data folder. Readers
 * look keys up through Find; writers change a copy of the object and hand it to Commit, which
 * writes the file before replacing the cache. Both paths start at Values, which loads the file
 * whenever the cache belongs to a different path, and Commit depends on that load having happened.
 */
#include "platform/io/key_value_store.h"

#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "platform/io/json_record.h"

namespace cadence {

namespace {

struct StoreState {
    // Path that `values` was read from; empty until a load succeeds, which forces the next
    // Values() call to read.
    std::optional<std::filesystem::path> loadedFrom;
    json::Json values = json::Json::object();
    bool inMemory = false;  // a folder stands in the file's place: values live for this run only
};

// A few keys of small values; anything bigger is not ours.
constexpr size_t kStoreLimit = 1024 * 1024;

StoreState& State() {
    static StoreState state;
    return state;
}

// An unreadable store (damaged, a link, a device, too large) is moved aside and starts empty;
// the system's own refusals (permissions, ...) reach the caller.
json::Json ReadValues(const std::filesystem::path& file, bool& inMemory) {
    inMemory = false;
    switch (KindOf(file)) {
        case PathKind::Missing:
            return json::Json::object();
        case PathKind::Folder:
            inMemory = true;
            Log::Error("A folder stands where " + file.string() + " belongs; this run keeps those values in memory only");
            return json::Json::object();
        default:
            break;
    }
    std::string why;
    try {
        std::string text = ReadFile(file, ReadOptions{kStoreLimit, false});
        // An empty file counts as an empty store, so it is neither parsed nor moved aside.
        if (text.empty()) return json::Json::object();
        json::Json values = json::Parse(text);
        if (values.is_object()) return values;
        why = "not a JSON object";
    } catch (const json::JsonError& error) {
        why = error.what();
    } catch (const IoError& error) {
        if (error.kind() == IoError::Kind::System) throw;
        why = error.what();
    }
    // Moving the file away frees its name for the next Commit and keeps the old bytes on disk.
    std::filesystem::path aside = MoveAside(file);
    Log::Error("Unreadable " + file.string() + " moved aside to " + aside.filename().string() + " (" + why + ")");
    return json::Json::object();
}

json::Json& Values() {
    StoreState& state = State();
    // The path is worked out on every call, so a changed data folder is noticed and its own file
    // is loaded.
    std::filesystem::path file = DataFolder::File(KeyValueStore::kFileName);
    if (state.loadedFrom == file) return state.values;
    bool inMemory = false;
    // Read into locals first: if this throws, the cache and its path stay as they were and the
    // next call tries again.
    json::Json values = ReadValues(file, inMemory);
    state.values = std::move(values);
    state.inMemory = inMemory;
    state.loadedFrom = file;
    return state.values;
}

// Writes `next` and only then adopts it, so memory never runs ahead of the file.
void Commit(json::Json next) {
    std::string text;
    try {
        text = json::Dump(next);
    } catch (const json::JsonError& error) {
        // Text that cannot be serialised, such as a string that is not UTF-8, is reported as a
        // failed write before the file is touched.
        throw IoError("write", *State().loadedFrom, error.what());
    }
    if (!State().inMemory) WriteFileAtomic(*State().loadedFrom, text);
    State().values = std::move(next);
}

// The pointer leads into the cached object, so it is good only until the next Commit, reload or
// Reset.
const json::Json* Find(std::string_view key) {
    json::Json& values = Values();
    auto it = values.find(std::string(key));
    return it == values.end() ? nullptr : &*it;
}

}  // namespace

void KeyValueStore::SetInt(std::string_view key, int value) {
    json::Json next = Values();
    next[std::string(key)] = value;
    Commit(std::move(next));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
    const json::Json* value = Find(key);
    if (value == nullptr || !value->is_number_integer()) return defaultValue;
    auto number = value->get<std::int64_t>();
    // Stored integers may be wider than int: 3000000000 exceeds 2147483647, so the default comes
    // back instead of a truncated value.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    json::Json next = Values();
    next[std::string(key)] = std::string(value);
    Commit(std::move(next));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    const json::Json* value = Find(key);
    if (value == nullptr || !value->is_string()) return std::string(defaultValue);
    return value->get<std::string>();
}

bool KeyValueStore::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    // A missing key returns here without rewriting the file.
    if (Find(key) == nullptr) return;
    json::Json next = Values();
    next.erase(std::string(key));
    Commit(std::move(next));
}

void KeyValueStore::DeleteAll() {
    // Loads for its side effect: Commit reads `loadedFrom` and `inMemory`, and after Reset() the
    // path would still be empty.
    Values();
    Commit(json::Json::object());
}

void KeyValueStore::Reset() {
    // The file is not touched, but values kept only in memory are lost.
    State() = StoreState{};
}

}  // namespace cadence
