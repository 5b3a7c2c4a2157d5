// The skin shop on its shipped scene: the strip and its snapping, buying and choosing, the
// skin-for-ads offer cycle and its reward, the wheel tab's video flow and the reports.
#include <gtest/gtest.h>

#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "data/shop/shop_ui_controller.h"
#include "data/shop/wheel_of_fortune.h"
#include "platform/anim/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/services/ads.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_label.h"
#include "tests/data/shop/shop_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::ShopTest;

// Square skins A (owned, chosen), B (for ads), C (100), and the pack's others hidden as for-ads
// skins: the strip shows A and C only.
void ThreeSquares(SkinArray& skins) {
    // Owned is cleared along with the for-ads mark, because a for-ads skin that is owned does get
    // a tile.
    for (size_t i = 3; i < skins.skins.size(); ++i) {
        skins.skins[i].forAds = true;
        skins.skins[i].isPurchased = false;
        skins.skins[i].choiced = false;
    }
    skins.skins[0].isPurchased = true;
    skins.skins[0].choiced = true;
    skins.skins[1].forAds = true;
    skins.skins[1].isPurchased = false;
    skins.skins[1].choiced = false;
    skins.skins[2].forAds = false;
    skins.skins[2].isPurchased = false;
    skins.skins[2].choiced = false;
    // A round price, so the purchase test can stand exactly on it and one below it.
    skins.skins[2].cost = 100;
}

TEST_F(ShopTest, AForAdsSkinGetsNoTileUntilOwnedAndTheStripStartsOnTheChosenSkin) {
    Prepare(100, "EN", ThreeSquares);
    OpenShop();
    Shop_UI_Controller& s = shop();
    ASSERT_EQ(s.itemsCount, 2);
    ASSERT_EQ(s.buildSkinData.size(), 2u);
    EXPECT_EQ(s.buildSkinData[0].id, 0);
    // Tile numbers and skin numbers differ: skin 1 has no tile, so tile 1 stands for skin 2. The
    // id leads from a tile back to its place in the skin list.
    EXPECT_EQ(s.buildSkinData[1].id, 2);
    EXPECT_EQ(s.index, 0);
    // The strip is placed on the chosen tile by the end of the first frame, with no easing to wait
    // for.
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.x, s.positions[0].x);
    // The first tile stands 50 left of the origin, the second one tile and a gap right of it.
    EXPECT_FLOAT_EQ(s.positions[0].x, 50);
    // Positions are those of the content, which moves left to bring a later tile to the centre, so
    // they fall as the tile number rises: a tile of 280 and a gap of 60 give -340.
    EXPECT_FLOAT_EQ(s.positions[1].x, -(280 + 60));
    // Of the three buttons one shows at a time, and a skin that is owned and chosen gets Selected.
    EXPECT_TRUE(Active("Selected"));
    EXPECT_FALSE(Active("Buy"));
    EXPECT_FALSE(Active("Select"));
}

TEST_F(ShopTest, TheStripCentresTheNearestTileAndATieGoesToTheLowerOne) {
    Prepare();
    OpenShop();
    Shop_UI_Controller& s = shop();
    ASSERT_GE(s.itemsCount, 3);
    const float p0 = s.positions[0].x, p1 = s.positions[1].x, p2 = s.positions[2].x;
    struct Case {
        const char* what;
        float x;
        int centred;
    } cases[] = {
        {"exactly between the first two", (p0 + p1) / 2, 0},
        {"just past the middle", (p0 + p1) / 2 - 0.01f, 1},
        {"exactly between the second and third", (p1 + p2) / 2, 1},
        {"on the third", p2, 2},
        {"beyond the first", p0 + 500, 0},
        {"beyond the last", s.positions.back().x - 900, s.itemsCount - 1},
    };
    for (const Case& c : cases) {
        s.content->SetAnchoredPosition({c.x, s.content->anchoredPosition.y});
        s.isUpdated = false;
        // Called directly and not through Frame, so the scroll view has no chance to move the
        // content before the index is read.
        s.FixedUpdate();
        EXPECT_EQ(s.index, c.centred) << c.what;
    }
}

