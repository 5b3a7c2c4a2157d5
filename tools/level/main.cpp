// cadence-level SOURCE.json [--kit KIT.json] --out SCENE.json
// Builds a level scene from a level source; a malformed source is reported with file, line and field.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/io/file_io.h"
#include "tools/level/level_scene.h"

namespace {

// Only IoError becomes false, and `out` then keeps its old contents. Main uses the result to say
// whether the source or the kit could not be read.
bool ReadText(const std::string& path, std::string& out) {
    try {
        out = cadence::ReadFile(path);
        return true;
    } catch (const cadence::IoError&) {
        return false;
    }
}

// Returns the exit status for a bad command line, so a caller can print and leave in one
// statement. The --help branch drops that value and exits with 0.
int Usage() {
    std::fprintf(stderr,
                 "usage: cadence-level SOURCE.json --out SCENE.json [--kit KIT.json]\n"
                 "  Builds a level scene from a level source (docs/level-format.md).\n"
                 "  --kit  the level kit (default: kit.json beside the source)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, out, kit;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A flag in last place has no value, so it fails this test, is kept out of the source
        // branch by its dash and ends in Usage. A second source path ends there too.
        if ((a == "--out" || a == "--kit") && i + 1 < argc) {
            (a == "--out" ? out : kit) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && source.empty()) {
            source = a;
        } else {
            return Usage();
        }
    }
    if (source.empty() || out.empty()) return Usage();
    // The source levels/a.json gives levels/kit.json, while a bare a.json has an empty parent path
    // and gives kit.json in the working directory.
    if (kit.empty()) kit = (std::filesystem::path(source).parent_path() / "kit.json").string();

    std::string sourceText, kitText;
    if (!ReadText(source, sourceText)) {
        std::fprintf(stderr, "%s: cannot read the level source\n", source.c_str());
        return 2;
    }
    if (!ReadText(kit, kitText)) {
        std::fprintf(stderr, "%s: cannot read the level kit\n", kit.c_str());
        return 2;
    }
    try {
        // Parsing and building finish before anything is written, so a malformed source or kit
        // leaves an existing output file as it was.
        auto level = cadence::level::ParseLevelSource(sourceText, source);
        auto levelKit = cadence::level::ParseLevelKit(kitText, kit);
        std::string scene = cadence::level::BuildLevelSceneText(level, levelKit);
        cadence::WriteFileAtomic(out, scene);
        for (const std::string& note : level.notes) std::printf("%s: note: %s\n", source.c_str(), note.c_str());
        std::printf("%s: %zu pieces -> %s\n", level.name.c_str(), level.pieces.size(), out.c_str());
    } catch (const cadence::level::LevelSourceError& e) {
        // Printed as it stands, whereas other failures get the output path put in front.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), e.what());
        return 2;
    }
    return 0;
}
