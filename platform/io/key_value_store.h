#pragma once
// Small persistent settings (launch count, prompt flags) kept as one JSON object in the data
// folder and rewritten atomically on every change.

#include <string>
#include <string_view>

namespace cadence {

/// Process-wide key-value store (main thread). Each key holds an int or a string (keys and
/// strings are UTF-8; other bytes make the write fail). The file is
/// read at the first use after Reset() or after the data folder changed; a file that is not a
/// JSON object throws IoError (it is left untouched). A failed write throws IoError and leaves
/// the store as it was before the call.
class KeyValueStore {
  public:
    static constexpr const char* kFileName = "prefs.json";

    static void SetInt(std::string_view key, int value);
    /// The int under `key`, or `defaultValue` when the key is missing or holds a string.
    static int GetInt(std::string_view key, int defaultValue = 0);

    static void SetString(std::string_view key, std::string_view value);
    /// The string under `key`, or `defaultValue` when the key is missing or holds an int.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    /// Removes the key (and writes the file) when it exists.
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Drops the cached contents; the next call reads the file again.
    static void Reset();
};

}  // namespace cadence
