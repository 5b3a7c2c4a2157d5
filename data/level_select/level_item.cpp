/*
 * Drives one tile of the level selection screen, which shows a level as open, locked behind a
 * rewarded video, or coming soon. Init stores the catalogue item, the save record and the
 * controller, then picks one of the three looks. Clicks go back to the controller, which gets the
 * tile's index for an open level or the tile itself for an unlock. A locked tile also listens for
 * loaded videos, and that subscription lasts until UnLockLevel or OnDestroy ends it.
 */
#include "data/level_select/level_item.h"

#include <cmath>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "data/level_select/level_ui_controller.h"
#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_label.h"

namespace cadence {

namespace {

// The catalogue's title in the player's language; the record's name when it has none.
std::string DisplayName(const LevelDataItem& item) {
    std::string language = "EN";
    try {
        // Any standard exception, GameDataError included, leaves "EN" in place, so a failed
        // settings read cannot stop a tile from being drawn.
        language = GameLoader::GetCurrentLanguage();
    } catch (const std::exception&) {
        // no settings yet: English
    }
    return item.GetTitle(language);
}

}  // namespace

// None of these references is assigned by the methods below. Each is checked before use, so a tile
// without some of the widgets still works.
CADENCE_COMPONENT(LevelItem, "LevelItem", Component) {
    t.Field("moneyForPassing", &LevelItem::moneyForPassing);
    t.Field("levelName", &LevelItem::levelName);
    t.Field("unLockObjects", &LevelItem::unLockObjects);
    t.Field("lockObjects", &LevelItem::lockObjects);
    t.Field("unlockButton", &LevelItem::unlockButton);
    t.Field("tileButton", &LevelItem::tileButton);
    t.Field("progressText", &LevelItem::progressText);
    t.Field("completedMark", &LevelItem::completedMark);
    t.Field("lockHint", &LevelItem::lockHint);
    t.Field("comingSoonObjects", &LevelItem::comingSoonObjects);
}

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->SetActive(active);
}

void SetText(const Ref<TextLabel>& label, const std::string& text) {
    if (TextLabel* l = label.get()) l->text = text;
}

}  // namespace

// Rounds down, so an unfinished level never reads as complete: 0.999f gives "99%", and "100%"
// needs a progress of 1.
std::string LevelItem::PercentText(float progress) {
    // In float, as the record holds it: 0.29f x 100 is 29, not 28.999.
    const float percent = std::floor(progress * 100.0f);
    return std::to_string(static_cast<int>(percent)) + "%";
}

// The item must not be null, since every look reads its title. The record may be null and then
// counts as 0% and not complete. An unplayable level is coming soon even when isOpen is true.
void LevelItem::Init(std::shared_ptr<const cadence::LevelDataItem> item, std::shared_ptr<LevelData> data,
                     bool isOpen, Level_UI_Controller* controller, int tileIndex, bool playable) {
    levelDataItem = std::move(item);
    levelData = std::move(data);
    level_UI_Controller = Ref<Level_UI_Controller>(controller);
    index = tileIndex;
    playable_ = playable;
    if (!playable_) {
        ShowComingSoon();
    } else if (isOpen) {
        InitOpenLevel();
    } else {
        InitUnlockForAds();
    }
}

void LevelItem::InitOpenLevel() {
    SetActive(lockObjects, false);
    SetActive(unLockObjects, true);
    SetActive(comingSoonObjects, false);
    const bool complete = levelData && levelData->isComplete;
    // The reward depends on the saved completion: with 50 before and 10 after, the tile shows
    // "+50" until the record is complete, then "+10".
    const int money = complete ? levelDataItem->moneyForPassingAfter : levelDataItem->moneyForPassingBefore;
    SetText(moneyForPassing, "+" + std::to_string(money));
    SetText(levelName, DisplayName(*levelDataItem));
    SetText(progressText, PercentText(levelData ? levelData->progress : 0.0f));
    SetActive(completedMark, complete);
    if (Button* button = tileButton.get()) {
        button->interactable = true;
        // The listener holds a Ref and checks it on each click, because the button may still fire
        // when the tile is gone. The index is read at click time, so a later Init is respected.
        Ref<LevelItem> self(this);
        button->onClick.AddListener([self] {
            LevelItem* tile = self.get();
            if (tile == nullptr) return;
            if (Level_UI_Controller* controller = tile->level_UI_Controller.get()) controller->ShowLevelInfo(tile->index);
        });
    }
}

void LevelItem::InitUnlockForAds() {
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::Instance();
    // Subscribes once however often this runs. A second subscription would overwrite the stored
    // id, and the first could no longer be removed.
    if (!isHandled) {
        Ref<LevelItem> self(this);
        loadedSubscription_ = video.OnAdLoaded().Subscribe([self](const ads::AdEventArgs& args) {
            if (LevelItem* tile = self.get()) tile->HandleRewardBasedVideoOnLoad(args);
        });
        isHandled = true;
    }
    SetActive(lockObjects, true);
    SetActive(unLockObjects, false);
    SetActive(comingSoonObjects, false);
    SetActive(lockHint, true);
    SetText(levelName, DisplayName(*levelDataItem));
    if (Button* button = tileButton.get()) button->interactable = false;
    if (SceneObject* unlock = unlockButton.get()) {
        if (Button* button = unlock->GetComponent<Button>()) {
            Ref<LevelItem> self(this);
            button->onClick.AddListener([self] {
                LevelItem* tile = self.get();
                if (tile == nullptr) return;
                if (Level_UI_Controller* controller = tile->level_UI_Controller.get()) controller->ShowAds(tile);
            });
        } else {
            Log::Error("LevelItem: the unlock button '" + unlock->name + "' has no Button");
        }
        // The event reports only loads from now on, so a video that is already loaded has to be
        // asked for here.
        unlock->SetActive(AdsLauncher::IsLoadRewardedVideo());
    }
}

void LevelItem::ShowComingSoon() {
    // Listed in the catalogue ahead of its scene: drawn like a locked tile, offering nothing.
    SetActive(lockObjects, true);
    SetActive(unLockObjects, false);
    SetActive(unlockButton, false);
    SetActive(lockHint, false);
    SetActive(comingSoonObjects, true);
    SetText(levelName, DisplayName(*levelDataItem));
    if (Button* button = tileButton.get()) button->interactable = false;
}

void LevelItem::HandleRewardBasedVideoOnLoad(const ads::AdEventArgs&) {
    SetActive(unlockButton, true);
}

void LevelItem::DeleteHandle() {
    if (!isHandled) return;
    // The video object is shared and outlives the tile, so the subscription must be removed
    // explicitly.
    ads::RewardBasedVideoAd::Instance().OnAdLoaded().Unsubscribe(loadedSubscription_);
    loadedSubscription_ = 0;
    isHandled = false;
}

// Ends the subscription even when there is no record to save. The tile is not redrawn here; the
// open look takes another Init with isOpen true.
void LevelItem::UnLockLevel() {
    DeleteHandle();
    if (!levelData) return;
    // Set before saving, so if SaveLevel throws, the record in memory is already open while the
    // file is not.
    levelData->isOpenLevel = true;
    GameLoader::SaveLevel(levelData);
}

void LevelItem::OnDestroy() { DeleteHandle(); }

}  // namespace cadence
