// The level selection's rules over pages made here: which levels open, what is saved, what the
// tiles show, the bonus page's arrow, and the unlock for a rewarded video with its report.
#include <gtest/gtest.h>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "data/shop/prize.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/assets.h"
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/services/culture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "tests/data/level_select/level_select_fixture.h"

namespace cadence {
namespace {

using testing::LevelSelectTest;

class LevelRules : public LevelSelectTest {};

// A missing label gives a readable text that matches no expected value, so the check fails instead
// of dereferencing null.
std::string Text(const Ref<TextLabel>& label) { return label ? label->text : "(no label)"; }
// A missing object counts as inactive, so a false result does not tell a hidden object from an
// absent one.
bool Active(const Ref<SceneObject>& object) { return object && object->activeSelf(); }

// A tile is open if its record already says so, if it is first on the page and has no
// previousLevel, or if the level before it is complete. A previousLevel takes the place of the
// tile before; when it has no record, the level's own isOpenLevel decides. For example, with A
// saved as complete, B opens, while C stays locked because B is open but not complete.
TEST_F(LevelRules, EachShownLevelIsDecidedOpenOrLockedAndSaved) {
    // Levels A (open in its record), B and C; P stands on another page before D and E.
    struct Case {
        const char* name;
        // A record's arguments are its name, attempts, completion, progress and open flag, in that
        // order.
        std::vector<LevelData> before;  // save files already there
        std::vector<const char*> page;  // the page's levels, in tile order
        std::vector<bool> open;         // decided and saved, per tile
        std::string firstMoney;         // the first tile's reward
    } cases[] = {
        {"a new installation", {}, {"A", "B", "C"}, {true, false, false}, "+100"},
        {"after the first level is completed",
         {LevelData("A", 4, true, 1, true)}, {"A", "B", "C"}, {true, true, false}, "+10"},
        {"first level without previousLevel, closed in its record", {}, {"B", "C"}, {true, false}, ""},
        {"previousLevel never played: its own record says closed", {}, {"D"}, {false}, ""},
        {"previousLevel never played: its own record says open", {}, {"E"}, {true}, "+100"},
        {"previousLevel played, not complete", {LevelData("P", 3, false, 0.5f, true)}, {"D"}, {false}, ""},
        {"previousLevel complete", {LevelData("P", 3, true, 1, true)}, {"D"}, {true}, "+100"},
        {"a level unlocked by a video stays open though the one before is not complete",
         {LevelData("A", 2, false, 0.3f, true), LevelData("B", 0, false, 0, true)},
         {"A", "B", "C"}, {true, true, false}, "+100"},
        {"an open level stays open though its predecessor's record was lost",
         {LevelData("C", 0, false, 0, true)}, {"A", "B", "C"}, {true, false, true}, "+100"},
    };
    // P is on no page here, so its record comes only from a case's `before` list. That is what
    // separates "never played" from "not complete".
    auto p = Level("P");
    std::map<std::string, std::shared_ptr<LevelDataItem>> items = {
        {"A", Level("A", true)}, {"B", Level("B")}, {"C", Level("C")},
        {"D", Level("D", false, p)}, {"E", Level("E", true, p)}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level objects are shared by all cases, but the saves are not: each case starts from
        // an empty store and then writes its own records.
        ClearSaves();
        for (const LevelData& record : c.before) GameLoader::SaveLevelData(record);
        std::vector<std::shared_ptr<LevelDataItem>> levels;
        for (const char* name : c.page) levels.push_back(items.at(name));
        Level_UI_Controller* screen = BuildScreen({Page(levels)});

        const auto tiles = Tiles();
        // The counts are asserted before the loop because it indexes both lists by the page's
        // position.
        ASSERT_EQ(tiles.size(), c.page.size());
        ASSERT_EQ(screen->currentLevels.size(), c.page.size());
        for (size_t i = 0; i < c.page.size(); ++i) {
            SCOPED_TRACE(c.page[i]);
            auto saved = Saved(c.page[i]);
            ASSERT_TRUE(saved) << "every shown level has a save file";
            EXPECT_EQ(saved->isOpenLevel, c.open[i]);
            // The record in memory and the one read back from the file must agree, so a decision
            // that was made but not saved fails here.
            EXPECT_EQ(*saved, *screen->currentLevels[i]);
            EXPECT_EQ(Active(tiles[i]->unLockObjects), c.open[i]);
            EXPECT_EQ(Active(tiles[i]->lockObjects), !c.open[i]);
            EXPECT_EQ(tiles[i]->tileButton->interactable, c.open[i]);
        }
        // An empty text means that the case does not check the reward.
        if (!c.firstMoney.empty()) {
            EXPECT_EQ(Text(tiles[0]->moneyForPassing), c.firstMoney);
        }
        // What was there is kept: attempts and progress are not touched by showing the page.
        for (const LevelData& record : c.before) {
            if (auto saved = Saved(record.levelName)) {
                EXPECT_EQ(saved->attempts, record.attempts);
                EXPECT_EQ(saved->progress, record.progress);
            }
        }
        // The store's cached record is the page's last level, as a level's return expects.
        ASSERT_TRUE(GameLoader::currentLevelData);
        EXPECT_EQ(GameLoader::currentLevelData->levelName, c.page.back());
        // Controller and container are separate objects, so both are destroyed before the next
        // case builds its own pair.
        Engine::Current().DestroyImmediate(&screen->gameObject());
        Engine::Current().DestroyImmediate(container);
    }
}

TEST_F(LevelRules, TilesShowNameRewardBestPercentAndCompletion) {
    GameLoader::SaveLevelData(LevelData("A", 7, true, 1, true));
    GameLoader::SaveLevelData(LevelData("B", 3, false, 0.456f, true));
    // The four tiles cover four states: A is complete, B is open and partly played, C is locked
    // because B is not complete, and "Soon" has no scene builder.
    BuildScreen({Page({Level("A", true), Level("B"), Level("C"), Level("Soon", false, nullptr, false)})});
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 4u);

