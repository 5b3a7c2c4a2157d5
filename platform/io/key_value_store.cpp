#include "platform/io/key_value_store.h"

#include <limits>
#include <optional>

#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "platform/io/json_record.h"

namespace cadence {

namespace {

struct StoreState {
    std::optional<std::filesystem::path> loadedFrom;
    json::Json values = json::Json::object();
};

StoreState& State() {
    static StoreState state;
    return state;
}

json::Json& Values() {
    StoreState& state = State();
    std::filesystem::path file = DataFolder::File(KeyValueStore::kFileName);
    if (state.loadedFrom == file) return state.values;

    json::Json values = json::Json::object();
    if (std::optional<std::string> text = ReadFileIfExists(file); text && !text->empty()) {
        try {
            values = json::Parse(*text);
        } catch (const json::JsonError& error) {
            throw IoError("read", file, error.what());
        }
        if (!values.is_object()) throw IoError("read", file, "not a JSON object");
    }
    state.values = std::move(values);
    state.loadedFrom = file;
    return state.values;
}

// Writes `next` and only then adopts it, so memory never runs ahead of the file.
void Commit(json::Json next) {
    std::string text;
    try {
        text = json::Dump(next);
    } catch (const json::JsonError& error) {
        throw IoError("write", *State().loadedFrom, error.what());
    }
    WriteFileAtomic(*State().loadedFrom, text);
    State().values = std::move(next);
}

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
    if (Find(key) == nullptr) return;
    json::Json next = Values();
    next.erase(std::string(key));
    Commit(std::move(next));
}

void KeyValueStore::DeleteAll() {
    Values();
    Commit(json::Json::object());
}

void KeyValueStore::Reset() {
    State() = StoreState{};
}

}  // namespace cadence
