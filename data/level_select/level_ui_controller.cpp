/*
 * Shows one page of level tiles at a time and routes clicks on tiles, arrows and buttons to the
 * info panel, paging, scene loads and the rewarded unlock. ShowLevels is the centre: it sets the
 * shown page and fills currentLevels with one slot per catalogue entry, and the info panel and
 * focus code find levels by that same index. It only adds tiles, so paging empties the container
 * first. The rewarded unlock runs from ShowAds through a subscription to UnlockLevelForAds, which
 * opens the level and loads the scene again, so the page is rebuilt from the save files.
 */
#include "data/level_select/level_ui_controller.h"

#include <exception>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "data/level_select/level_item.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"
#include "shell/dont_destroy_audio_source.h"

namespace cadence {

// The strings are the keys by which content sets these fields and calls these operations, so
// renaming one means changing the content that uses it. Run-time state such as currentLevels is
// not registered.
CADENCE_COMPONENT(Level_UI_Controller, "Level_UI_Controller", Component) {
    t.Field("levels", &Level_UI_Controller::levels);
    t.Field("levelItemTemplate", &Level_UI_Controller::levelItemTemplate);
    t.Field("container", &Level_UI_Controller::container);
    t.Field("leftArrow", &Level_UI_Controller::leftArrow);
    t.Field("rightArrow", &Level_UI_Controller::rightArrow);
    t.Field("levelInfo", &Level_UI_Controller::levelInfo);
    t.Field("levelInfoName", &Level_UI_Controller::levelInfoName);
    t.Field("progerssSlider", &Level_UI_Controller::progerssSlider);
    t.Field("progressText", &Level_UI_Controller::progressText);
    t.Field("levelsAnimator", &Level_UI_Controller::levelsAnimator);
    t.Field("leftArrowAnimator", &Level_UI_Controller::leftArrowAnimator);
    t.Field("rightArrowAnimator", &Level_UI_Controller::rightArrowAnimator);
    t.Field("pageCaption", &Level_UI_Controller::pageCaption);
    t.Field("moneyText", &Level_UI_Controller::moneyText);
    t.Field("pageGroup", &Level_UI_Controller::pageGroup);
    t.Operation("GoToLeftMusicLevel", &Level_UI_Controller::GoToLeftMusicLevel);
    t.Operation("GoToRightMusicLevel", &Level_UI_Controller::GoToRightMusicLevel);
    t.Operation("ShowLevelInfo", &Level_UI_Controller::ShowLevelInfo);
    t.Operation("CloseLevelInfo", &Level_UI_Controller::CloseLevelInfo);
    t.Operation("Play", &Level_UI_Controller::Play);
    t.Operation("LoadLevel", &Level_UI_Controller::LoadLevel);
}

namespace {

// A level's save file as the screen reads it: an undecodable file is set aside and the level
// starts afresh; a file that cannot be read at all is left alone (and not overwritten).
struct LoadedRecord {
    // Null when there is no save to use, whatever the reason; readable tells whether one may be
    // written.
    std::shared_ptr<LevelData> record;
    bool readable = true;
};

// An error that still escapes SetAsideUnreadable means the file could not be dealt with at all,
// and gives a null record with readable false. Only GameDataError is handled; other exceptions
// pass to the caller.
LoadedRecord ReadLevel(const std::string& levelName) {
    try {
        return {GameLoader::SetAsideUnreadable([&] { return GameLoader::LoadLevelData(levelName); }), true};
    } catch (const GameDataError& error) {
        Log::Error(std::string("level selection: ") + error.what());
        return {nullptr, false};
    }
}

// A file that cannot be read counts as no save here, so a bonus page's arrow stays hidden in that
// case too.
bool HasSaveFile(const std::string& levelName) {
    return ReadLevel(levelName).record != nullptr;
}

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------

void Level_UI_Controller::Awake() {
    // Taken before a page is built, because ShowLevels loads and saves records through the same
    // store. The name is kept in returnedLevel_ for the focus in Start.
    currentLevelData = GameLoader::currentLevelData;
    if (currentLevelData) returnedLevel_ = currentLevelData->levelName;
    // A cached level that no page holds (a test level, a level from an older catalogue) would
    // leave the screen empty: the first page is shown instead.
    if (!currentLevelData || !FindLevel(*currentLevelData)) ShowLevels(indexOfLevel);
    // A set record means an open info panel, and the screen starts with it closed.
    currentLevelData.reset();
}

void Level_UI_Controller::Start() {
    AdsLauncher::AddTimerAds();
    // ShowLevels already did this from Awake, when the arrows' animators may not have been awake
    // yet.
    UpdateArrows();
    UpdateCaptions();
    // Arrived by keys or a gamepad: the focus starts on the level just played, else the page's
    // first tile, rather than on whatever control reads first.
    if (!UI::focusVisible()) return;
    // A tile that takes no click is passed over even when its name matches, and FocusTile then
    // picks another.
    for (int i = 0; i < static_cast<int>(currentLevels.size()); ++i) {
        LevelItem* tile = TileAt(i);
        if (tile && tile->levelDataItem && tile->levelDataItem->levelName == returnedLevel_ && tile->tileButton &&
            tile->tileButton->IsInteractable()) {
            UI::SetSelected(&tile->tileButton->gameObject());
            return;
        }
    }
    FocusTile(true);
}

// Both kinds of subscription sit with the shared video, which outlives this screen.
void Level_UI_Controller::OnDestroy() {
    DropRewardedSubscription();
    DeleteHandles();
}

// Null for an index out of range and for an empty page slot. The pointer is borrowed from levels
// and is good while that vector holds the page.
const MusicLevel* Level_UI_Controller::shownPage() const {
    if (indexOfLevel < 0 || indexOfLevel >= static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<size_t>(indexOfLevel)].get();
}

// ---- pages ------------------------------------------------------------------------------------

void Level_UI_Controller::ShowLevels(int index) {
    // A bad index changes nothing: the shown page, its records and its tiles stay as they were.
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[static_cast<size_t>(index)]) {
        Log::Error("level selection: no page " + std::to_string(index));
        return;
    }
    indexOfLevel = index;
    const MusicLevel& page = *levels[static_cast<size_t>(index)];
    // Sized to the whole page so that slot i, levelDataItems[i] and the tile with index i are the
    // same level. A page whose second of three entries is empty gives record, null, record.
    currentLevels.assign(page.levelDataItems.size(), nullptr);

