#pragma once
// The skin shop: square skins, aircraft skins and the wheel of fortune on three tabs. A skin tab
// shows its skins as tiles in a horizontal strip that the player flings and that snaps to the
// nearest tile once slow; the buttons under it follow the centred skin (buy with its price,
// select, or the chosen mark). For-ads skins are never sold: while a rewarded video is loaded an
// offer of one of them comes up for 10 s every 13 s, and watching the video gives it. On the wheel
// tab a watched video brings the wheel in.
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/records.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/types.h"
#include "platform/services/ads.h"

namespace cadence {

class AnimationController;
class Image;
class RectTransform;
class ScrollView;
class TextLabel;
class WheelOfFortune;

enum class WindowType { SquareSkins = 0, AirCraftSkins = 1, WheelOfFortune = 2 };
CADENCE_ENUM(WindowType, {"SquareSkins", 0}, {"AirCraftSkins", 1}, {"WheelOfFortune", 2});

/// What the pending rewarded video pays in the shop.
enum class RewardedType { None = 0, Skin = 1, WheelOfFortune = 2 };
CADENCE_ENUM(RewardedType, {"None", 0}, {"Skin", 1}, {"WheelOfFortune", 2});

class Shop_UI_Controller : public ComponentBase<Shop_UI_Controller> {
  public:
    CADENCE_TYPE(Shop_UI_Controller);
    std::shared_ptr<const SkinPack> skinPack;
    float itemsOffset = 0;    ///< gap between two tiles, canvas units
    TemplateRef itemTemplate;  ///< a skin tile: a rectangle (its width is the tile width) with an image
    std::vector<Ref<SceneObject>> items;  ///< the tiles of the tab, in strip order
    Ref<RectTransform> content;           ///< the strip's moving content, parent of the tiles
    int itemsCount = 0;
    Ref<ScrollView> scrollRect;
    Ref<TextLabel> price;  ///< price of the centred skin
    Ref<TextLabel> money;  ///< the player's money
    std::vector<Vec3> positions;  ///< per tile: the content offset that centres it
    Vec3 pos{0, 0, 0};            ///< the offset being eased towards
    int index = 0;                ///< the centred tile
    bool isScrolling = false;     ///< the player is dragging the strip
    Ref<SceneObject> selectedButton;
    Ref<SceneObject> buyButton;
    Ref<SceneObject> isSelectedText;
    std::shared_ptr<SkinArray> skinArray;  ///< the store's cached skin record
    std::vector<SkinData>* currentSkinData = nullptr;  ///< the tab's list inside skinArray
    std::vector<SkinData> buildSkinData;               ///< the skins that have tiles, strip order
    WindowType currentWindowType = WindowType::SquareSkins;
    Ref<Image> squareIcon;
    Ref<Image> airCraftIcone;
    Ref<Image> wheelOfFortuneIcone;
    Color activeButtonColor = Color::White();
    Color inactiveButtonColor{0.6f, 0.6f, 0.6f, 1};
    Ref<SceneObject> noAdsLabel;  ///< no video for the wheel
    Ref<SceneObject> viewAdsLabel;
    Ref<SceneObject> wheelLabel;
    Ref<SceneObject> shopUI;            ///< the skin part of the screen
    Ref<SceneObject> wheelOfFortuneUI;  ///< the wheel part
    Ref<WheelOfFortune> wheelOfFortune;
    ClipHandle buySkinClip;
    ClipHandle shopClip;
    ClipHandle skinChoiceClip;
    Ref<AnimationController> wheelOfFortuneAdAnimator;  ///< the wheel hint: bool "IsActive", trigger "SetActive"
    Ref<AnimationController> skinForAdsAnimator;        ///< the offer: bool "Show", trigger "Hover"
    Ref<AnimationController> wheelOfFortuneAnimator;    ///< the wheel panel: trigger "In"
    Ref<Image> skinForAdsIcone;
    int skinForAdsIndex = 0;  ///< id of the offered skin in currentSkinData
    RewardedType rewardedType = RewardedType::None;
    bool isHandled = false;  ///< subscribed to the rewarded video's events
    bool isShowSkinForAds = false;
    SequenceHandle showTipsSequence;  ///< the pending offer sequence
    bool isUpdated = false;           ///< the nearest tile was found since the strip last moved

    /// Seconds from the shop's start (or an offer's end) to the next offer, and an offer's time up.
    static constexpr float kOfferDelaySeconds = 3;
    static constexpr float kOfferSeconds = 10;
    /// Below this speed (canvas units per second) a released strip eases to its nearest tile.
    static constexpr float kSnapSpeed = 600;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Bound to the screen's controls.
    void Scrolling(bool scroll);
    void ShowSquares();
    void ShowAirCrafts();
    void ShowWheelFortune();
    void BuySkin();
    void SelectSkin();
    void ShowAdsForSkin();
    void ShowAds();
    void CloseNoAdsLabel();
    void Menu();
    /// The arrows beside the strip (and keys through them): centre the previous or next tile.
    void ScrollLeft();
    void ScrollRight();

    void InitSkins(WindowType windowType);
    static int GetItemsCount(const std::vector<SkinData>& skinData);
    void InstantiateSkins(const std::vector<SkinData>& skins);
    void ClearSkins();
    void CheckSkin();
    void DeselectAll();
    void UpdateMyMoney();

    void HandleRewardedAd();
    void HandleRewardBasedVideoOnLoad();
    void ShowRewardedVideoTips();
    bool ChoiceRandomSkinForAds();
    void CloseSkinForAds();
    void HandleRewardBasedVideoRewarded();
    void DeleteHandles();
    void ReportShowAdsForSkin();
    void ReportShowAdsForWheelOfFortune();

    /// The centred skin's entry in the store's list, or nullptr without tiles.
    SkinData* CenteredSkin() const;

  private:
    void SwitchTab(WindowType to);
    void StartOfferSequence();
    Sequence OfferSequence();
    Sequence CloseOfferLater();
    void PlayOnce(const ClipHandle& clip);
    void Step(int by);

    ads::SubscriptionId rewardedSubscription_ = 0;
    ads::SubscriptionId loadedSubscription_ = 0;
};

}  // namespace cadence
