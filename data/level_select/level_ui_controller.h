#pragma once
// The level selection: one music page of level tiles at a time, paging arrows to the neighbour
// pages (a bonus page's arrow only once the wheel of fortune has opened it), the info panel of an
// open level with its best progress and the play button, and the unlock of a locked level for a
// watched rewarded video. Every shown level's open state is decided and saved when its page is
// shown, so an open level stays open for good. Main thread only.
//
// content/scenes/LevelSelect.json is the screen; content/templates/level-select/tile.json the tile.
// Escape and the gamepad's B close the info panel, else go back to the menu (the scene's back
// actions), and the tiles, arrows and buttons take the keyboard and gamepad focus.
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/records.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/reflect.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace cadence {

class LevelItem;

class Level_UI_Controller : public ComponentBase<Level_UI_Controller> {
  public:
    CADENCE_TYPE(Level_UI_Controller);

    // Set in the scene.
    std::vector<std::shared_ptr<const MusicLevel>> levels;  ///< every page; a page is its index here
    TemplateRef levelItemTemplate;                          ///< the tile (carries a LevelItem)
    Ref<SceneObject> container;                             ///< parent of the shown page's tiles
    Ref<Image> leftArrow;
    Ref<Image> rightArrow;
    Ref<SceneObject> levelInfo;  ///< the info panel; the "OpenLevelInfo" animation switches it on
    Ref<TextLabel> levelInfoName;
    Ref<Slider> progerssSlider;  ///< 0..1
    Ref<TextLabel> progressText;
    Ref<AnimationController> levelsAnimator;      ///< "OpenLevelInfo", "CloseLevelInfo"
    Ref<AnimationController> leftArrowAnimator;   ///< "ShowArrow", "CloseArrow"
    Ref<AnimationController> rightArrowAnimator;  ///< "ShowArrow", "CloseArrow"
    // Beyond the page itself (all optional).
    Ref<TextLabel> pageCaption;   ///< "Page 2 of 3", "Bonus page"
    Ref<TextLabel> moneyText;     ///< the player's money
    Ref<CanvasGroup> pageGroup;   ///< tiles and arrows: no clicks or focus while the info panel is up

    // Run-time state.
    std::vector<std::shared_ptr<LevelData>> currentLevels;  ///< records of the shown page, in tile order
    std::shared_ptr<LevelData> currentLevelData;            ///< the info panel's record; none when closed
    std::shared_ptr<const LevelDataItem> currentLevelDataItem;  ///< the info panel's level
    int indexOfLevel = 0;                                   ///< the shown page
    Ref<LevelItem> unlockAdsItem;                           ///< the tile a rewarded video will unlock

    /// Shows the page of the level last played, saved or shown (the store's cached record), else
    /// the first page.
    void Awake() override;
    /// The interstitial timer; the arrows take their state once every animator is awake; with
    /// keys driving, the focus goes to the level just played (else the first open tile).
    void Start() override;
    /// A pending rewarded subscription never outlives the screen.
    void OnDestroy() override;

    /// Builds the tiles of page `index` (and makes it the shown page); every level's record is
    /// decided open or not and saved.
    void ShowLevels(int index);
    /// Shows the first page holding a level of that name; nothing when no page holds it.
    bool FindLevel(const LevelData& levelData);
    /// Shows this very page; nothing when it is not one of `levels`.
    bool FindMusicLevel(const std::shared_ptr<const MusicLevel>& musicLevel);
    /// Bound to the arrows; nothing while the arrow is hidden.
    void GoToLeftMusicLevel();
    void GoToRightMusicLevel();
    /// Opens the info panel for tile `index` of the shown page.
    void ShowLevelInfo(int index);
    void CloseLevelInfo();
    /// Loads the info panel's level (the menu music stops); a level whose scene is missing is
    /// logged and the screen stays.
    void Play();
    /// Bound to the back control with a scene name ("Menu").
    void LoadLevel(std::string levelName);

    /// A locked tile's unlock button: with a rewarded video loaded, reports the request and shows
    /// the video; the reward opens the tile's level.
    void ShowAds(LevelItem* levelItem);
    void ReportShowAds(LevelItem* levelItem);
    void HandleRewardBasedVideoRewarded(const ads::Reward& reward);
    /// Opens unlockAdsItem's level, drops the tiles' handlers and loads this scene again.
    void UnlockLevelForAds();
    void DeleteHandles();
    /// Drops every tile's handler and destroys the tiles.
    void ResetContainer();

    /// Whether the arrow towards `neighbour` shows: there is one, and a bonus page only once its
    /// first level has a save file.
    static bool IsArrowShown(const std::shared_ptr<const MusicLevel>& neighbour);
    /// The unlock request's analytics parameter at `now` (dates in the Russian short and general
    /// forms): "Level Name dd.MM.yyyy" = "Name: <level> TIME: dd.MM.yyyy H:mm:ss".
    static analytics::Parameters UnlockReport(const std::string& levelName, const culture::DateTime& now);
    /// "Page 2 of 3" / "Bonus page" in the language ("RU", "DE", else English).
    static std::string PageCaption(const std::string& language, int pageNumber, int pageCount, bool bonus);

    // For tests.
    bool rewardedSubscribed() const { return rewardedSubscription_ != 0; }
    const MusicLevel* shownPage() const;

  private:
    /// With keys driving, hands the focus to the first (or last) tile that takes it.
    void FocusTile(bool first);
    /// The shown tile at that position on the page, or nullptr.
    LevelItem* TileAt(int index) const;
    void ShowArrow(const Ref<Image>& arrow, const Ref<AnimationController>& animator, bool shown);
    void UpdateArrows();
    void UpdateCaptions();
    void DropRewardedSubscription();
    void Click();
    int infoTile_ = -1;          // the tile whose info panel is or was open
    std::string returnedLevel_;  // the store's cached level when the screen was made
    bool leftShown_ = false;
    bool rightShown_ = false;
    ads::SubscriptionId rewardedSubscription_ = 0;
};

}  // namespace cadence
