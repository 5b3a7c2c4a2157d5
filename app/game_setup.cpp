#include "app/game_setup.h"

#include "platform/render/renderer.h"

namespace cadence::app {

std::filesystem::path ContentFolder(const AppOptions& options) {
    if (options.contentDir) return *options.contentDir;
    return std::filesystem::path(CADENCE_SOURCE_DIR) / "content";
}

bool SetUpGame(const AppOptions& options, std::string& error) {
    const std::filesystem::path content = ContentFolder(options);
    if (!SortingLayers::LoadFile(content / "config" / "sorting-layers.json", error)) return false;
    // The scene loader and the build list are installed here by the content and shell layers
    // once they exist (Engine::SetSceneLoader, Engine::SetBuildList); until then the build list
    // is empty and main() says so.
    return true;
}

}  // namespace cadence::app