    EXPECT_EQ(Text(tiles[0]->levelName), "A");
    EXPECT_EQ(Text(tiles[0]->moneyForPassing), "+10");
    EXPECT_EQ(Text(tiles[0]->progressText), "100%");
    EXPECT_TRUE(Active(tiles[0]->completedMark));

    EXPECT_EQ(Text(tiles[1]->moneyForPassing), "+100");
    // Progress 0.456 is cut to 45; rounding to the nearest percent would show 46.
    EXPECT_EQ(Text(tiles[1]->progressText), "45%");
    EXPECT_FALSE(Active(tiles[1]->completedMark));

    // Locked, and no video loaded: no unlock offer, only how it opens.
    EXPECT_TRUE(Active(tiles[2]->lockObjects));
    EXPECT_FALSE(Active(tiles[2]->unlockButton));
    EXPECT_TRUE(Active(tiles[2]->lockHint));
    EXPECT_FALSE(Active(tiles[2]->comingSoonObjects));

    // Listed before its scene exists: drawn locked, says so, offers nothing, takes no click.
    EXPECT_FALSE(tiles[3]->isPlayable());
    EXPECT_TRUE(Active(tiles[3]->lockObjects));
    EXPECT_TRUE(Active(tiles[3]->comingSoonObjects));
    EXPECT_FALSE(Active(tiles[3]->unlockButton));
    EXPECT_FALSE(Active(tiles[3]->lockHint));
    EXPECT_FALSE(tiles[3]->tileButton->interactable);
    EXPECT_EQ(Text(tiles[3]->levelName), "Soon");
}

TEST_F(LevelRules, PercentIsTheLargestWholePercentNotAboveTheProgress) {
    // 0.999 must stay at 99%, so that 100% is kept for a full run. 0.29f is stored slightly below
    // 0.29, so cutting its exact hundredfold would give 28, yet 29% is expected.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0%"}, {0.456f, "45%"}, {0.29f, "29%"}, {0.5f, "50%"}, {0.999f, "99%"}, {1.0f, "100%"}};
    for (const auto& [progress, text] : cases) EXPECT_EQ(LevelItem::PercentText(progress), text) << progress;
}

TEST_F(LevelRules, TheInfoPanelTakesTheTilesRecordAndPlayLoadsItsScene) {
    GameLoader::SaveLevelData(LevelData("A", 5, false, 0.456f, true));
    Level_UI_Controller* screen = BuildScreen({Page({Level("A", true), Level("B")})});
    auto* name = Engine::Current().CreateObject("Name")->AddComponent<TextLabel>();
    auto* percent = Engine::Current().CreateObject("Percent")->AddComponent<TextLabel>();
    auto* slider = Engine::Current().CreateObject("Slider")->AddComponent<Slider>();
    SceneObject* panel = Engine::Current().CreateObject("Info");
    // The panel starts hidden, so finding it active later proves that the press opened it.
    panel->SetActive(false);
    // The page was already shown when BuildScreen returned. The panel's parts can still be
    // attached now because they are first needed when a tile is pressed.
    screen->levelInfoName = name;
    screen->progressText = percent;
    screen->progerssSlider = slider;
    screen->levelInfo = panel;

    Tiles()[0]->tileButton->Press();
    EXPECT_TRUE(panel->activeSelf()) << "no animator: the panel shows at once";
    ASSERT_TRUE(screen->currentLevelData);
    EXPECT_EQ(screen->currentLevelData->levelName, "A");
    EXPECT_EQ(name->text, "A");
    EXPECT_EQ(percent->text, "45%");
    // The slider gets the unrounded progress, while the label beside it shows the whole percent.
    EXPECT_FLOAT_EQ(slider->value, 0.456f);

    screen->CloseLevelInfo();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(screen->currentLevelData);

    // Closing the panel dropped the chosen level, so the tile is pressed again to give Play a
    // level to load.
    Tiles()[0]->tileButton->Press();
    screen->Play();
    Frame();
    EXPECT_EQ(sceneLoads, std::vector<std::string>{"A"});
}

TEST_F(LevelRules, TheCachedLevelChoosesThePageAndAnUnknownOneFallsBackToTheFirst) {
    auto first = Page({Level("A", true), Level("B")});
    auto second = Page({Level("C", true), Level("D")});
    Link(first, second);
    // The cached record is set before the screen is built, because the page is chosen during
    // creation. D is the second tile of its page, so the search has to look past each page's first
    // level.
    GameLoader::currentLevelData = std::make_shared<LevelData>("D", 1, false, 0.2f, true);
    Level_UI_Controller* screen = BuildScreen({first, second});
    EXPECT_EQ(screen->indexOfLevel, 1);
    EXPECT_EQ(Text(Tiles()[0]->levelName), "C");
    Engine::Current().DestroyImmediate(&screen->gameObject());
    Engine::Current().DestroyImmediate(container);

    // No page lists this name, so the search finds nothing and index 0 is used.
    GameLoader::currentLevelData = std::make_shared<LevelData>("Editor level", 1, false, 0.2f, true);
    screen = BuildScreen({first, second});
    EXPECT_EQ(screen->indexOfLevel, 0);
    EXPECT_EQ(Tiles().size(), 2u) << "never an empty screen";
}

// The arrows of a screen built with the shipped arrow animation.
class Arrows : public LevelSelectTest {
  protected:
    struct Arrow {
        Image* image = nullptr;
        AnimationController* animator = nullptr;
    };
    // Gives the arrow the parts that the checks and the shipped animation work on: an image that
    // takes the pointer, a button drawn by it, a canvas group and the animator.
    Arrow MakeArrow(const std::string& name) {
        SceneObject* o = Engine::Current().CreateObject(name);
        Arrow a;
        a.image = o->AddComponent<Image>();
        o->AddComponent<Button>()->targetGraphic = a.image;
        o->AddComponent<CanvasGroup>();
        a.animator = o->AddComponent<AnimationController>();
        a.animator->controller = Assets::Load<AnimationStateMachine>("anim/page-arrow");
        return a;
    }
    Level_UI_Controller* Open(std::vector<std::shared_ptr<const MusicLevel>> pages) {
        left = MakeArrow("Left");
        right = MakeArrow("Right");
        Level_UI_Controller* screen = BuildScreen(std::move(pages));
        // The arrows are attached after creation but before the first frame. Start runs in that
        // frame and applies them, so attaching them later would miss it.
        screen->leftArrow = left.image;
        screen->rightArrow = right.image;
        screen->leftArrowAnimator = left.animator;
        screen->rightArrowAnimator = right.animator;
        // Twenty frames of 1/30 second give the animation about 0.67 seconds to settle before its
        // state is read.
        for (int i = 0; i < 20; ++i) Frame();  // Start applies the arrows; their fades run
        return screen;
    }
    // An arrow responds only if its image takes the pointer and its button is interactable; either
    // one switched off is enough for false.
    static bool Responds(const Arrow& a) {
        return a.image->raycastTarget && a.image->GetComponent<Button>()->interactable;
    }
    Arrow left, right;
};

TEST_F(Arrows, TheBonusArrowShowsOnlyOnceTheWheelsPrizeHasOpenedThePage) {
    auto main = Page({Level("A", true), Level("B")});
    auto bonus = Page({Level("X", true), Level("Y")}, true);
    Link(main, bonus);
    Level_UI_Controller* screen = Open({main, bonus});
    // The bonus page is linked on the right, but its levels have no save files yet, so the arrow
    // stays hidden. The left arrow is off because the first page has no left neighbour.
    EXPECT_EQ(right.animator->currentState(), "Hidden");
    EXPECT_FALSE(Responds(right));
    EXPECT_FALSE(Responds(left));
    // Calling the method directly goes round the disabled button, so this checks that paging
    // itself refuses a hidden page.
    screen->GoToRightMusicLevel();
    EXPECT_EQ(screen->indexOfLevel, 0) << "a hidden arrow pages nowhere";

    // The wheel of fortune pays the bonus page: its levels get fresh save files.
    BonusLevelPrize prize;
    prize.bonusLevels = bonus;
    // The prize is valid only while the bonus page is still unopened; once GetPrize has written
    // the save files it cannot be won again.
    ASSERT_TRUE(prize.IsValidPrize());
    prize.GetPrize();
    ASSERT_TRUE(Saved("X"));
    EXPECT_FALSE(prize.IsValidPrize());

    // Showing the first page again makes the controller decide its arrows anew, now that the bonus
    // levels have save files.
    screen->ShowLevels(0);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(right.animator->currentState(), "Shown");
    EXPECT_TRUE(Responds(right));

    screen->GoToRightMusicLevel();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(screen->indexOfLevel, 1);
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(Text(tiles[0]->levelName), "X");
    // The usual rule applies on the bonus page too: X is first and open, while Y waits for X to be
    // completed.
    EXPECT_TRUE(Active(tiles[0]->unLockObjects));
    EXPECT_TRUE(Active(tiles[1]->lockObjects));
    EXPECT_EQ(left.animator->currentState(), "Shown") << "back from the bonus page";
    EXPECT_EQ(right.animator->currentState(), "Hidden");
    EXPECT_FALSE(Responds(right));
}

// A bonus page is recognised as opened by its levels' save files, so one without levels can never
// qualify.
TEST_F(Arrows, AnEmptyBonusPageNeverShowsItsArrow) {
    auto main = Page({Level("A", true)});
    auto bonus = Page({}, true);
    Link(main, bonus);
    Open({main, bonus});
    EXPECT_EQ(right.animator->currentState(), "Hidden");
    EXPECT_FALSE(Level_UI_Controller::IsArrowShown(bonus));
    EXPECT_TRUE(Level_UI_Controller::IsArrowShown(main)) << "an ordinary page always";
    // A page without a neighbour passes null here, which must mean no arrow.
    EXPECT_FALSE(Level_UI_Controller::IsArrowShown(nullptr));
}

// ---- the unlock for a rewarded video ------------------------------------------------------------

class VideoUnlock : public LevelSelectTest {
  protected:
    // The screen as a scene of its own, so that the unlock can load it again.
    void OpenScene() {
        // The builder runs at every load of "Levels" and stores the newest controller in `screen`,
        // so after a reload the tests look at the new screen and not the destroyed one.
        Engine::Current().RegisterSceneBuilder("Levels", [this](const std::string&, std::string&) {
            screen = BuildScreen({page});
            return true;
        });
        std::string error;
        ASSERT_TRUE(Engine::Current().LoadSceneNow("Levels", error)) << error;
        Frame();
    }
    // Index 1 is B, locked at first because A is not complete. The tile is looked up at each call,
    // since a reload replaces the tile objects.
    LevelItem* LockedTile() { return Tiles().at(1); }
    Button* UnlockButton() { return LockedTile()->unlockButton->GetComponent<Button>(); }