    SceneObject* original = levelItemTemplate.get();
    Transform* parent = container ? &container->transform() : nullptr;
    Engine& engine = Engine::Current();

    // The order matters: each level after the first looks at the record its predecessor has just
    // put into currentLevels.
    for (size_t i = 0; i < page.levelDataItems.size(); ++i) {
        const std::shared_ptr<const LevelDataItem>& item = page.levelDataItems[i];
        if (!item) continue;
        LoadedRecord loaded = ReadLevel(item->levelName);
        std::shared_ptr<LevelData> record = loaded.record;
        // A level without a save starts with the catalogue's own open flag, so one marked open
        // there passes the first test below.
        if (!record) record = std::make_shared<LevelData>(item->levelName, 0, false, 0.0f, item->isOpenLevel);
        currentLevels[i] = record;

        bool open;
        // The first rule that applies decides. With no save open yet and only the first of three
        // levels complete, the second opens through its predecessor, while the third finds the
        // second incomplete and stays locked.
        if (record->isOpenLevel) {
            open = true;
        } else if (i > 0) {
            // An empty entry before this one leaves a null slot, which counts as not complete.
            open = currentLevels[i - 1] && currentLevels[i - 1]->isComplete;
        } else if (!item->previousLevel) {
            // The first level of a page that names no predecessor has nothing to wait for.
            open = true;
        } else if (auto previous = ReadLevel(item->previousLevel->levelName).record) {
            // The first tile has no predecessor in currentLevels, so the named one is read from
            // its save file.
            open = previous->isComplete;
        } else {
            // Reached when the predecessor has no usable save. It matters for a level saved as
            // closed that the catalogue marks open.
            open = item->isOpenLevel;
        }

        // The record is shared with currentLevels and the tile, so they see the decision too. Once
        // saved as true it satisfies the first rule on later visits.
        record->isOpenLevel = open;
        if (loaded.readable) {
            // A failed save is logged and the page goes on with the record in memory, so one bad
            // file does not stop the other tiles.
            try {
                GameLoader::SaveLevel(record);
            } catch (const GameDataError& error) {
                Log::Error(std::string("level selection: ") + error.what());
            }
        }

        // Without a template the records are still decided and saved; only the tiles are left out.
        if (original == nullptr) continue;
        SceneObject* tile = engine.Instantiate(*original, parent);
        tile->name = item->levelName;
        if (auto* levelItem = tile->GetComponent<LevelItem>()) {
            // The index given here is what TileAt searches for and what ShowLevelInfo expects.
            levelItem->Init(item, record, open, this, static_cast<int>(i), engine.HasScene(item->sceneName));
        } else {
            Log::Error("level selection: the tile template has no LevelItem");
        }
    }
    UpdateArrows();
    UpdateCaptions();
}

// Matches by level name, and the first page holding it wins. Showing the page is part of the
// search, so a caller with tiles already up must clear the container first.
bool Level_UI_Controller::FindLevel(const LevelData& levelData) {
    for (size_t p = 0; p < levels.size(); ++p) {
        if (!levels[p]) continue;
        for (const auto& item : levels[p]->levelDataItems) {
            if (item && item->levelName == levelData.levelName) {
                ShowLevels(static_cast<int>(p));
                return true;
            }
        }
    }
    return false;
}

// Compares the pointers, not the contents: an equal copy of a page is not found.
bool Level_UI_Controller::FindMusicLevel(const std::shared_ptr<const MusicLevel>& musicLevel) {
    if (!musicLevel) return false;
    for (size_t p = 0; p < levels.size(); ++p) {
        if (levels[p] == musicLevel) {
            ShowLevels(static_cast<int>(p));
            return true;
        }
    }
    return false;
}

// For a bonus page each call reads a save file. A bonus page that is empty, or whose first entry
// is, keeps its arrow hidden.
bool Level_UI_Controller::IsArrowShown(const std::shared_ptr<const MusicLevel>& neighbour) {
    if (!neighbour) return false;
    if (!neighbour->isBonusLevel) return true;
    if (neighbour->levelDataItems.empty() || !neighbour->levelDataItems.front()) return false;
    return HasSaveFile(neighbour->levelDataItems.front()->levelName);
}

void Level_UI_Controller::GoToLeftMusicLevel() {
    const MusicLevel* page = shownPage();
    // A hidden arrow takes no touch; a key or a stray call must not page into nothing either.
    if (page == nullptr || !IsArrowShown(page->leftMusicLevel.lock())) return;
    // Must come before the new page is built, or both pages' tiles would stand side by side. The
    // page pointer stays good, since levels is not touched.
    ResetContainer();
    FindMusicLevel(page->leftMusicLevel.lock());
    // Paged by keys to the first page: the arrow is gone, the focus goes to the nearest tile.
    if (!leftShown_) FocusTile(false);
    Click();
}

void Level_UI_Controller::GoToRightMusicLevel() {
    const MusicLevel* page = shownPage();
    if (page == nullptr || !IsArrowShown(page->rightMusicLevel.lock())) return;
    ResetContainer();
    FindMusicLevel(page->rightMusicLevel.lock());
    // Without this the focus would stay on an arrow that no longer takes input.
    if (!rightShown_) FocusTile(true);
    Click();
}

// Compares the tile's own index, not its place among the children. Right after paging, the old
// tiles are still children until the frame ends, so an old and a new tile 0 can both be there;
// skipping those pending destruction or inactive finds the new one.
LevelItem* Level_UI_Controller::TileAt(int index) const {
    SceneObject* parent = container.get();
    if (parent == nullptr) return nullptr;
    Transform& t = parent->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& tile = t.GetChild(i)->gameObject();
        if (tile.destroyPending() || !tile.activeSelf()) continue;
        auto* item = tile.GetComponent<LevelItem>();
        if (item != nullptr && item->index == index) return item;
    }
    return nullptr;
}

