/*
 * Runs the shop screen: a strip of skin tiles on two tabs, a wheel tab, and offers paid for by
 * rewarded videos. InitSkins builds a tab from GameLoader's skin record into parallel per-tile
 * lists; FixedUpdate and Step move index along them, and CheckSkin sets the buttons for the skin
 * at index. Buying, selecting and winning a skin change the shared record itself, then apply and
 * save it. A tab change needs ClearSkins and then InitSkins, in that order. Video events arrive
 * through subscriptions that must end before the screen is destroyed.
 */
#include "data/shop/shop_ui_controller.h"

#include <cmath>
#include <limits>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "data/shop/wheel_of_fortune.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_label.h"
#include "shell/dont_destroy_audio_source.h"

namespace cadence {

CADENCE_COMPONENT(Shop_UI_Controller, "Shop_UI_Controller", Component) {
    t.Field("skinPack", &Shop_UI_Controller::skinPack);
    t.Field("itemsOffset", &Shop_UI_Controller::itemsOffset);
    t.Field("itemTemplate", &Shop_UI_Controller::itemTemplate);
    t.Field("content", &Shop_UI_Controller::content);
    t.Field("scrollRect", &Shop_UI_Controller::scrollRect);
    t.Field("price", &Shop_UI_Controller::price);
    t.Field("money", &Shop_UI_Controller::money);
    t.Field("selectedButton", &Shop_UI_Controller::selectedButton);
    t.Field("buyButton", &Shop_UI_Controller::buyButton);
    t.Field("isSelectedText", &Shop_UI_Controller::isSelectedText);
    t.Field("squareIcon", &Shop_UI_Controller::squareIcon);
    t.Field("airCraftIcone", &Shop_UI_Controller::airCraftIcone);
    t.Field("wheelOfFortuneIcone", &Shop_UI_Controller::wheelOfFortuneIcone);
    t.Field("activeButtonColor", &Shop_UI_Controller::activeButtonColor);
    t.Field("inactiveButtonColor", &Shop_UI_Controller::inactiveButtonColor);
    t.Field("noAdsLabel", &Shop_UI_Controller::noAdsLabel);
    t.Field("viewAdsLabel", &Shop_UI_Controller::viewAdsLabel);
    t.Field("wheelLabel", &Shop_UI_Controller::wheelLabel);
    t.Field("shopUI", &Shop_UI_Controller::shopUI);
    t.Field("wheelOfFortuneUI", &Shop_UI_Controller::wheelOfFortuneUI);
    t.Field("wheelOfFortune", &Shop_UI_Controller::wheelOfFortune);
    t.Field("buySkinClip", &Shop_UI_Controller::buySkinClip);
    t.Field("shopClip", &Shop_UI_Controller::shopClip);
    t.Field("skinChoiceClip", &Shop_UI_Controller::skinChoiceClip);
    t.Field("wheelOfFortuneAdAnimator", &Shop_UI_Controller::wheelOfFortuneAdAnimator);
    t.Field("skinForAdsAnimator", &Shop_UI_Controller::skinForAdsAnimator);
    t.Field("wheelOfFortuneAnimator", &Shop_UI_Controller::wheelOfFortuneAnimator);
    t.Field("skinForAdsIcone", &Shop_UI_Controller::skinForAdsIcone);
    t.Operation("Scrolling", &Shop_UI_Controller::Scrolling);
    t.Operation("ShowSquares", &Shop_UI_Controller::ShowSquares);
    t.Operation("ShowAirCrafts", &Shop_UI_Controller::ShowAirCrafts);
    t.Operation("ShowWheelFortune", &Shop_UI_Controller::ShowWheelFortune);
    t.Operation("BuySkin", &Shop_UI_Controller::BuySkin);
    t.Operation("SelectSkin", &Shop_UI_Controller::SelectSkin);
    t.Operation("ShowAdsForSkin", &Shop_UI_Controller::ShowAdsForSkin);
    t.Operation("ShowAds", &Shop_UI_Controller::ShowAds);
    t.Operation("CloseNoAdsLabel", &Shop_UI_Controller::CloseNoAdsLabel);
    t.Operation("Menu", &Shop_UI_Controller::Menu);
    t.Operation("ScrollLeft", &Shop_UI_Controller::ScrollLeft);
    t.Operation("ScrollRight", &Shop_UI_Controller::ScrollRight);
}

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->SetActive(active);
}

