#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// Errors: every function here reports a failure by throwing IoError, whose message names the
// operation, the path and the system's reason. Nothing returns an error code.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cadence {

/// A failed file or folder operation: what() reads "<operation> <path>: <reason>".
class IoError : public std::runtime_error {
  public:
    IoError(std::string_view operation, const std::filesystem::path& path, std::string_view reason);

    const std::filesystem::path& path() const noexcept { return _path; }
    const std::string& reason() const noexcept { return _reason; }

  private:
    std::filesystem::path _path;
    std::string _reason;
};

/// The whole content of a file as bytes; throws IoError when it is missing or unreadable.
std::string ReadFile(const std::filesystem::path& path);

/// As ReadFile, but a missing file gives no content instead of an error.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path);

/// True when a regular file (or a link to one) exists at the path.
bool FileExists(const std::filesystem::path& path);

/// Replaces the file's content with `bytes` so that a crash or power loss at any moment leaves
/// either the old or the new content: a temporary file in the same folder is written and flushed
/// to disk, renamed over the target, and the folder entry is flushed. The folder must exist.
/// A link at the path is replaced by a regular file, not followed.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace cadence
