#pragma once
// One tile of the level selection: an open tile shows the level's name, the money of its next
// completion, its best percentage and a mark once completed, and opens the info panel when
// clicked; a locked tile shows a lock and, while a rewarded video is loaded, a button that
// unlocks the level for one watched video. A tile whose scene this build does not have yet shows
// "coming soon" and takes no click.
#include <memory>

#include "data/catalogue.h"
#include "data/records.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/ads.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_label.h"

namespace cadence {

class Level_UI_Controller;

class LevelItem : public ComponentBase<LevelItem> {
  public:
    CADENCE_TYPE(LevelItem);

    // Set in the tile template.
    Ref<TextLabel> moneyForPassing;  ///< "+" and the reward of the next completion
    Ref<TextLabel> levelName;
    Ref<SceneObject> unLockObjects;  ///< what an open tile shows
    Ref<SceneObject> lockObjects;    ///< what a locked tile shows
    Ref<SceneObject> unlockButton;   ///< watch-a-video button of a locked tile (carries a Button)
    /// The tile's own button: a click (pointer, or the confirm key on the focused tile) opens the
    /// info panel; it takes no click while the tile is locked or coming soon.
    Ref<Button> tileButton;
    Ref<TextLabel> progressText;       ///< the best percentage ("45%"), open tiles
    Ref<SceneObject> completedMark;    ///< shown once the level is complete
    Ref<SceneObject> lockHint;         ///< how a locked level opens (hidden when coming soon)
    Ref<SceneObject> comingSoonObjects;  ///< shown instead of the unlock offer while the level's scene is missing

    // Set when the tile is made.
    std::shared_ptr<const cadence::LevelDataItem> levelDataItem;
    std::shared_ptr<LevelData> levelData;
    Ref<Level_UI_Controller> level_UI_Controller;
    int index = 0;  ///< position on the page
    bool isHandled = false;  ///< subscribed to the rewarded video's loaded event

    /// The tile's level (read-only).
    const std::shared_ptr<const cadence::LevelDataItem>& LevelDataItem() const { return levelDataItem; }

    /// Stores the references, then sets the tile up open or locked. `playable`: the build has the
    /// level's scene (a tile without it shows "coming soon" and offers nothing).
    void Init(std::shared_ptr<const cadence::LevelDataItem> item, std::shared_ptr<LevelData> data, bool isOpen,
              Level_UI_Controller* controller, int tileIndex, bool playable = true);
    void InitOpenLevel();
    void InitUnlockForAds();
    /// Opens the level for good: drops the loaded handler, sets the record open and saves it.
    void UnLockLevel();
    /// Unsubscribes the loaded handler when subscribed.
    void DeleteHandle();
    void HandleRewardBasedVideoOnLoad(const ads::AdEventArgs& args);

    /// A tile going away never leaves its handler with the shared video.
    void OnDestroy() override;

    /// The progress as the tiles and the info panel show it: the largest whole percent not above
    /// progress x 100, then "%" (0.456 -> "45%", 0.999 -> "99%", 1 -> "100%").
    static std::string PercentText(float progress);
    bool isPlayable() const { return playable_; }

  private:
    void ShowComingSoon();
    ads::SubscriptionId loadedSubscription_ = 0;
    bool playable_ = true;
};

}  // namespace cadence
