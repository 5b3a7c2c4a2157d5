/*
 * Resolves one data folder per process, on first use, and builds file paths inside it. A choice is
 * only stored until Path needs it; Path then picks a source, creates the folder, clears leftovers
 * of dead writers and caches the result. File goes through Path, so asking for a file name can
 * create the folder. The static state is shared without a lock.
 */
#include "platform/io/data_folder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include <SDL.h>

#include "platform/io/file_io.h"

namespace cadence {

namespace {

struct FolderState {
    std::optional<std::filesystem::path> chosen;
    std::optional<std::filesystem::path> resolved;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::filesystem::path PlatformFolder() {
    char* pref = SDL_GetPrefPath("Cadence", "cadence");
    if (pref == nullptr) throw IoError("find data folder", "Cadence/cadence", SDL_GetError());
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

std::filesystem::path MakeAbsolute(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error) throw IoError("find data folder", folder, error.message());
    return absolute.lexically_normal();
}

}  // namespace

void DataFolder::Set(const std::filesystem::path& folder) {
    if (folder.empty()) throw IoError("set data folder", folder, "empty path");
    // Fixed against the current directory now, so a later change of directory does not move it.
    // When this throws, the earlier choice stays.
    State().chosen = MakeAbsolute(folder);
    State().resolved.reset();
}

const std::filesystem::path& DataFolder::Path() {
    FolderState& state = State();
    if (state.resolved) return *state.resolved;

    std::filesystem::path folder;
    if (state.chosen) {
        folder = *state.chosen;
    } else if (const char* env = std::getenv("CADENCE_DATA_DIR"); env != nullptr && *env != '\0') {
        folder = MakeAbsolute(env);
    } else {
        folder = MakeAbsolute(PlatformFolder());
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw IoError("create data folder", folder, error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw IoError("create data folder", folder, "not a folder");

    // lexically_normal keeps a trailing separator from SDL's path; drop it so joins look tidy.
    if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
        folder = folder.parent_path();
    // Cached only once the folder exists, so a failed call is tried afresh next time. The returned
    // reference points into this cache and dies with Set or Reset.
    state.resolved = folder;
    RemoveStaleTemporaries(folder);  // left by writers killed before their rename
    return *state.resolved;
}

std::filesystem::path DataFolder::File(std::string_view fileName) {
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
    // "a/b" is refused, "a.b" passes.
    bool unsafe = fileName.empty() || fileName == "." || fileName == ".." ||
                  fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (unsafe) throw IoError("name data file", std::string(fileName), "not a plain file name");
    return Path() / std::string(fileName);
}

void DataFolder::Reset() {
    State() = FolderState{};
}

}  // namespace cadence
