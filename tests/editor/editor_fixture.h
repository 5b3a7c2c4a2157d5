#pragma once
// The editor's content in a fresh process: the shipped block, piece and border templates, the
// palette records and (for scene tests) the editor scene, with its own data folder.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "art/picture_names.h"
#include "data/asset_types.h"
#include "data/shop/register.h"
#include "platform/anim/anim_format.h"
#include "editor/block.h"
#include "editor/level_redactor_ui_controller.h"
#include "editor/register.h"
#include "editor/undo_registrator.h"
#include "gameplay/register.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/kit/kit.h"
#include "platform/services/culture.h"
#include "platform/ui/ui.h"
#include "presentation/register.h"
#include "shell/register.h"

namespace cadence::testing {

/// The program's own registry: the editor scene and its test plays name every layer's types.
/// Asset record types are registered again for each fresh process.
inline const Registry& EditorRegistry() { return app::GameRegistry(); }

inline void InstallEditorContent() {
    const Registry& registry = EditorRegistry();
    RegisterDataAssets();
    RegisterPlatformAssets();
    art::RegisterGamePictures();
    RegisterAnimAssets();
    RegisterShellAssets();
    RegisterPresentationAssets();
    RegisterEditorAssets();
    RegisterShopAssets();
    Content::Install(registry);
}

class EditorTest : public ::testing::Test {
  protected:
    EditorTest() {
        // The process id too: several builds may run the same test at once on one machine.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("cadence-editor-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        DataFolder::Set(dataDir_);
        InstallEditorContent();
        Screen::SetSize(1280, 720);
        culture::SetCurrentCulture(culture::Culture::Russian);  // as after start-up
    }
    ~EditorTest() override {
        culture::SetCurrentCulture(culture::Culture::Invariant);
        DataFolder::Reset();
        std::filesystem::remove_all(dataDir_);
    }
    Engine& engine() { return Engine::Current(); }

    /// A placed block of the shipped palette at (x, y), under `parent` (root when null).
    Block* MakeBlock(Vec2 at = {0, 0}, Transform* parent = nullptr) {
        SceneObject* o = Content::Instantiate("editor/blocks/panel-cyan", parent);
        o->transform().SetPosition(Vec3{at.x, at.y, 0});
        return o->GetComponent<Block>();
    }
    std::filesystem::path dataDir_;
    Harness h;
};

}  // namespace cadence::testing