void Level_UI_Controller::FocusTile(bool first) {
    if (!UI::focusVisible()) return;  // the pointer drives: no focus to hand over
    const int n = static_cast<int>(currentLevels.size());
    // Walks forwards or backwards over the same positions: with four tiles and first false it
    // tries 3, 2, 1, 0. When no tile can take the focus, the selection stays as it is.
    for (int k = 0; k < n; ++k) {
        LevelItem* item = TileAt(first ? k : n - 1 - k);
        if (item == nullptr) continue;
        if (Button* button = item->tileButton.get(); button && button->IsInteractable()) {
            UI::SetSelected(&button->gameObject());
            return;
        }
        // A locked tile's own button takes no click, but its unlock button can hold the focus
        // while it is showing.
        if (SceneObject* unlock = item->unlockButton.get(); unlock && unlock->activeInHierarchy()) {
            UI::SetSelected(unlock);
            return;
        }
    }
}

void Level_UI_Controller::ShowArrow(const Ref<Image>& arrow, const Ref<AnimationController>& animator, bool shown) {
    if (AnimationController* a = animator.get()) {
        // Clearing the opposite trigger keeps an earlier request that has not played yet from
        // running after this one.
        a->ResetTrigger(shown ? "CloseArrow" : "ShowArrow");
        a->SetTrigger(shown ? "ShowArrow" : "CloseArrow");
    }
    if (Image* image = arrow.get()) {
        image->raycastTarget = shown;
        // The arrow's button follows, so focus skips a hidden arrow.
        if (auto* button = image->GetComponent<Button>()) button->interactable = shown;
    }
}