    // Members are initialised after the base constructor, so the fixture is already installed when
    // Level registers the scene builders for A, B and C.
    std::shared_ptr<MusicLevel> page = Page({Level("A", true), Level("B"), Level("C")});
    Level_UI_Controller* screen = nullptr;
};

TEST_F(VideoUnlock, AWatchedVideoOpensTheLevelForGoodAndReportsIt) {
    // The video is loaded before the screen opens, so the locked tiles can offer it from the
    // start.
    AdsWithVideo();
    OpenScene();
    ASSERT_TRUE(Active(LockedTile()->unlockButton)) << "a video is loaded: the offer shows";
    // Earlier events are dropped so that the count of one below belongs to this press alone.
    events.clear();
    UnlockButton()->Press();
    ASSERT_TRUE(ads::IsPanelShown());
    EXPECT_TRUE(screen->rewardedSubscribed());

    auto reports = EventsNamed("Unlock Level For Ads");
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].parameters.size(), 1u);
    // rfind with position 0 tests for a prefix. The rest of the text is the current date, which a
    // test cannot fix here.
    EXPECT_EQ(reports[0].parameters[0].first.rfind("Level Name ", 0), 0u);
    EXPECT_EQ(std::get<std::string>(reports[0].parameters[0].second).rfind("Name: B TIME: ", 0), 0u);
    EXPECT_EQ(culture::CurrentCulture(), culture::Culture::Russian);

    // The clock goes from 1000 to 1004, past the countdown of 3 seconds, so the video has paid by
    // the next frame.
    adClock += rewardedCountdown + 1;
    Frame();  // the reward: B is saved open and the screen loads again
    Frame();
    ASSERT_TRUE(Saved("B"));
    EXPECT_TRUE(Saved("B")->isOpenLevel);
    EXPECT_FALSE(Saved("A")->isComplete) << "open although A is not complete";
    EXPECT_TRUE(Active(Tiles().at(1)->unLockObjects)) << "the screen was built again";
    // `screen` is now the rebuilt controller, which has shown no video and so waits for no reward.
    EXPECT_FALSE(screen->rewardedSubscribed());
    // Only the chosen level opens. C still needs B to be complete, and the video made B open, not
    // complete.
    EXPECT_FALSE(Saved("C")->isOpenLevel);
}