void Tint(const Ref<Image>& image, Color color) {
    if (Image* i = image.get()) i->color = color;
}

bool VideoLoaded() {
    return AdsLauncher::IsLoadRewardedVideo();
}

// Where a tile shows its skin: its child "Skin" when it has one, else its own image.
Image* SkinImageOf(SceneObject& tile) {
    if (Transform* child = tile.transform().Find("Skin"))
        if (auto* image = child->gameObject().GetComponent<Image>()) return image;
    return tile.GetComponent<Image>();
}

}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------

void Shop_UI_Controller::Awake() {
    // Comes before the next line, which picks up the record that GameLoader holds after this call.
    GameLoader::SetupSkins(skinPack.get());
    skinArray = GameLoader::skinArray;
}

void Shop_UI_Controller::Start() {
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->Play();
    UpdateMyMoney();
    InitSkins(currentWindowType);
    AdsLauncher::AddTimerAds();
    HandleRewardedAd();
}

void Shop_UI_Controller::OnDestroy() {
    // Handlers that outlived the screen would call into a destroyed component.
    if (isHandled) DeleteHandles();
}

// ---- the strip ------------------------------------------------------------------------------

void Shop_UI_Controller::Scrolling(bool scroll) {
    // Starting a scroll turns inertia back on, which FixedUpdate and Step switch off to let the
    // strip settle; ending one leaves inertia as it is.
    isScrolling = scroll;
    if (scroll)
        if (ScrollView* view = scrollRect.get()) view->inertia = true;
}

void Shop_UI_Controller::FixedUpdate() {
    if (currentWindowType == WindowType::WheelOfFortune) return;
    ScrollView* view = scrollRect.get();
    RectTransform* strip = content.get();
    if (!view || !strip || itemsCount <= 0 || positions.empty()) return;

    const float x = strip->anchoredPosition.x;
    // Positions fall from the first tile to the last, so front is the largest x and back the
    // smallest. At or beyond either end a released strip loses its inertia.
    if (!isScrolling && (x >= positions.front().x || x <= positions.back().x)) view->inertia = false;

    const float v = view->velocity().x;
    if (v != 0) isUpdated = false;
    // The search runs while the strip moves, and at rest just until one has been made. Step sets
    // isUpdated as well, so the tile it chose isn't replaced by the nearest one while velocity
    // stays 0.
    if (v != 0 || !isUpdated) {
        float best = std::numeric_limits<float>::max();
        // With positions 50, -250 and -500 and x = -300 the distances are 350, 50 and 200: index
        // passes through 0 and stays at 1.
        for (int j = 0; j < itemsCount && j < static_cast<int>(positions.size()); ++j) {
            const float d = std::fabs(x - positions[static_cast<size_t>(j)].x);
            if (d < best) {  // a tie keeps the lower index
                index = j;
                CheckSkin();
                isUpdated = true;
                best = d;
            }
        }
    }

    if (std::fabs(v) < kSnapSpeed && !isScrolling) view->inertia = false;
    if (std::fabs(v) > kSnapSpeed || isScrolling) return;

    // The share of the remaining gap closed in this step, smoothed by 3t² - 2t³: a step of 0.02 s
    // gives 0.2 and then 0.104, about a tenth. The clamp keeps it at 1 or less, so the strip can't
    // overshoot its target.
    float t = std::clamp(Time::fixedDeltaTime() * 10.0f, 0.0f, 1.0f);
    t = t * t * (3.0f - 2.0f * t);
    const float target = positions[static_cast<size_t>(index)].x;
    const float eased = x + (target - x) * t;
    pos.x = eased;
    strip->SetAnchoredPosition({eased, pos.y});
}

void Shop_UI_Controller::ScrollLeft() {
    Step(-1);
}

void Shop_UI_Controller::ScrollRight() {
    Step(1);
}

void Shop_UI_Controller::Step(int by) {
    if (currentWindowType == WindowType::WheelOfFortune || itemsCount <= 0) return;
    // Stops at the ends instead of wrapping: on the last of 3 tiles, index 2, a step of 1 stays at
    // 2. The strip isn't moved here; FixedUpdate eases it over.
    index = std::clamp(index + by, 0, itemsCount - 1);
    if (ScrollView* view = scrollRect.get()) {
        // Velocity has to drop to 0, or FixedUpdate would look for the nearest tile again and undo
        // the step.
        view->StopMovement();
        view->inertia = false;
    }
    isScrolling = false;
    isUpdated = true;  // the strip eases to this tile rather than to the nearest one
    CheckSkin();
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
}

