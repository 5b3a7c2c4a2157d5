/*
 * Works out the content folder on demand. Both getters run the same search, one taking its path
 * and the other its label. The override and the environment are read on every call, so a later
 * change takes effect, while the lookup around the program runs once and is kept.
 */
#include "platform/core/content_root.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

namespace cadence {

namespace {

namespace fs = std::filesystem;

// Built on first use, so it is ready even for a call made during static initialisation.
std::optional<fs::path>& Override() {
    static std::optional<fs::path> root;
    return root;
}

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

bool IsFolder(const fs::path& p) {
    // With an error code, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

/// The build tree's content folder, from the file the build writes at the tree's top.
std::optional<fs::path> BuildTreeContent(const fs::path& programFolder) {
    for (fs::path at = programFolder; !at.empty(); at = at.parent_path()) {
        std::ifstream in(at / kBuildTreeContentFile);
        if (in) {
            std::string line;
            std::getline(in, line);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            // A file naming a missing folder does not end the climb; the parents are still tried.
            if (!line.empty() && IsFolder(line)) return fs::path(line);
        }
        // The root is its own parent and never empty, so without this the loop would not end.
        if (at == at.parent_path()) break;
    }
    return std::nullopt;
}

struct Found {
    fs::path root;
    const char* source;
};

Found Search() {
    // Taken without a folder check: a wrong path does not fall through to later places.
    if (Override()) return {*Override(), "set"};
    if (const char* env = std::getenv("CADENCE_CONTENT_DIR"); env && *env)
        return {env, "CADENCE_CONTENT_DIR"};
    // Where the program stands does not change while it runs: looked up once.
    static const Found beside = [] {
        const fs::path programFolder = ProgramFolder();
        if (!programFolder.empty()) {
            // From /opt/game/bin this gives /opt/game/share/cadence.
            fs::path installed = programFolder.parent_path() / "share" / "cadence";
            if (IsFolder(installed)) return Found{installed.lexically_normal(), "installed"};
            if (auto built = BuildTreeContent(programFolder)) return Found{*built, "build tree"};
        }
        return Found{"content", "working folder"};
    }();
    return beside;
}

}  // namespace

fs::path ContentRoot() {
    return Search().root;
}

std::string ContentRootSource() {
    return Search().source;
}

void SetContentRoot(fs::path root) {
    if (root.empty())
        Override().reset();
    else
        Override() = std::move(root);
}

}  // namespace cadence
