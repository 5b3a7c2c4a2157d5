#include "app/game_setup.h"

#include <exception>

#include "platform/core/content_root.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

// The game's layers join when they are in the build (see CMakeLists.txt): with them the program
// starts the shipped scenes; without them (an engine-only build) the build list stays empty.
#if CADENCE_APP_WITH_GAME
#include "art/picture_names.h"
#include "data/asset_types.h"
#include "data/level_select/register.h"
#include "data/shop/register.h"
#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/level_pause_input.h"
#include "gameplay/register.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/kit/kit.h"
#include "platform/ui/ui.h"
#include "presentation/register.h"
#include "editor/register.h"
#include "shell/register.h"
#include "platform/io/data_folder.h"
#endif
#if CADENCE_APP_WITH_AUDIO
#include "platform/audio/mixer.h"
#endif

namespace cadence::app {

std::filesystem::path ContentFolder(const AppOptions& options) {
    if (options.contentDir) return *options.contentDir;
    return ContentRoot();
}

#if CADENCE_APP_WITH_GAME
const Registry& GameRegistry() {
    // Every component type content files may name, and every asset record type, once.
    static const Registry* registry = [] {
        auto* r = new Registry;
        RegisterPlatformComponents(*r);
        RegisterUIComponents(*r);
        RegisterAnimComponents(*r);
        RegisterShellComponents(*r);
        RegisterShopComponents(*r);
        RegisterLevelSelectComponents(*r);
        RegisterGameplayComponents(*r);
        RegisterPresentationComponents(*r);
        RegisterEditorComponents(*r);
        RegisterDataAssets();
        RegisterPlatformAssets();  // after the data store's: its material records are the fuller ones
        art::RegisterGamePictures();
        RegisterAnimAssets();
        RegisterShellAssets();
        RegisterPresentationAssets();
        RegisterEditorAssets();
        RegisterShopAssets();
        return r;
    }();
    return *registry;
}
#endif

bool SetUpGame(const AppOptions& options, std::string& error) {
    const std::filesystem::path content = ContentFolder(options);
    // The engine's own readers (physics layers, ad settings) follow the same folder.
    SetContentRoot(content);
    if (!SortingLayers::LoadFile(content / "config" / "sorting-layers.json", error)) return false;
#if CADENCE_APP_WITH_GAME
    try {
        Content::SetRoot(content);
        Content::Install(GameRegistry());  // scenes from files, build list from build-list.json
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Rendered music is kept in the data folder; without one the game still plays, rendering again.
    try {
        UseTrackCache(DataFolder::Path() / "track-cache");
        UsePictureCache(DataFolder::Path() / "picture-cache");
    } catch (const std::exception& e) {
        Log::Warning(std::string("rendered music and drawn pictures are not kept between runs: ") + e.what());
        UseTrackCache(std::nullopt);
        UsePictureCache(std::nullopt);
    }
#endif
    return true;
}

void OpenAudio() {
#if CADENCE_APP_WITH_AUDIO
    // Falls back to a silent device by itself; the game runs the same either way.
    AudioMixer().Open();
    Log::Info("audio: " + AudioMixer().DeviceNote());
#endif
}

}  // namespace cadence::app