// ---- tabs -----------------------------------------------------------------------------------

void Shop_UI_Controller::InitSkins(WindowType windowType) {
    // Taken afresh, since GameLoader may have exchanged its record since the last tab was built.
    skinArray = GameLoader::skinArray;
    if (windowType == WindowType::WheelOfFortune) {
        Tint(squareIcon, inactiveButtonColor);
        Tint(airCraftIcone, inactiveButtonColor);
        Tint(wheelOfFortuneIcone, activeButtonColor);
        SetActive(shopUI, false);
        SetActive(wheelOfFortuneUI, true);
        return;
    }
    if (windowType != WindowType::SquareSkins && windowType != WindowType::AirCraftSkins) return;
    if (!skinArray) {
        Log::Error("Shop: no skin record to show");
        return;
    }
    std::vector<SkinData>& list =
        windowType == WindowType::SquareSkins ? skinArray->skins : skinArray->airCraftSkins;
    itemsCount = GetItemsCount(list);
    // Slot i of these three lists describes the same tile. They are sized by itemsCount, which
    // leaves out hidden skins, so a slot is not a position in the skin list.
    buildSkinData.assign(static_cast<size_t>(itemsCount), SkinData());
    positions.assign(static_cast<size_t>(itemsCount), Vec3{0, 0, 0});
    items.assign(static_cast<size_t>(itemsCount), Ref<SceneObject>());
    // Points into skinArray without owning it, so it is valid just as long as that record lives
    // and its vector isn't resized.
    currentSkinData = &list;
    InstantiateSkins(list);
    const bool square = windowType == WindowType::SquareSkins;
    Tint(square ? squareIcon : airCraftIcone, activeButtonColor);
    Tint(square ? airCraftIcone : squareIcon, inactiveButtonColor);
    Tint(wheelOfFortuneIcone, inactiveButtonColor);
    SetActive(shopUI, true);
    SetActive(wheelOfFortuneUI, false);
    CheckSkin();
}

int Shop_UI_Controller::GetItemsCount(const std::vector<SkinData>& skinData) {
    int count = 0;
    // Leaves out for-ads skins not yet won. InstantiateSkins skips by the same condition, and the
    // two must stay alike or slots and tiles would no longer match. Six skins with two for ads,
    // one of them won, give 5.
    for (const SkinData& skin : skinData) count += !skin.forAds || skin.isPurchased;
    return count;
}