TEST_F(VideoUnlock, AClosedVideoChangesNothingAndNoSubscriptionOutlivesTheScreen) {
    AdsWithVideo();
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::Instance();
    // The counts are taken before the screen exists, so the checks below measure only what the
    // screen adds and removes, whoever else listens.
    const size_t rewardedBefore = video.OnAdRewarded().SubscriberCount();
    const size_t loadedBefore = video.OnAdLoaded().SubscriberCount();
    OpenScene();
    // A locked tile listens for a loaded video so that it can show its offer; B and C are locked
    // and A is not, which makes two.
    EXPECT_EQ(video.OnAdLoaded().SubscriberCount(), loadedBefore + 2) << "the two locked tiles";

    UnlockButton()->Press();
    ASSERT_TRUE(ads::ClosePanel()) << "closed before it pays";
    Frame();
    EXPECT_FALSE(Saved("B")->isOpenLevel);
    EXPECT_TRUE(screen->rewardedSubscribed()) << "waiting for a reward that may still come";
    EXPECT_EQ(video.OnAdRewarded().SubscriberCount(), rewardedBefore + 1);

    // Leaving by the back control (the tiles go first), then by any other scene load.
    screen->LoadLevel("A");
    // The frame lets the scene change finish; the subscriptions must be gone once the old screen
    // is destroyed.
    Frame();
    EXPECT_EQ(video.OnAdRewarded().SubscriberCount(), rewardedBefore);
    EXPECT_EQ(video.OnAdLoaded().SubscriberCount(), loadedBefore);

    OpenScene();
    UnlockButton()->Press();
    ads::ClosePanel();
    // This load goes straight to the engine and not through the controller, so the subscription
    // has to end with the screen's destruction and not only in LoadLevel.
    Engine::Current().LoadScene("A");
    Frame();
    EXPECT_EQ(video.OnAdRewarded().SubscriberCount(), rewardedBefore);
    EXPECT_EQ(video.OnAdLoaded().SubscriberCount(), loadedBefore);
    // A reward arriving later finds nobody to open a level for.
    EXPECT_FALSE(Saved("B")->isOpenLevel);
}