// At high speed the shop leaves the content and the inertia to the scroll view; at low speed it
// turns inertia off and pulls the strip in itself. The cases place the threshold between 300 and
// 601.
TEST_F(ShopTest, AFlingAboveTheThresholdIsLeftToTheScrollViewThenTheStripEasesToTheNearestTile) {
    Prepare();
    OpenShop();
    Shop_UI_Controller& s = shop();
    ScrollView& view = *s.scrollRect;
    // Between tiles 1 and 2, nearer 2.
    const float start = s.positions[1].x * 0.3f + s.positions[2].x * 0.7f;
    struct Case {
        float velocity;
        bool inertiaAfter;
        bool eased;
    } cases[] = {{-900, true, false}, {-601, true, false}, {-300, false, true}, {0, false, true}};
    for (const Case& c : cases) {
        // Each case sets place, inertia and speed again, because the step before may have moved
        // the strip and switched inertia off.
        s.content->SetAnchoredPosition({start, 0});
        view.inertia = true;
        view.SetVelocity({c.velocity, 0});
        s.FixedUpdate();
        EXPECT_EQ(view.inertia, c.inertiaAfter) << c.velocity;
        // The nearest tile is tracked during a fling too, although the strip is not yet pulled
        // towards it.
        EXPECT_EQ(s.index, 2) << c.velocity;
        const float moved = s.content->anchoredPosition.x - start;
        if (c.eased) {
            // One step of 0.02 s covers 10.4 % of the way (smooth step of 0.2).
            EXPECT_NEAR(moved, (s.positions[2].x - start) * 0.104f, 0.01f) << c.velocity;
        } else {
            EXPECT_FLOAT_EQ(moved, 0) << c.velocity;
        }
    }
    // Released and slow: a second later the strip rests on tile 2.
    view.StopMovement();
    Run(1.5f);
    EXPECT_NEAR(s.content->anchoredPosition.x, s.positions[2].x, 1.0f);
}

TEST_F(ShopTest, DraggingTheStripByPointerSnapsToATileWhenReleased) {
    Prepare();
    OpenShop();
    Shop_UI_Controller& s = shop();
    h.PointerDown({640, 330});
    Frame();
    for (int i = 1; i <= 10; ++i) {
        // Pressing again at a new place without a release is a drag: ten steps of 25 pixels, 250
        // to the left in all.
        h.PointerDown({640.0f - 25.0f * static_cast<float>(i), 330});
        Frame();
        EXPECT_TRUE(s.isScrolling);
    }
    h.PointerUp();
    Frame();
    EXPECT_FALSE(s.isScrolling);
    // Long enough for the fling to run down and the easing to finish.
    Run(4);
    // How far the fling carries is left open; the strip must have left the first tile and rest on
    // whichever tile it names.
    EXPECT_GT(s.index, 0);
    EXPECT_NEAR(s.content->anchoredPosition.x, s.positions[static_cast<size_t>(s.index)].x, 1.0f);
}

// Covers the price itself, one below it and well above it: 100 - 100 = 0, 99 buys nothing and
// stays 99, and 250 - 100 = 150.
TEST_F(ShopTest, MoneyEqualToThePriceBuysTheSkinOneLessBuysNothing) {
    struct Case {
        int money;
        bool bought;
        int left;
    } cases[] = {{100, true, 0}, {99, false, 99}, {250, true, 150}};
    for (const Case& c : cases) {
        // Each case is a new launch, and Prepare then overwrites the saved records, so the
        // purchase of one case does not reach the next.
        Relaunch();
        Prepare(c.money, "EN", ThreeSquares);
        OpenShop();
        Shop_UI_Controller& s = shop();
        s.ScrollRight();
        ASSERT_EQ(s.index, 1);
        EXPECT_TRUE(Active("Buy")) << c.money;
        EXPECT_EQ(s.price->text, "100");
        s.BuySkin();
        EXPECT_EQ(GameLoader::playerData->moneyCount, c.left) << c.money;
        // The money is checked in memory and again on disk, since a purchase must change both.
        EXPECT_EQ(SavedPlayer()->moneyCount, c.left) << c.money;
        // Skin 2 and not 1, because the second tile stands for the third skin here.
        EXPECT_EQ(SavedSkins()->skins[2].isPurchased, c.bought) << c.money;
        EXPECT_EQ(Active("Buy"), !c.bought) << c.money;
        EXPECT_EQ(Active("Selected"), c.bought) << c.money;
        EXPECT_EQ(s.money->text, std::to_string(c.left));
    }
}