void Shop_UI_Controller::InstantiateSkins(const std::vector<SkinData>& skins) {
    RectTransform* strip = content.get();
    if (!strip) return;
    float w = 0;
    if (SceneObject* original = itemTemplate.get())
        if (auto* rect = original->GetComponent<RectTransform>()) w = rect->rect().width;

    int i = 0;
    for (const SkinData& skin : skins) {
        if (skin.forAds && !skin.isPurchased) continue;
        if (i >= itemsCount) break;
        buildSkinData[static_cast<size_t>(i)] = skin;
        SceneObject* tile = nullptr;
        try {
            tile = Content::Instantiate(itemTemplate.path(), &strip->transform());
        } catch (const ContentError& error) {
            Log::Error(std::string("Shop: ") + error.what());
            return;
        }
        items[static_cast<size_t>(i)] = tile;
        if (Image* image = SkinImageOf(*tile)) image->sprite = skin.icone.sprite();
        // With a width of 200 and an offset of 50 the tiles stand at x = -50, 250 and 500; the
        // first has a place of its own outside the even spacing.
        const Vec2 at = i == 0 ? Vec2{-50, 50} : Vec2{(w + itemsOffset) * static_cast<float>(i), 50};
        if (auto* rect = tile->GetComponent<RectTransform>()) {
            rect->SetAnchoredPosition(at);
        } else {
            tile->transform().SetLocalPosition({at.x, at.y, 0});
        }
        ++i;
    }

    int k = 0;
    for (const SkinData& skin : skins) {
        if (skin.forAds && !skin.isPurchased) continue;
        if (k >= i) break;
        SceneObject* tile = items[static_cast<size_t>(k)].get();
        Vec3 local{0, 0, 0};
        if (tile) {
            if (auto* rect = tile->GetComponent<RectTransform>()) {
                local = {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
            } else {
                local = tile->transform().localPosition();
            }
        }
        // Negated, because the strip moves opposite to the tile it brings into view: a tile at x =
        // 250 is reached with the strip at -250.
        positions[static_cast<size_t>(k)] = {-local.x, -local.y, -local.z};
        // With no chosen skin index keeps its earlier value, 0 after ClearSkins; with several the
        // last one wins.
        if (skin.choiced) index = k;
        ++k;
    }
    if (itemsCount <= 0 || index >= itemsCount) index = 0;
    if (!positions.empty()) {
        strip->SetAnchoredPosition({positions[static_cast<size_t>(index)].x, positions[static_cast<size_t>(index)].y});
        // Just y matters later: FixedUpdate keeps it as the strip's height and replaces x.
        pos = positions.front();
    }
}

// Callers follow this with InitSkins. With itemsCount at 0, FixedUpdate and Step do nothing until
// a strip is built again.
void Shop_UI_Controller::ClearSkins() {
    Engine& engine = Engine::Current();
    for (const Ref<SceneObject>& item : items)
        if (SceneObject* o = item.get()) engine.Destroy(o);
    items.clear();
    itemsCount = 0;
    positions.clear();
    index = 0;
}

// Goes from tile to id to record. buildSkinData holds copies, so callers that change a skin need
// the entry in the list itself. With skin 1 hidden, tile 1 carries id 2 and leads to entry 2; this
// relies on an id being the skin's place in its list. Returns nullptr when a step is out of range.
SkinData* Shop_UI_Controller::CenteredSkin() const {
    if (!currentSkinData || index < 0 || static_cast<size_t>(index) >= buildSkinData.size()) return nullptr;
    const int id = buildSkinData[static_cast<size_t>(index)].id;
    if (id < 0 || static_cast<size_t>(id) >= currentSkinData->size()) return nullptr;
    return &(*currentSkinData)[static_cast<size_t>(id)];
}

void Shop_UI_Controller::CheckSkin() {
    SkinData* s = CenteredSkin();
    if (!s) return;
    // Ownership is tested first, so a skin not owned is offered for sale whatever its choiced flag
    // says.
    if (!s->isPurchased) {
        SetActive(selectedButton, false);
        SetActive(buyButton, true);
        if (TextLabel* label = price.get()) label->text = std::to_string(s->cost);
        SetActive(isSelectedText, false);
    } else if (s->choiced) {
        SetActive(selectedButton, false);
        SetActive(buyButton, false);
        SetActive(isSelectedText, true);
    } else {
        SetActive(selectedButton, true);
        SetActive(buyButton, false);
        SetActive(isSelectedText, false);
    }
}

void Shop_UI_Controller::BuySkin() {
    std::shared_ptr<PlayerData> player = GameLoader::GetPlayerData();
    SkinData* s = CenteredSkin();
    if (!player || !s) return;
    // An exact amount is enough: 100 coins buy a skin costing 100 and leave 0. Turning back comes
    // before DeselectAll, so a refused purchase keeps the current choice.
    if (player->moneyCount < s->cost) return;
    DeselectAll();
    // The cost is widened before the minus sign, so negating it can't overflow an int.
    player->moneyCount = SaturatingAdd(player->moneyCount, -static_cast<long long>(s->cost));
    s->isPurchased = true;
    s->choiced = true;
    GameLoader::FastSetupSkins();
    CheckSkin();
    // Both files at once: the skin is never paid for without being owned, nor owned unpaid.
    GameLoader::SavePurchase(skinArray, player);
    UpdateMyMoney();
    PlayOnce(buySkinClip);
}

void Shop_UI_Controller::SelectSkin() {
    SkinData* s = CenteredSkin();
    if (!s) return;
    DeselectAll();
    s->choiced = true;
    GameLoader::FastSetupSkins();
    CheckSkin();
    GameLoader::SaveSkinData(skinArray);
    PlayOnce(skinChoiceClip);
}

void Shop_UI_Controller::DeselectAll() {
    if (!currentSkinData) return;
    // Covers the shown list alone: the square and aircraft lists each keep a chosen skin of their
    // own.
    for (SkinData& skin : *currentSkinData) skin.choiced = false;
}

void Shop_UI_Controller::UpdateMyMoney() {
    std::shared_ptr<PlayerData> player = GameLoader::GetPlayerData();
    if (!player) return;
    if (TextLabel* label = money.get()) label->text = std::to_string(player->moneyCount);
}

void Shop_UI_Controller::PlayOnce(const ClipHandle& clip) {
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->PlayOneShot(clip);
}

void Shop_UI_Controller::ShowSquares() {
    SwitchTab(WindowType::SquareSkins);
}

void Shop_UI_Controller::ShowAirCrafts() {
    SwitchTab(WindowType::AirCraftSkins);
}

void Shop_UI_Controller::ShowWheelFortune() {
    SwitchTab(WindowType::WheelOfFortune);
}

void Shop_UI_Controller::SwitchTab(WindowType to) {
    if (currentWindowType == to) return;
    PlayOnce(shopClip);
    // An open offer belongs to the tab being left, whose list its skin index refers to.
    if (AnimationController* offer = skinForAdsAnimator.get(); offer && offer->GetBool("Show")) CloseSkinForAds();
    if (to == WindowType::WheelOfFortune) {
        if (AnimationController* hint = wheelOfFortuneAdAnimator.get(); hint && hint->GetBool("IsActive")) {
            hint->SetBool("IsActive", false);
            hint->SetTrigger("SetActive");
        }
    } else {
        // currentWindowType still names the tab being left, so it must not be set before this
        // test.
        if (currentWindowType == WindowType::WheelOfFortune)
            if (WheelOfFortune* wheel = wheelOfFortune.get()) wheel->Close();
        if (VideoLoaded() && !isShowSkinForAds) StartOfferSequence();
    }
    currentWindowType = to;
    // Destroys the old tiles first; InitSkins replaces the items list and would otherwise lose
    // track of them.
    ClearSkins();
    InitSkins(currentWindowType);
}

// ---- rewarded videos ------------------------------------------------------------------------

void Shop_UI_Controller::StartOfferSequence() {
    // Drops a wait already running, so repeated calls restart the delay instead of queuing several
    // offers.
    StopSequence(showTipsSequence);
    showTipsSequence = StartSequence(OfferSequence());
}

Sequence Shop_UI_Controller::OfferSequence() {
    co_await WaitSeconds(kOfferDelaySeconds);
    ShowRewardedVideoTips();
}

Sequence Shop_UI_Controller::CloseOfferLater() {
    co_await WaitSeconds(kOfferSeconds);
    CloseSkinForAds();
}

void Shop_UI_Controller::HandleRewardedAd() {
    // A video loaded before the subscriptions below has already had its event, so the offer is
    // started from here.
    if (VideoLoaded()) StartOfferSequence();
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::Instance();
    // Guards against subscribing twice, which would handle one reward two times.
    if (!isHandled) {
        rewardedSubscription_ = video.OnAdRewarded().Subscribe([this](const ads::Reward&) {
            HandleRewardBasedVideoRewarded();
        });
        loadedSubscription_ = video.OnAdLoaded().Subscribe([this](const ads::AdEventArgs&) {
            HandleRewardBasedVideoOnLoad();
        });
    }
    isHandled = true;
}

void Shop_UI_Controller::HandleRewardBasedVideoOnLoad() {
    ShowRewardedVideoTips();
}

void Shop_UI_Controller::ShowRewardedVideoTips() {
    const bool skinTab = currentWindowType != WindowType::WheelOfFortune;
    // The draw comes last in the condition because it overwrites skinForAdsIndex. While an offer
    // is up that index names the skin the video pays out, so it must not be drawn again.
    if (skinTab && !isShowSkinForAds && ChoiceRandomSkinForAds()) {
        isShowSkinForAds = true;
        if (AnimationController* offer = skinForAdsAnimator.get()) {
            offer->SetBool("Show", true);
            offer->SetTrigger("Hover");
        }
        StartSequence(CloseOfferLater());
    }
    if (skinTab)
        if (AnimationController* hint = wheelOfFortuneAdAnimator.get(); hint && !hint->GetBool("IsActive")) {
            hint->SetBool("IsActive", true);
            hint->SetTrigger("SetActive");
        }
    showTipsSequence = SequenceHandle{};
}

bool Shop_UI_Controller::ChoiceRandomSkinForAds() {
    // buildSkinData has one entry per tile, so equal sizes mean no skin is hidden; 6 skins with 4
    // tiles leave two to draw from.
    if (!currentSkinData || buildSkinData.size() == currentSkinData->size()) return false;
    std::vector<const SkinData*> hidden;
    for (const SkinData& skin : *currentSkinData)
        if (skin.forAds && !skin.isPurchased) hidden.push_back(&skin);
    if (hidden.empty()) return false;
    const SkinData& drawn = *hidden[static_cast<size_t>(Random::Range(0, static_cast<int>(hidden.size())))];
    skinForAdsIndex = drawn.id;
    if (Image* icon = skinForAdsIcone.get())
        icon->sprite = (*currentSkinData)[static_cast<size_t>(skinForAdsIndex)].icone.sprite();
    return true;
}

void Shop_UI_Controller::CloseSkinForAds() {
    if (AnimationController* offer = skinForAdsAnimator.get(); offer && offer->GetBool("Show")) {
        isShowSkinForAds = false;
        offer->SetBool("Show", false);
        offer->SetTrigger("Hover");
    }
    // Runs even when no offer was open. With a video still loaded this starts the next wait, so
    // offers keep returning, each with a new draw.
    if (VideoLoaded()) StartOfferSequence();
}

void Shop_UI_Controller::ShowAdsForSkin() {
    if (!VideoLoaded()) return;
    ReportShowAdsForSkin();
    // Set before the video starts: the reward handler ignores what the event carries and decides
    // by this value what to pay out.
    rewardedType = RewardedType::Skin;
    AdsLauncher::ShowRewardedVideo();
}

void Shop_UI_Controller::ShowAds() {
    if (!VideoLoaded()) {
        SetActive(noAdsLabel, true);
        return;
    }
    ReportShowAdsForWheelOfFortune();
    rewardedType = RewardedType::WheelOfFortune;
    AdsLauncher::ShowRewardedVideo();
}

void Shop_UI_Controller::CloseNoAdsLabel() {
    SetActive(noAdsLabel, false);
}

void Shop_UI_Controller::HandleRewardBasedVideoRewarded() {
    if (rewardedType == RewardedType::WheelOfFortune) {
        if (AnimationController* panel = wheelOfFortuneAnimator.get()) panel->SetTrigger("In");
        return;
    }
    if (rewardedType != RewardedType::Skin) return;
    // The store may hold a newer record than the one shown (a skin won on the wheel meanwhile).
    if (skinArray != GameLoader::skinArray) {
        ClearSkins();
        InitSkins(currentWindowType);
    }
    if (!currentSkinData) return;
    if (skinForAdsIndex < 0 || static_cast<size_t>(skinForAdsIndex) >= currentSkinData->size()) return;
    DeselectAll();
    SkinData& won = (*currentSkinData)[static_cast<size_t>(skinForAdsIndex)];
    // Set before the rebuild, so the skin now passes the for-ads filter, gets its tile and, being
    // chosen, becomes the centred one: 4 tiles become 5.
    won.isPurchased = true;
    won.choiced = true;
    ClearSkins();
    InitSkins(currentWindowType);
    GameLoader::FastSetupSkins();
    CheckSkin();
    GameLoader::SaveSkinData(skinArray);
    // Ends the offer's running close timer and a pending offer. It must come before
    // CloseSkinForAds, which may start a new wait that this call would cancel.
    StopAllSequences();
    CloseSkinForAds();
}

void Shop_UI_Controller::DeleteHandles() {
    // Needs the subscriptions to exist, hence the isHandled test in both callers. Clearing the
    // flag lets Menu unsubscribe first and OnDestroy then skip it.
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::Instance();
    video.OnAdRewarded().Unsubscribe(rewardedSubscription_);
    video.OnAdLoaded().Unsubscribe(loadedSubscription_);
    isHandled = false;
}

void Shop_UI_Controller::ReportShowAdsForSkin() {
    culture::SetCurrentCulture("ru-RU");
    const culture::DateTime now = culture::LocalNow();
    // The day is part of the parameter name, so shows are collected per day; the value carries the
    // skin and the time.
    analytics::CustomEvent("Skin For Ads", {{"Skin Index " + culture::FormatShortDate(now),
                                             "Index: " + culture::FormatInt(skinForAdsIndex) +
                                                 " TIME: " + culture::FormatDateTime(now)}});
}

void Shop_UI_Controller::ReportShowAdsForWheelOfFortune() {
    culture::SetCurrentCulture("ru-RU");
    const culture::DateTime now = culture::LocalNow();
    analytics::CustomEvent("Wheel Of Fortune Show", {{"Show Ads " + culture::FormatShortDate(now),
                                                      "+ TIME: " + culture::FormatDateTime(now)}});
}

void Shop_UI_Controller::Menu() {
    if (isHandled) DeleteHandles();
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    Engine::Current().LoadScene("Menu");
}

}  // namespace cadence