void Level_UI_Controller::UpdateArrows() {
    const MusicLevel* page = shownPage();
    // Remembered so that the paging methods can tell whether the arrow just used has gone and the
    // focus must move.
    leftShown_ = page != nullptr && IsArrowShown(page->leftMusicLevel.lock());
    rightShown_ = page != nullptr && IsArrowShown(page->rightMusicLevel.lock());
    ShowArrow(leftArrow, leftArrowAnimator, leftShown_);
    ShowArrow(rightArrow, rightArrowAnimator, rightShown_);
}

// Both numbers are ignored for a bonus page, and any language other than the two tested gets
// English.
std::string Level_UI_Controller::PageCaption(const std::string& language, int pageNumber, int pageCount,
                                             bool bonus) {
    const std::string n = std::to_string(pageNumber), of = std::to_string(pageCount);
    if (language == "RU") return bonus ? "Бонусная страница" : "Страница " + n + " из " + of;
    if (language == "DE") return bonus ? "Bonusseite" : "Seite " + n + " von " + of;
    return bonus ? "Bonus page" : "Page " + n + " of " + of;
}

void Level_UI_Controller::UpdateCaptions() {
    if (TextLabel* caption = pageCaption.get()) {
        const MusicLevel* page = shownPage();
        // Bonus pages are counted apart: "Page 2 of 2" reads right whether or not one is open.
        int number = 0, count = 0;
        for (size_t p = 0; p < levels.size(); ++p) {
            if (!levels[p] || levels[p]->isBonusLevel) continue;
            ++count;
            // Ends as the count of ordinary pages up to the shown one. For ordinary, bonus,
            // ordinary with index 2 shown, it becomes 1, skips the bonus page, then becomes 2,
            // giving "Page 2 of 2".
            if (static_cast<int>(p) <= indexOfLevel) number = count;
        }
        caption->text = PageCaption(GameLoader::GetCurrentLanguage(), number, count, page && page->isBonusLevel);
    }
    if (TextLabel* money = moneyText.get()) {
        auto player = GameLoader::playerData;
        money->text = std::to_string(player ? player->moneyCount : 0);
    }
}

// ---- info panel ---------------------------------------------------------------------------------

