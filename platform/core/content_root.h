#pragma once
// Where the game's content folder is, found at run time so that a built, installed or copied
// program finds its scenes, records and settings without the source tree.
#include <filesystem>
#include <string>

namespace cadence {

/// The content folder, the first of:
///  1. the folder given to SetContentRoot (the program's --content-dir);
///  2. $CADENCE_CONTENT_DIR when set and not empty;
///  3. ../share/cadence relative to the running program's folder, when it is a folder (an
///     installed game: PREFIX/bin/cadence reads PREFIX/share/cadence);
///  4. the content folder named in "cadence-content-dir.txt" in the program's folder or one
///     above it (the build tree writes that file at its top; programs built in it find it).
/// When none applies, "content" in the working folder.
std::filesystem::path ContentRoot();
/// Which of the above gave ContentRoot(): "set", "CADENCE_CONTENT_DIR", "installed",
/// "build tree" or "working folder" (for messages).
std::string ContentRootSource();
/// Overrides the search (empty: back to the search).
void SetContentRoot(std::filesystem::path root);

/// The name of the file the build tree writes at its top, holding its content folder's path.
inline constexpr const char* kBuildTreeContentFile = "cadence-content-dir.txt";

}  // namespace cadence
