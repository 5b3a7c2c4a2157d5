#pragma once
// The per-user folder where the game keeps its save files and other persistent data.

#include <filesystem>
#include <string_view>

namespace cadence {

/// Process-wide choice of the data folder (main thread). Precedence: the folder given to Set()
/// (the --data-dir option), then the CADENCE_DATA_DIR environment variable, then SDL's preference
/// path for "Cadence"/"cadence". The folder is created when missing. Failures throw IoError.
class DataFolder {
  public:
    /// Uses `folder` from now on (made absolute against the current directory).
    static void Set(const std::filesystem::path& folder);

    /// The absolute data folder; resolved and created at the first call after Set()/Reset().
    static const std::filesystem::path& Path();

    /// The path of a file directly inside the folder. Throws IoError for a name that would leave
    /// the folder or name a sub-folder (empty, ".", "..", or containing '/', '\\' or NUL).
    static std::filesystem::path File(std::string_view fileName);

    /// Forgets Set() and the resolved folder, as at process start.
    static void Reset();
};

}  // namespace cadence