TEST_F(ShopTest, BuyingDeselectsTheOldSkinOfItsListOnlyAndRewritesBothFiles) {
    Prepare(5000);
    OpenShop();
    Shop_UI_Controller& s = shop();
    // The raw text is kept to show below that one purchase rewrites both the skin file and the
    // money file.
    const std::string skinsBefore = Slurp("skinpack.json");
    const std::string playerBefore = Slurp("pd.json");
    s.ScrollRight();  // square skin 1, 500
    s.BuySkin();
    auto saved = SavedSkins();
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->skins[0].choiced);
    // The old skin loses its choice but stays owned, which is why it can be chosen again below
    // without buying.
    EXPECT_TRUE(saved->skins[0].isPurchased);
    EXPECT_TRUE(saved->skins[1].choiced);
    EXPECT_TRUE(saved->skins[1].isPurchased);
    EXPECT_TRUE(saved->airCraftSkins[0].choiced) << "the aircraft list is not touched";
    EXPECT_NE(Slurp("skinpack.json"), skinsBefore);
    EXPECT_NE(Slurp("pd.json"), playerBefore);
    EXPECT_EQ(SavedPlayer()->moneyCount, 4500);
    ASSERT_NE(CharacterAppearance::squareSprite, nullptr);
    EXPECT_EQ(CharacterAppearance::squareSprite->name, "skins/square-1");
    // The material must take on the new sprite's texture too, or whatever is drawn with it would
    // keep the old skin.
    EXPECT_EQ(CharacterAppearance::skinMaterial->mainTexture(), CharacterAppearance::squareSprite->texture);

    // Choosing the first one again: select, not buy; the other list still untouched.
    s.ScrollLeft();
    // Owned but not chosen, so the button offers Select and not Buy.
    EXPECT_TRUE(Active("Select"));
    s.SelectSkin();
    EXPECT_TRUE(SavedSkins()->skins[0].choiced);
    EXPECT_FALSE(SavedSkins()->skins[1].choiced);
    EXPECT_EQ(CharacterAppearance::squareSprite->name, "skins/square-0");
}

// Each list keeps a choice of its own, so buying an aircraft must leave the chosen square as it
// was, both in the file and in the sprite worn.
TEST_F(ShopTest, TheAircraftTabBuysAircraftAndLeavesTheSquaresAlone) {
    Prepare(5000);
    OpenShop();
    Shop_UI_Controller& s = shop();
    s.ShowAirCrafts();
    Frame();
    EXPECT_EQ(s.currentWindowType, WindowType::AirCraftSkins);
    // The addresses are compared: the shop works on the loaded list itself, not on a copy, so a
    // purchase shows up in GameLoader at once.
    EXPECT_EQ(s.currentSkinData, &GameLoader::skinArray->airCraftSkins);
    // Tiles: every aircraft but the two for ads.
    EXPECT_EQ(s.itemsCount, static_cast<int>(GameLoader::skinArray->airCraftSkins.size()) - 2);
    s.ScrollRight();
    s.BuySkin();
    EXPECT_TRUE(SavedSkins()->airCraftSkins[1].choiced);
    EXPECT_TRUE(SavedSkins()->skins[0].choiced);
    EXPECT_EQ(CharacterAppearance::aircraftSprite->name, "skins/aircraft-1");
    EXPECT_EQ(CharacterAppearance::squareSprite->name, "skins/square-0");
}

// Follows the offer along one time line: down at 2.8 s, up at 3.2 s, still up at 12.8 s, down at
// 13.2 s and up again at 16.4 s. That fits 3 seconds of waiting and 10 of showing, with 0.2 s to
// spare around the first changes.
TEST_F(ShopTest, WhileVideosLoadTheSkinOfferComesUpForTenSecondsEveryThirteen) {
    Prepare();
    ASSERT_TRUE(VideoReady());
    OpenShop();
    Shop_UI_Controller& s = shop();
    AnimationController& offer = *s.skinForAdsAnimator;
    Run(2.8f);
    EXPECT_FALSE(s.isShowSkinForAds);
    Run(0.4f);
    ASSERT_TRUE(s.isShowSkinForAds);
    EXPECT_TRUE(offer.GetBool("Show"));
    // skinForAdsIndex counts in the full skin list and not in tiles, since the offered skin has no
    // tile yet.
    const SkinData& offered = GameLoader::skinArray->skins[static_cast<size_t>(s.skinForAdsIndex)];
    EXPECT_TRUE(offered.forAds);
    EXPECT_EQ(s.skinForAdsIcone->sprite, offered.icone.sprite());
    EXPECT_TRUE(s.wheelOfFortuneAdAnimator->GetBool("IsActive")) << "the wheel hint comes with it";
    Run(9.6f);
    EXPECT_TRUE(s.isShowSkinForAds);
    Run(0.4f);
    EXPECT_FALSE(s.isShowSkinForAds);
    EXPECT_FALSE(offer.GetBool("Show"));
    Run(3.2f);
    EXPECT_TRUE(s.isShowSkinForAds) << "up again 3 s after it went down";
}

