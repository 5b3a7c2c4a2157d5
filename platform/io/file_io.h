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
    /// What stood in the way, for callers that treat some of these as damage rather than failure.
    enum class Kind {
        System,    ///< the system refused (permissions, disk full, ...)
        NotAFile,  ///< a folder, device, pipe or socket where a file was expected
        Link,      ///< a symbolic link where the caller follows none
        TooLarge,  ///< more bytes than the reader's limit
    };
    IoError(std::string_view operation, const std::filesystem::path& path, std::string_view reason,
            Kind kind = Kind::System);

    const std::filesystem::path& path() const noexcept { return _path; }
    const std::string& reason() const noexcept { return _reason; }
    Kind kind() const noexcept { return _kind; }

  private:
    std::filesystem::path _path;
    std::string _reason;
    Kind _kind;
};

/// Reads refuse more than this unless told otherwise: no file the game reads comes near it, and a
/// huge (or sparse) file is refused with one line instead of exhausting memory.
inline constexpr size_t kDefaultReadLimit = 256u * 1024 * 1024;

struct ReadOptions {
    size_t maxBytes = kDefaultReadLimit;
    /// False: a symbolic link at the path is refused (Kind::Link) instead of read through.
    bool followLinks = true;
};

/// The whole content of a regular file as bytes. Throws IoError when it is missing, unreadable,
/// not a regular file ("not a file": a FIFO is never waited on) or over the limit.
std::string ReadFile(const std::filesystem::path& path, ReadOptions options = {});

/// As ReadFile, but a missing file gives no content instead of an error.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path, ReadOptions options = {});

/// True when a regular file (or a link to one) exists at the path.
bool FileExists(const std::filesystem::path& path);

/// What lies at a path itself (links are not followed).
enum class PathKind { Missing, File, Folder, Link, Other };
PathKind KindOf(const std::filesystem::path& path);

/// Renames what lies at `path` (a file, a link, a folder, ...) to a free name beside it:
/// "<name>.unreadable", then "<name>.unreadable-2", ... Links are moved, never followed.
/// Returns the new path; throws IoError when the rename fails.
std::filesystem::path MoveAside(const std::filesystem::path& path);

/// Removes a file (or link) and flushes its folder, so the removal survives a power loss.
/// A missing file is not an error.
void RemoveFileDurably(const std::filesystem::path& path);

/// Removes the temporary files that writers killed before their rename left in `folder` (their
/// process no longer runs). Returns how many were removed; failures are ignored.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

/// Test hook: called by WriteFileAtomic right before its rename and right after the rename is on
/// disk, so a test can stop a process at each step of a multi-file save. nullptr: none.
using ReplaceObserver = void (*)(const std::filesystem::path& target, bool replaced);
void SetReplaceObserver(ReplaceObserver observer);

/// Replaces the file's content with `bytes` so that a crash or power loss at any moment leaves
/// either the old or the new content: a temporary file in the same folder is written and flushed
/// to disk, renamed over the target, and the folder entry is flushed. The folder must exist.
/// A link at the path is replaced by a regular file, not followed.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace cadence
