/*
 * Prepares a level selection for a test and reads back what it shows. The constructor runs
 * Install, which registers the asset types and hands the component registry to Content, so the
 * types are known before a screen asks for a template. Level, Page and Link then make the data,
 * BuildScreen puts a controller over it, and Tiles walks the resulting tile objects. BuildScreen
 * and Tiles share `container`: a second BuildScreen replaces the pointer without destroying the
 * earlier objects, so a test that builds twice destroys the first screen itself.
 */
#include "tests/data/level_select/level_select_fixture.h"

#include <chrono>

#include "ads/ads_launcher.h"
#include "art/picture_names.h"
#include "data/asset_types.h"
#include "data/game_loader.h"
#include "data/level_select/register.h"
#include "data/shop/register.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/kit/kit.h"
#include "platform/services/ads.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shell/register.h"
#include "platform/content/registry.h"

namespace cadence::testing {

namespace {

// Built on the first call and never deleted, so the returned reference stays valid for the whole
// process however often Install runs.
const Registry& ScreenRegistry() {
    static Registry* registry = [] {
        auto* r = new Registry;
        RegisterUIComponents(*r);
        RegisterPlatformComponents(*r);
        RegisterAnimComponents(*r);
        RegisterShellComponents(*r);
        RegisterLevelSelectComponents(*r);
        return r;
    }();
    return *registry;
}

}  // namespace

LevelSelectTest::LevelSelectTest() { Install(); }

void LevelSelectTest::Install() {
    RegisterDataAssets();
    RegisterPlatformAssets();
    art::RegisterGamePictures();
    RegisterAnimAssets();
    RegisterShellAssets();
    RegisterShopAssets();
    Content::Install(ScreenRegistry());
    Screen::SetSize(1280, 720);
}

std::shared_ptr<LevelDataItem> LevelSelectTest::Level(const std::string& name, bool isOpen,
                                                      std::shared_ptr<const LevelDataItem> previous,
                                                      bool withScene) {
    auto item = std::make_shared<LevelDataItem>();
    item->levelName = name;
    item->sceneName = name;
    // The two rewards differ so that a tile's text tells which one it chose: "+100" before the
    // level is completed, "+10" after.
    item->moneyForPassingBefore = 100;
    item->moneyForPassingAfter = 10;
    item->isOpenLevel = isOpen;
    item->previousLevel = std::move(previous);
    if (withScene) {
        // The builder holds `this` and writes to `sceneLoads`, so it may run only while the
        // fixture is alive.
        Engine::Current().RegisterSceneBuilder(name, [this, name](const std::string&, std::string&) {
            sceneLoads.push_back(name);
            Engine::Current().CreateObject(name + " scene");
            return true;
        });
    }
    return item;
}

std::shared_ptr<MusicLevel> LevelSelectTest::Page(std::vector<std::shared_ptr<LevelDataItem>> items, bool bonus) {
    auto page = std::make_shared<MusicLevel>();
    for (auto& item : items) page->levelDataItems.push_back(std::move(item));
    page->isBonusLevel = bonus;
    return page;
}

void LevelSelectTest::Link(const std::shared_ptr<MusicLevel>& left, const std::shared_ptr<MusicLevel>& right) {
    left->rightMusicLevel = right;
    right->leftMusicLevel = left;
}

Level_UI_Controller* LevelSelectTest::BuildScreen(std::vector<std::shared_ptr<const MusicLevel>> pages) {
    Engine& engine = Engine::Current();
    Level_UI_Controller* controller = nullptr;
    {
        // The batch holds creation back until the block ends. The controller's Awake shows a page,
        // so its pages, template and container must be set by then.
        Engine::CreationBatch batch(engine);
        container = engine.CreateObject("Tiles");
        container->AddComponent<RectTransform>();
        controller = engine.CreateObject("LevelSelect")->AddComponent<Level_UI_Controller>();
        controller->levels = std::move(pages);
        controller->levelItemTemplate = TemplateRef("level-select/tile");
        controller->container = container;
    }
    return controller;
}

std::vector<LevelItem*> LevelSelectTest::Tiles() const {
    std::vector<LevelItem*> out;
    if (container == nullptr) return out;
    Transform& t = container->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& tile = t.GetChild(i)->gameObject();
        // A tile being destroyed can still be a child of the container; counting it would mix the
        // old page's tiles with the new ones.
        if (tile.destroyPending()) continue;
        if (auto* item = tile.GetComponent<LevelItem>()) out.push_back(item);
    }
    return out;
}

std::shared_ptr<LevelData> LevelSelectTest::Saved(const std::string& levelName) const {
    return GameLoader::LoadLevelData(levelName);
}

void LevelSelectTest::ClearSaves() {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") std::filesystem::remove(entry.path());
    // The files go first, then the caches; a record left in memory would otherwise outlive its
    // file.
    GameLoader::Reset();
}

void LevelSelectTest::AdsWithVideo() {
    ads::AdSettings settings = ads::Settings();
    settings.rewardedCountdownSeconds = static_cast<float>(rewardedCountdown);
    ads::SetSettings(settings);
    // The clock reads `adClock` at each call, so a test moves ad time by adding to it, without
    // waiting.
    ads::SetClock([this] { return adClock; });
    AdsLauncher::Initialize();
    Frame();
}

void LevelSelectTest::Frame(float seconds) {
    // A failed assertion returns from this method only: the frame is not run, but the calling test
    // goes on.
    ASSERT_TRUE(ads::WaitForPendingLoads(std::chrono::seconds(10)));
    h.Frame(seconds);
}

}  // namespace cadence::testing