TEST_F(VideoUnlock, WithoutALoadedVideoTheOfferIsHiddenAndAStrayClickDoesNothing) {
    ads::NetworkSettings network;
    // With this fill mode the first request brings no video, so the tiles are built without an
    // offer.
    network.fill = ads::FillMode::Never;
    ads::ConfigureNetwork(network);
    AdsLauncher::Initialize();
    OpenScene();
    EXPECT_FALSE(Active(LockedTile()->unlockButton));
    events.clear();
    // The hidden button cannot be clicked, so the handler is called directly. Without a video it
    // must open no panel, keep no subscription and send no report.
    screen->ShowAds(LockedTile());
    EXPECT_FALSE(ads::IsPanelShown());
    EXPECT_FALSE(screen->rewardedSubscribed());
    EXPECT_TRUE(EventsNamed("Unlock Level For Ads").empty());
    // The video loads later: the offer appears on the tiles already shown.
    network.fill = ads::FillMode::Always;
    ads::ConfigureNetwork(network);
    // The first request ended without a video, so changing the network settings is not enough: a
    // new request has to be made. Frame then waits for the load before the tiles are checked.
    AdsLauncher::RequestRewardedVideo();
    Frame();
    EXPECT_TRUE(Active(LockedTile()->unlockButton));
}

