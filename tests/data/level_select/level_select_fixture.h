#pragma once
// A fresh game process for the level selection: its own data folder, the shipped content and
// templates, scene builders standing in for level scenes, and the level selection built in code
// over pages made by the test, or the shipped screen.
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/level_select/level_item.h"
#include "data/level_select/level_ui_controller.h"
#include "tests/support/shell_fixture.h"

namespace cadence::testing {

class LevelSelectTest : public ShellTest {
  protected:
    LevelSelectTest();
    /// Registers the types and installs the shipped content (again after a Relaunch).
    void Install();

    /// A level whose scene is `name` (a scene builder stands in for it unless `withScene` is false).
    std::shared_ptr<LevelDataItem> Level(const std::string& name, bool isOpen = false,
                                         std::shared_ptr<const LevelDataItem> previous = nullptr,
                                         bool withScene = true);
    static std::shared_ptr<MusicLevel> Page(std::vector<std::shared_ptr<LevelDataItem>> items, bool bonus = false);
    static void Link(const std::shared_ptr<MusicLevel>& left, const std::shared_ptr<MusicLevel>& right);

    /// The controller with the shipped tile template, a tile container and the pages; created
    /// (Awake shows a page) when this returns.
    Level_UI_Controller* BuildScreen(std::vector<std::shared_ptr<const MusicLevel>> pages);
    /// The shown tiles, in order.
    std::vector<LevelItem*> Tiles() const;
    /// The level's record as its save file holds it now (none without a file).
    std::shared_ptr<LevelData> Saved(const std::string& levelName) const;
    /// Removes every save file and empties the store's caches.
    void ClearSaves();

    /// Starts the ad service with a video that loads at once and pays after `rewardedCountdown`
    /// seconds of the test's clock.
    void AdsWithVideo();
    /// One frame after every pending ad load has been handed over.
    void Frame(float seconds = 1.0f / 30);

    std::vector<std::string> sceneLoads;  ///< the stand-in level scenes loaded, in order
    double adClock = 1000;
    static constexpr double rewardedCountdown = 3;
    SceneObject* container = nullptr;
};

}  // namespace cadence::testing