void Level_UI_Controller::ShowLevelInfo(int index) {
    const MusicLevel* page = shownPage();
    // The index must fit both the records and the catalogue entries, and an empty slot is refused,
    // so the record used below is never null.
    if (page == nullptr || index < 0 || index >= static_cast<int>(currentLevels.size()) ||
        index >= static_cast<int>(page->levelDataItems.size()) || !currentLevels[static_cast<size_t>(index)]) {
        Log::Error("level selection: no tile " + std::to_string(index) + " on the shown page");
        return;
    }
    currentLevelData = currentLevels[static_cast<size_t>(index)];
    currentLevelDataItem = page->levelDataItems[static_cast<size_t>(index)];
    // Kept after the panel closes, so that CloseLevelInfo can give the focus back to this tile.
    infoTile_ = index;
    if (TextLabel* name = levelInfoName.get())
        name->text = currentLevelDataItem ? currentLevelDataItem->GetTitle(GameLoader::GetCurrentLanguage())
                                          : currentLevelData->levelName;
    if (Slider* slider = progerssSlider.get()) slider->SetValueWithoutNotify(currentLevelData->progress);
    if (TextLabel* text = progressText.get()) text->text = LevelItem::PercentText(currentLevelData->progress);
    if (CanvasGroup* group = pageGroup.get()) group->interactable = false;
    if (AnimationController* animator = levelsAnimator.get()) {
        animator->ResetTrigger("CloseLevelInfo");
        animator->SetTrigger("OpenLevelInfo");
    } else if (SceneObject* info = levelInfo.get()) {
        info->SetActive(true);  // nothing to play the opening: the panel shows at once
    }
    Click();
}

void Level_UI_Controller::CloseLevelInfo() {
    if (SceneObject* info = levelInfo.get()) info->SetActive(false);
    currentLevelData.reset();
    // Comes before the focus is handed back, because the group takes no focus while it is switched
    // off.
    if (CanvasGroup* group = pageGroup.get()) group->interactable = true;
    // Keys go on from the tile that opened the panel.
    if (UI::focusVisible()) {
        if (LevelItem* tile = TileAt(infoTile_); tile && tile->tileButton) UI::SetSelected(&tile->tileButton->gameObject());
    }
    if (AnimationController* animator = levelsAnimator.get()) {
        animator->ResetTrigger("OpenLevelInfo");
        animator->SetTrigger("CloseLevelInfo");
    }
    Click();
}

void Level_UI_Controller::Play() {
    if (!currentLevelDataItem) return;
    const std::string& scene = currentLevelDataItem->sceneName;
    // Checked before anything is taken down, so a missing scene leaves tiles, music and panel as
    // they were.
    if (!Engine::Current().HasScene(scene)) {
        Log::Error("level selection: the level '" + currentLevelDataItem->levelName + "' has no scene '" + scene +
                   "' in this build");
        return;
    }
    ResetContainer();
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->Stop();
    Engine::Current().LoadScene(scene);
}

void Level_UI_Controller::LoadLevel(std::string levelName) {
    // The tiles' handlers come off the shared video before the scene is left.
    ResetContainer();
    Click();
    Engine::Current().LoadScene(levelName);
}

// ---- unlock for a rewarded video ----------------------------------------------------------------

void Level_UI_Controller::ShowAds(LevelItem* levelItem) {
    // Set before the check for a loaded video. The Ref reads as null once the tile is gone, which
    // UnlockLevelForAds allows for.
    unlockAdsItem = Ref<LevelItem>(levelItem);
    if (!AdsLauncher::IsLoadRewardedVideo()) return;
    ReportShowAds(levelItem);
    // One subscription serves repeated requests. If a video for tile 2 ends without a reward and
    // tile 4 is then chosen, the same handler stays and unlocks tile 4, because the target is read
    // from unlockAdsItem when the reward arrives.
    if (rewardedSubscription_ == 0) {
        // The handler holds a Ref instead of this, so a reward arriving after the controller is
        // gone does nothing.
        Ref<Level_UI_Controller> self(this);
        rewardedSubscription_ =
            ads::RewardBasedVideoAd::Instance().OnAdRewarded().Subscribe([self](const ads::Reward& reward) {
                if (Level_UI_Controller* controller = self.get()) controller->HandleRewardBasedVideoRewarded(reward);
            });
    }
    // Comes after the subscription, so that the reward cannot arrive unheard.
    AdsLauncher::ShowRewardedVideo();
}

