/*
 * Gives a test a new temporary data folder, registers the asset kinds and installs the shipped
 * content with one shared component registry, then puts the folder and log settings back when the
 * test ends.
 */
#pragma once
// A fresh game process on its own data folder with the shipped content and every type a level
// scene names: for tests that play the shipped templates.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "art/picture_names.h"
#include "data/asset_types.h"
#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/register.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/kit/kit.h"
#if CADENCE_TESTS_WITH_PRESENTATION
#include "presentation/register.h"
#endif

namespace cadence::testing {

// Filled at the first call and shared by the tests that follow. The presentation components join
// in builds that set the macro.
inline const Registry& LevelRegistry() {
    static const Registry registry = [] {
        Registry r;
        RegisterPlatformComponents(r);
        RegisterAnimComponents(r);
        RegisterGameplayComponents(r);
#if CADENCE_TESTS_WITH_PRESENTATION
        RegisterPresentationComponents(r);
#endif
        return r;
    }();
    return registry;
}

class LevelContentFixture : public ::testing::Test {
  protected:
    LevelContentFixture() {
        // mkdtemp replaces the six X characters in place, so the string holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "cadence-level-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        DataFolder::Set(folder);
        Log::SetEcho(false);
        RegisterPlatformAssets();
        art::RegisterGamePictures();
        RegisterDataAssets();
        RegisterAnimAssets();
        Content::Install(LevelRegistry());
    }
    ~LevelContentFixture() override {
        Log::SetEcho(true);
        DataFolder::Reset();
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Constructed before the constructor's body runs and destroyed after the destructor's body, so
    // it outlives the data folder.
    Harness harness;
    std::filesystem::path folder;
};

}  // namespace cadence::testing