// No fixture is needed because UnlockReport takes the time as an argument. The key carries only
// the date, the value the date and the time.
TEST(UnlockReport, KeyAndValueCarryTheDateInTheRussianForms) {
    // The single-digit day, month and second show the padding: 3 becomes "03" and 9 becomes "09".
    const culture::DateTime at{2025, 3, 3, 14, 5, 9};
    const analytics::Parameters report = Level_UI_Controller::UnlockReport("Level2", at);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].first, "Level Name 03.03.2025");
    EXPECT_EQ(std::get<std::string>(report[0].second), "Name: Level2 TIME: 03.03.2025 14:05:09");
}

TEST(PageCaption, CountsTheOrdinaryPagesAndNamesTheBonusOne) {
    EXPECT_EQ(Level_UI_Controller::PageCaption("EN", 2, 2, false), "Page 2 of 2");
    EXPECT_EQ(Level_UI_Controller::PageCaption("RU", 1, 2, false), "Страница 1 из 2");
    // The bonus page has a name instead of a number, so the 1 and 2 passed here do not appear in
    // the caption.
    EXPECT_EQ(Level_UI_Controller::PageCaption("DE", 1, 2, true), "Bonusseite");
    // The French code gets the English words, which shows the fallback for a language without its
    // own caption.
    EXPECT_EQ(Level_UI_Controller::PageCaption("FR", 1, 2, true), "Bonus page");
}

}  // namespace
}  // namespace cadence