// With no skin left to give away the offer stays down, but the hint for the wheel, which also runs
// on videos, must still come.
TEST_F(ShopTest, WithEveryForAdsSkinOwnedOnlyTheWheelHintComes) {
    Prepare(100, "EN", [](SkinArray& skins) {
        for (SkinData& skin : skins.skins)
            if (skin.forAds) skin.isPurchased = true;
    });
    ASSERT_TRUE(VideoReady());
    OpenShop();
    Shop_UI_Controller& s = shop();
    // Once owned, the for-ads skins get tiles as well, so the strip is as long as the list.
    EXPECT_EQ(s.itemsCount, static_cast<int>(GameLoader::skinArray->skins.size()));
    Run(3.5f);
    EXPECT_FALSE(s.isShowSkinForAds);
    EXPECT_FALSE(s.skinForAdsAnimator->GetBool("Show"));
    EXPECT_TRUE(s.wheelOfFortuneAdAnimator->GetBool("IsActive"));
}

TEST_F(ShopTest, WithoutVideosNoOfferComesAndTheWheelTabSaysSo) {
    ads::NetworkSettings never;
    never.fill = ads::FillMode::Never;
    // Changes the network in the running process, before anything has asked for a video.
    ads::ConfigureNetwork(never);
    Prepare();
    OpenShop();
    Shop_UI_Controller& s = shop();
    // Past the 3 seconds after which an offer would come up if a video were ready.
    Run(4);
    EXPECT_FALSE(s.isShowSkinForAds);
    EXPECT_FALSE(s.wheelOfFortuneAdAnimator->GetBool("IsActive"));
    s.ShowAdsForSkin();
    // With no video ready the call must do nothing, not open an empty panel.
    EXPECT_FALSE(ads::IsPanelShown());
    s.ShowWheelFortune();
    Frame();
    // Opening the tab does not bring up the message; asking for a video does.
    EXPECT_FALSE(Active("No video"));
    s.ShowAds();
    Frame();
    EXPECT_TRUE(Active("No video"));
    EXPECT_FALSE(ads::IsPanelShown());
    // A show is reported when a video really starts, so a failed request leaves no event.
    EXPECT_TRUE(EventsNamed("Wheel Of Fortune Show").empty());
    s.CloseNoAdsLabel();
    EXPECT_FALSE(Active("No video"));
}

TEST_F(ShopTest, WatchingTheOfferVideoGivesTheOfferedSkinWithItsTileCentredAndChosen) {
    Prepare();
    ASSERT_TRUE(VideoReady());
    OpenShop();
    Shop_UI_Controller& s = shop();
    const int tilesBefore = s.itemsCount;
    Run(3.2f);
    ASSERT_TRUE(s.isShowSkinForAds);
    // Copied before the video runs, because the shop goes on choosing skins to offer and this
    // number may change.
    const int won = s.skinForAdsIndex;
    s.ShowAdsForSkin();
    EXPECT_EQ(s.rewardedType, RewardedType::Skin);
    ASSERT_EQ(EventsNamed("Skin For Ads").size(), 1u);
    const auto parameter = EventsNamed("Skin For Ads")[0].parameters.at(0);
    // rfind from position 0 tests for a prefix; what follows it is left unchecked.
    EXPECT_EQ(parameter.first.rfind("Skin Index ", 0), 0u);
    EXPECT_EQ(std::get<std::string>(parameter.second).rfind("Index: " + std::to_string(won) + " TIME: ", 0), 0u);
    WatchVideo();

    // The skin is owned now, so the strip is rebuilt with one more tile.
    EXPECT_EQ(s.itemsCount, tilesBefore + 1);
    // The index is a tile number, so it goes through buildSkinData to be compared with the number
    // of the skin won.
    EXPECT_EQ(s.buildSkinData[static_cast<size_t>(s.index)].id, won) << "the new tile is centred";
    EXPECT_TRUE(Active("Selected"));
    EXPECT_FALSE(s.isShowSkinForAds);
    auto saved = SavedSkins();
    EXPECT_TRUE(saved->skins[static_cast<size_t>(won)].isPurchased);
    EXPECT_TRUE(saved->skins[static_cast<size_t>(won)].choiced);
    // A skin that is won is also worn, and it takes the choice from the first one just as a bought
    // skin does.
    EXPECT_FALSE(saved->skins[0].choiced);
    EXPECT_EQ(CharacterAppearance::squareSprite, GameLoader::skinArray->skins[static_cast<size_t>(won)].icone.sprite());
}