analytics::Parameters Level_UI_Controller::UnlockReport(const std::string& levelName, const culture::DateTime& now) {
    using culture::Culture;
    // The date is part of the parameter's name and the time part of its value, so requests made on
    // one day share a name.
    return {{"Level Name " + culture::FormatShortDate(now, Culture::Russian),
             "Name: " + levelName + " TIME: " + culture::FormatDateTime(now, Culture::Russian)}};
}

void Level_UI_Controller::ReportShowAds(LevelItem* levelItem) {
    if (levelItem == nullptr || !levelItem->levelDataItem) return;
    culture::SetCurrentCulture(culture::Culture::Russian);
    // A report that fails is only logged, so the video is still shown.
    try {
        analytics::CustomEvent("Unlock Level For Ads", UnlockReport(levelItem->levelDataItem->levelName, culture::LocalNow()));
    } catch (const std::exception& error) {
        Log::Error(std::string("level selection: the unlock report was not sent: ") + error.what());
    }
}

void Level_UI_Controller::HandleRewardBasedVideoRewarded(const ads::Reward&) {
    // Dropped first, so one subscription unlocks once; the next request subscribes anew.
    DropRewardedSubscription();
    UnlockLevelForAds();
}

void Level_UI_Controller::UnlockLevelForAds() {
    LevelItem* item = unlockAdsItem.get();
    // With the tile gone nothing is unlocked, but the scene is still loaded again below.
    if (item != nullptr) {
        try {
            item->UnLockLevel();
        } catch (const GameDataError& error) {
            Log::Error(std::string("level selection: the unlocked level was not saved: ") + error.what());
        }
    }
    DeleteHandles();
    Engine& engine = Engine::Current();
    // The fresh controller's Awake decides every open state again from the save files, so the
    // unlocked level shows as open if its save succeeded.
    engine.LoadScene(engine.activeScene().name);
}

void Level_UI_Controller::DropRewardedSubscription() {
    // Zero stands for not subscribed, so the reward handler and OnDestroy can both call this in
    // either order.
    if (rewardedSubscription_ == 0) return;
    ads::RewardBasedVideoAd::Instance().OnAdRewarded().Unsubscribe(rewardedSubscription_);
    rewardedSubscription_ = 0;
}

// Goes over every child, even tiles waiting for destruction; DeleteHandle does nothing for a tile
// that is not subscribed.
void Level_UI_Controller::DeleteHandles() {
    SceneObject* parent = container.get();
    if (parent == nullptr) return;
    Transform& t = parent->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* item = t.GetChild(i)->gameObject().GetComponent<LevelItem>()) item->DeleteHandle();
}

void Level_UI_Controller::ResetContainer() {
    SceneObject* parent = container.get();
    if (parent == nullptr) return;
    Transform& t = parent->transform();
    // Gathered first, so that the loop below does not depend on the child list while tiles are
    // being destroyed.
    std::vector<SceneObject*> tiles;
    for (int i = 0; i < t.childCount(); ++i) tiles.push_back(&t.GetChild(i)->gameObject());
    for (SceneObject* tile : tiles) {
        if (tile->destroyPending()) continue;
        // Not left to the tile's OnDestroy, which comes later: a video loading in between would
        // still reach a hidden tile.
        if (auto* item = tile->GetComponent<LevelItem>()) item->DeleteHandle();
        // Out of the layout at once; the objects themselves go at the end of the frame.
        tile->SetActive(false);
        Engine::Current().Destroy(tile);
    }
}

void Level_UI_Controller::Click() {
    // Silent when there is no background audio source.
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
}

}  // namespace cadence