TEST_F(ShopTest, AVideoClosedEarlyPaysNothing) {
    Prepare();
    ASSERT_TRUE(VideoReady());
    OpenShop();
    Shop_UI_Controller& s = shop();
    Run(3.2f);
    ASSERT_TRUE(s.isShowSkinForAds);
    s.ShowAdsForSkin();
    ASSERT_TRUE(ads::IsPanelShown());
    // One second of the five has passed, so closing the panel now must not count as watching.
    adClock += 1;  // before its countdown ran out
    Frame();
    ads::ClosePanel();
    Frame();
    // Held in a variable for the loop: before C++23 a temporary pointer in the loop's header would
    // free the records before the first pass.
    const auto saved = SavedSkins();
    // Goes through the whole list, so a reward given to a skin other than the offered one would be
    // caught too.
    for (const SkinData& skin : saved->skins) {
        if (skin.forAds) {
            EXPECT_FALSE(skin.isPurchased);
        }
    }
}

TEST_F(ShopTest, TheWheelTabBringsTheWheelInForAWatchedVideo) {
    Prepare();
    ASSERT_TRUE(VideoReady());
    OpenShop();
    Shop_UI_Controller& s = shop();
    s.ShowWheelFortune();
    Frame();
    EXPECT_FALSE(Active("Skins"));
    EXPECT_TRUE(Active("Wheel of fortune"));
    EXPECT_EQ(s.wheelOfFortuneIcone->color, s.activeButtonColor);
    EXPECT_EQ(s.squareIcon->color, s.inactiveButtonColor);
    // The tab opens with the wheel out of sight; a video that is watched to the end brings it in.
    EXPECT_EQ(s.wheelOfFortuneAnimator->currentState(), "Away");
    s.ShowAds();
    // Both kinds of video share one reward callback, so the type noted here decides what the
    // payment gives.
    EXPECT_EQ(s.rewardedType, RewardedType::WheelOfFortune);
    ASSERT_EQ(EventsNamed("Wheel Of Fortune Show").size(), 1u);
    const auto parameter = EventsNamed("Wheel Of Fortune Show")[0].parameters.at(0);
    EXPECT_EQ(parameter.first.rfind("Show Ads ", 0), 0u);
    EXPECT_EQ(std::get<std::string>(parameter.second).rfind("+ TIME: ", 0), 0u);
    WatchVideo();
    // Gives the animation time to reach its end state before the name is checked.
    Run(0.6f);
    EXPECT_EQ(s.wheelOfFortuneAnimator->currentState(), "Up");
    EXPECT_TRUE(Active("Spin"));
    EXPECT_GT(wheel().wheel->transform().childCount(), 0) << "laid out when it came in";
}

TEST_F(ShopTest, LeavingForTheMenuDropsTheVideoSubscriptions) {
    Prepare();
    OpenShop();
    Shop_UI_Controller& s = shop();
    EXPECT_TRUE(s.isHandled);
    // The numbers are compared before and after, so other subscribers to the same events do not
    // matter.
    const size_t rewarded = ads::RewardBasedVideoAd::Instance().OnAdRewarded().SubscriberCount();
    const size_t loaded = ads::RewardBasedVideoAd::Instance().OnAdLoaded().SubscriberCount();
    s.Menu();
    EXPECT_FALSE(s.isHandled);
    EXPECT_EQ(ads::RewardBasedVideoAd::Instance().OnAdRewarded().SubscriberCount(), rewarded - 1);
    EXPECT_EQ(ads::RewardBasedVideoAd::Instance().OnAdLoaded().SubscriberCount(), loaded - 1);
    // Menu asks for the load, and no frame has run since, so the shop still exists and its fields
    // can be read here.
    EXPECT_TRUE(h.engine().sceneLoadPending());
}

// The German title is the same as the English one, so it is the Select label that tells these two
// apart.
TEST_F(ShopTest, TheScreenSpeaksTheSavedLanguage) {
    struct Case {
        const char* language;
        const char* title;
        const char* select;
    } cases[] = {{"EN", "Shop", "Select"}, {"RU", "Магазин", "Выбрать"}, {"DE", "Shop", "Wählen"}};
    for (const Case& c : cases) {
        Relaunch();
        Prepare(100, c.language);
        OpenShop();
        EXPECT_EQ(Find("Title")->GetComponent<TextLabel>()->text, c.title) << c.language;
        // Goes down from the Select object, because a search for Label over the whole scene would
        // stop at the first object of that name.
        EXPECT_EQ(Find("Select")->transform().Find("Label")->gameObject().GetComponent<TextLabel>()->text, c.select)
            << c.language;
    }
}

}  // namespace
}  // namespace cadence
