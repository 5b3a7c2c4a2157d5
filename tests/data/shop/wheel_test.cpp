// The wheel of fortune: laying a layout out, spinning and stopping, the prizes and their label.
#include <gtest/gtest.h>

#include <cmath>

#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "data/shop/label_timer.h"
#include "data/shop/prize.h"
#include "data/shop/shop_ui_controller.h"
#include "data/shop/wheel_of_fortune.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/assets.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "tests/data/shop/shop_fixture.h"

namespace cadence {
namespace {

using testing::ShopTest;

// All three name fields get the same text, so a label reads "+20" whichever language is set, until
// a test overwrites one of them.
std::shared_ptr<MoneyPrize> Money(int count) {
    auto prize = std::make_shared<MoneyPrize>();
    prize->count = count;
    prize->name = prize->rusName = prize->deName = "+" + std::to_string(count);
    return prize;
}

// The percent and the two angles are stored as given and nothing here ties them together. The
// caller has to keep them in step at 3.6 degrees per percent, so a 25 percent cell that opens the
// wheel runs from 0 to 90.
WheelFortuneCell Cell(int percent, std::shared_ptr<Prize> prize, float start, float end) {
    WheelFortuneCell cell;
    cell.percent = percent;
    cell.color = Color(0.2f, 0.6f, 1.0f);
    cell.prizeOfFortune.prize = std::move(prize);
    cell.prizeOfFortune.startAngle = start;
    cell.prizeOfFortune.endAngle = end;
    return cell;
}

std::shared_ptr<FortuneWheelData> Layout(std::vector<WheelFortuneCell> cells) {
    auto layout = std::make_shared<FortuneWheelData>();
    layout->wheelFortuneCells = std::move(cells);
    return layout;
}

// Cells of 10, 20 and 30 coins over a quarter, a quarter and half the wheel.
std::shared_ptr<FortuneWheelData> ThreeMoneyCells() {
    return Layout({Cell(25, Money(10), 0, 90), Cell(25, Money(20), 90, 180), Cell(50, Money(30), 180, 360)});
}

// Only the first of the three levels is marked open. The bonus test compares each saved record
// with this flag, so the page needs both an open and a closed level.
std::shared_ptr<MusicLevel> BonusPage() {
    auto page = std::make_shared<MusicLevel>();
    page->isBonusLevel = true;
    const char* names[] = {"Bonus A", "Bonus B", "Bonus C"};
    for (int i = 0; i < 3; ++i) {
        auto level = std::make_shared<LevelDataItem>();
        level->levelName = names[i];
        level->sceneName = names[i];
        level->isOpenLevel = i == 0;
        page->levelDataItems.push_back(level);
    }
    return page;
}

class WheelTest : public ShopTest {
  protected:
    // The layouts go in last, after the tab has opened and run a frame. Tests that look at drawn
    // cells or spin the wheel therefore call PlaceFortuneWheelData themselves, while those that
    // only call CheckPrize do without it.
    void OpenWheel(std::vector<std::shared_ptr<FortuneWheelData>> layouts, int money = 0,
                   const std::string& language = "EN") {
        Prepare(money, language);
        OpenShop();
        shop().ShowWheelFortune();
        Frame();
        wheel().fortuneWheelDatas = std::move(layouts);
    }
    float Angle() { return wheel().wheel->transform().localEulerAngles().z; }
    // Spins to the stop (at most a minute of frames).
    void SpinToStop() {
        // The loop is bounded so that a wheel that never stops fails the assertion instead of
        // hanging the run. An ASSERT leaves only this helper, so the calling test still carries on
        // after such a failure.
        wheel().Twist();
        for (int i = 0; i < 3000 && wheel().spinning(); ++i) Frame();
        ASSERT_FALSE(wheel().spinning());
    }
    LabelTimer& label() { return *wheel().labelTimer; }
};

// The rotation is minus the middle of the cell's range. With shares of 50, 25 and 25 the second
// cell covers 180 to 270 degrees, so it is turned by -225. The fill is the share divided by 200,
// here 0.125, because each cell is drawn as two images that fill half the share each.
TEST(WheelCells, EachCellFillsHalfItsShareTwiceAndFollowsTheOnesBeforeClockwise) {
    struct Case {
        std::vector<int> percents;
        std::vector<CellPlacement> placed;
    } cases[] = {
        {{50, 25, 25}, {{0.25f, -90}, {0.125f, -225}, {0.125f, -315}}},
        {{100}, {{0.5f, -180}}},
        {{10, 90}, {{0.05f, -18}, {0.45f, -198}}},
    };
    for (const Case& c : cases) {
        const std::vector<CellPlacement> placed = PlaceCells(c.percents);
        // The sizes are asserted first because the loop below indexes both vectors with the same
        // counter.
        ASSERT_EQ(placed.size(), c.placed.size());
        for (size_t j = 0; j < placed.size(); ++j) {
            EXPECT_FLOAT_EQ(placed[j].fill, c.placed[j].fill) << c.percents[0] << " cell " << j;
            EXPECT_FLOAT_EQ(placed[j].rotation, c.placed[j].rotation) << c.percents[0] << " cell " << j;
        }
    }
}

TEST_F(WheelTest, LayingOutBuildsTheCellsWithTheirFillsColoursRotationsAndNames) {
    OpenWheel({Layout({Cell(50, Money(100), 0, 180), Cell(25, Money(20), 180, 270), Cell(25, Money(5), 270, 360)})},
              0, "DE");
    auto& prize = *wheel().fortuneWheelDatas[0]->wheelFortuneCells[0].prizeOfFortune.prize;
    // Money gives every language the same name, so the German one is changed here to show that the
    // label takes deName. The other cells keep theirs and still read "+20" and "+5".
    prize.deName = "Hundert";
    Random::InitState(7);
    wheel().PlaceFortuneWheelData();
    Frame();  // the old cells go at the end of the frame
    Transform& w = wheel().wheel->transform();
    ASSERT_EQ(w.childCount(), 3);
    // These are the figures PlaceCells gives for 50, 25 and 25: half of each share, and minus the
    // middle of each range.
    const float fills[] = {0.25f, 0.125f, 0.125f}, turns[] = {-90, -225, -315};
    for (int j = 0; j < 3; ++j) {
        Transform& cell = *w.GetChild(j);
        EXPECT_FLOAT_EQ(cell.localEulerAngles().z, turns[j]) << j;
        // Children 0 and 1 of a cell are its two filled images, and child 2 is the text label read
        // further down.
        for (int k = 0; k < 2; ++k) {
            auto* image = cell.GetChild(k)->gameObject().GetComponent<Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_FLOAT_EQ(image->fillAmount, fills[j]) << j;
            EXPECT_EQ(image->color, Color(0.2f, 0.6f, 1.0f));
        }
    }
    EXPECT_EQ(w.GetChild(0)->GetChild(2)->gameObject().GetComponent<TextLabel>()->text, "Hundert");
    EXPECT_EQ(w.GetChild(1)->GetChild(2)->gameObject().GetComponent<TextLabel>()->text, "+20");
    EXPECT_GE(Angle(), 0);
    EXPECT_LE(Angle(), 360);
    EXPECT_TRUE(Active("Spin"));
    // Laid out again: the same three cells, not six.
    wheel().PlaceFortuneWheelData();
    // The count is read only after a frame, since the cells of the previous layout stay in place
    // until the frame ends.
    Frame();
    EXPECT_EQ(w.childCount(), 3);
}

// Both ends of a range are exclusive. At 90 the first cell has ended and the second has not begun,
// so nothing is paid, while 90.5 already pays 20. The outer bounds 0 and 360 behave the same way.
TEST_F(WheelTest, AStopExactlyOnABoundGivesNothingButThePanelStillLeaves) {
    struct Case {
        float angle;
        int paid;
    } cases[] = {{0, 0}, {45, 10}, {90, 0}, {90.5f, 20}, {180, 0}, {359.9f, 30}, {360, 0}};
    for (const Case& c : cases) {
        // Each case starts from a fresh launch with no money, so the amount read afterwards is
        // what this one angle paid.
        Relaunch();
        OpenWheel({ThreeMoneyCells()});
        AnimationController& panel = *wheel().wheelOfFortuneAnimator;
        // The panel is brought to "Up" by hand because no spin has run here. The assertion makes
        // sure the later "Leave" is a change caused by CheckPrize.
        panel.SetTrigger("In");
        Run(0.6f);
        ASSERT_EQ(panel.currentState(), "Up");
        wheel().CheckPrize(c.angle);
        // The amount is checked both in memory and in the saved player, as a payout that reached
        // only one of them would be lost or out of step.
        EXPECT_EQ(GameLoader::playerData->moneyCount, c.paid) << c.angle;
        EXPECT_EQ(SavedPlayer()->moneyCount, c.paid) << c.angle;
        Frame();
        EXPECT_EQ(panel.currentState(), "Leave") << c.angle;
    }
}

// The message is built from the coin count and not from the prize name, which is why it ends in
// "100" and not "+100". The player starts with 40 coins, so the saved money and the shop's counter
// both come to 140.
TEST_F(WheelTest, AMoneyPrizeInGermanSaysDeineGewinneAndPaysIntoTheSavedMoney) {
    OpenWheel({Layout({Cell(100, Money(100), 0, 360)})}, 40, "DE");
    wheel().CheckPrize(200);
    EXPECT_EQ(label().message->text, "Deine Gewinne 100");
    EXPECT_EQ(SavedPlayer()->moneyCount, 140);
    EXPECT_EQ(shop().money->text, "140");
    EXPECT_TRUE(label().iconeObject->activeSelf());
    EXPECT_EQ(label().icone->sprite, label().moneySprite);
    struct Case {
        const char* language;
        const char* text;
    } texts[] = {{"EN", "Your Prize is "}, {"RU", "Ваш Приз "}, {"DE", "Deine Gewinne "}, {"FR", "Your Prize is "}};
    // A language without its own wording, such as FR, falls back to the English text.
    for (const Case& t : texts) EXPECT_EQ(WheelOfFortune::YourPrizeText(t.language), t.text);
}

TEST_F(WheelTest, ASpinStopsOnTheAngleItsSeedGivesAndPaysTheCellThere) {
    // The same seed stops the wheel at the same angle; the paid cell is the one there.
    float angles[2] = {0, 0};
    int money[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        Relaunch();
        OpenWheel({ThreeMoneyCells()});
        // The seed is set after the shop has opened and right before the layout, so random draws
        // made while opening cannot shift the sequence that decides the stop.
        Random::InitState(2024);
        wheel().PlaceFortuneWheelData();
        SpinToStop();
        angles[run] = Angle();
        money[run] = SavedPlayer()->moneyCount;
        EXPECT_FALSE(Active("Spin")) << "one spin per video";
    }
    EXPECT_FLOAT_EQ(angles[0], angles[1]);
    EXPECT_EQ(money[0], money[1]);
    const float a = angles[0];
    // This repeats the payout rule with open ranges, so a stop exactly on a bound expects 0.
    const int expected = a > 0 && a < 90 ? 10 : a > 90 && a < 180 ? 20 : a > 180 && a < 360 ? 30 : 0;
    EXPECT_EQ(money[0], expected) << "stopped at " << a;

    Relaunch();
    OpenWheel({ThreeMoneyCells()});
    Random::InitState(99);
    wheel().PlaceFortuneWheelData();
    SpinToStop();
    EXPECT_NE(Angle(), angles[0]) << "another seed, another stop";
}

TEST_F(WheelTest, TheSpinSlowsDownAndLeavingTheTabAbandonsItWithoutAPrize) {
    OpenWheel({ThreeMoneyCells()});
    // Equal limits leave no spread in the starting speed, so the size of the first step can be
    // checked against a fixed number.
    wheel().minSpeed = wheel().maxSpeed = 20;
    wheel().PlaceFortuneWheelData();
    wheel().Twist();
    Frame();
    float last = Angle();
    float firstStep = 0;
    for (int i = 0; i < 20; ++i) {
        Frame();
        // Adding 720 before the remainder keeps the step positive when the angle wraps. Going from
        // 350 to 10 gives -340 + 720 = 380, which leaves a step of 20.
        float step = std::fmod(Angle() - last + 720.0f, 360.0f);
        if (i == 0) firstStep = step;
        last = Angle();
    }
    EXPECT_GT(firstStep, 15);
    EXPECT_TRUE(wheel().spinning());
    // Switching to another tab in mid-spin has to end the spin and bring the button back, as no
    // stop will follow to do so.
    shop().ShowSquares();
    Frame();
    EXPECT_FALSE(wheel().spinning());
    EXPECT_TRUE(Find("Spin")->activeSelf()) << "the twist button is back";
    // Two more seconds pass so that a payout still pending from the abandoned spin would show up
    // in the saved money.
    Run(2);
    EXPECT_EQ(SavedPlayer()->moneyCount, 0);
}

TEST_F(WheelTest, WithOnlyAircraftLeftTheSkinPrizeAlwaysGivesAnAircraft) {
    Prepare(0, "EN", [](SkinArray& skins) {
        // Every square that can be won is marked as owned, leaving only the ones for ads, which
        // the prize must not hand out. The aircraft list is untouched.
        for (SkinData& skin : skins.skins) skin.isPurchased = !skin.forAds;
    });
    SkinPrize prize;
    ASSERT_TRUE(prize.IsValidPrize());
    int given = 0;
    // Each prize given takes one aircraft out of the pool, so the loop ends when IsValidPrize
    // finds nothing left to give.
    while (prize.IsValidPrize()) {
        auto picture = prize.GetPrize();
        ASSERT_NE(picture, nullptr);
        ++given;
        EXPECT_EQ(CharacterAppearance::aircraftSprite, picture);
        const auto saved = SavedSkins();
        int chosen = 0;
        for (const SkinData& skin : saved->airCraftSkins) {
            // The flag counts as 0 or 1, so the sum is the number of chosen aircraft. It must stay
            // 1, which means the newly won one replaces the previous choice.
            chosen += skin.choiced;
            if (skin.choiced) {
                EXPECT_TRUE(skin.isPurchased);
                EXPECT_FALSE(skin.forAds);
                EXPECT_EQ(skin.icone.sprite(), picture);
            }
        }
        EXPECT_EQ(chosen, 1);
        // This stops the loop if giving a prize ever fails to shrink the pool.
        ASSERT_LT(given, 100);
    }
    int buyable = 0;
    for (const SkinData& skin : GameLoader::skinArray->airCraftSkins) buyable += !skin.forAds;
    // One is subtracted because one aircraft not for ads is already owned at the start and cannot
    // be won.
    EXPECT_EQ(given, buyable - 1) << "every aircraft not owned and not for ads, each once";
    const auto saved = SavedSkins();
    for (const SkinData& skin : saved->airCraftSkins) EXPECT_EQ(skin.isPurchased, !skin.forAds);
    for (const SkinData& skin : saved->skins) EXPECT_FALSE(skin.forAds && skin.isPurchased);
}

TEST(SkinPrizeDraw, WithBothKindsLeftSevenInTenDrawsAreSquare) {
    Random::InitState(12345);
    int square = 0;
    const int draws = 10000;
    for (int i = 0; i < draws; ++i) square += SkinPrize::DrawClass(true, true) == SkinClass::Square;
    // With 10000 draws the standard deviation of the share is about 0.0046, so 0.02 leaves more
    // than four of them on either side. The fixed seed also makes the result the same on each run.
    EXPECT_NEAR(static_cast<double>(square) / draws, 0.7, 0.02);
    for (int i = 0; i < 100; ++i) {
        // With one kind left the result does not depend on chance, so repeated draws must all
        // agree.
        EXPECT_EQ(SkinPrize::DrawClass(false, true), SkinClass::AirCraft);
        EXPECT_EQ(SkinPrize::DrawClass(true, false), SkinClass::Square);
    }
}

TEST_F(WheelTest, TheBonusPrizeOpensEveryLevelOfItsPageOnceAndItsLayoutsAreSkippedAfter) {
    auto bonus = std::make_shared<BonusLevelPrize>();
    bonus->bonusLevels = BonusPage();
    bonus->name = "Bonus levels";
    bonus->deName = "Bonuslevel";
    OpenWheel({Layout({Cell(50, bonus, 0, 180), Cell(50, Money(10), 180, 360)}), ThreeMoneyCells()}, 0, "DE");
    // This puts a known level into the store's cache, so the check further down can tell whether
    // opening the bonus levels replaced it.
    GameLoader::SaveLevel(std::make_shared<LevelData>("Level1", 3, false, 0.5f, true));
    EXPECT_TRUE(bonus->IsValidPrize());
    wheel().PlaceFortuneWheelData();
    EXPECT_EQ(wheel().currentWheelDataIndex, 0);

    wheel().CheckPrize(90);
    EXPECT_EQ(label().message->text, "Deine Gewinne Bonuslevel");
    EXPECT_FALSE(label().iconeObject->activeSelf());
    for (const auto& level : bonus->bonusLevels->levelDataItems) {
        auto saved = GameLoader::LoadLevelData(level->levelName);
        ASSERT_NE(saved, nullptr) << level->levelName;
        // Each level gets a blank record that takes its open flag from the page. Only "Bonus A" is
        // saved as open, yet the prize counts as given for the whole page.
        EXPECT_EQ(*saved, LevelData(level->levelName, 0, false, 0, level->isOpenLevel));
    }
    EXPECT_EQ(GameLoader::currentLevelData->levelName, "Level1") << "the store's cache is not touched";
    EXPECT_FALSE(bonus->IsValidPrize());
    wheel().PlaceFortuneWheelData();
    // The first layout still has a coin cell, but one prize that can no longer be given is enough
    // to pass over the whole layout.
    EXPECT_EQ(wheel().currentWheelDataIndex, 1);
}

TEST_F(WheelTest, WhenNoLayoutCanBeGivenTheLastOneIsLaidOutAgain) {
    Prepare(0, "EN", [](SkinArray& skins) {
        // Both lists are marked as owned, so SkinPrize has nothing to give and neither layout
        // below is valid.
        for (auto* list : {&skins.skins, &skins.airCraftSkins})
            for (SkinData& skin : *list) skin.isPurchased = true;
    });
    OpenShop();
    shop().ShowWheelFortune();
    Frame();
    auto skin = std::make_shared<SkinPrize>();
    wheel().fortuneWheelDatas = {Layout({Cell(100, skin, 0, 360)}), Layout({Cell(100, skin, 0, 360)})};
    wheel().currentWheelDataIndex = 1;
    wheel().PlaceFortuneWheelData();
    EXPECT_EQ(wheel().currentWheelDataIndex, 1);
    EXPECT_EQ(wheel().wheel->transform().childCount(), 1);
}

// The second message restarts the countdown. It comes about 2 seconds in, so the label leaves at
// about 5 seconds and not at 3. The checks at 2.9 and 3.1 seconds after it sit on either side of
// that moment.
TEST_F(WheelTest, TwoPrizesWithinThreeSecondsKeepTheLabelUpThreeSecondsAfterTheSecond) {
    OpenWheel({ThreeMoneyCells()});
    AnimationController& a = *label().animator;
    label().ActivateByMoney("first");
    Frame();
    EXPECT_EQ(a.currentState(), "In");
    Run(2);
    label().ActivateByMoney("second");
    Run(2.9f);
    EXPECT_NE(a.currentState(), "Out") << "4.9 s after the first, 2.9 s after the second";
    EXPECT_EQ(label().message->text, "second");
    Run(0.2f);
    EXPECT_EQ(a.currentState(), "Out");
    Run(0.5f);
    EXPECT_FALSE(a.enabled()) << "the exit switches the label's animator off";
    label().ActivateBySkin("again", nullptr);
    // The finished exit left the animator disabled, so showing a message has to enable it again or
    // the label would stay hidden.
    EXPECT_TRUE(a.enabled());
}

TEST_F(WheelTest, TheShippedLayoutsAddUpAndTheirRangesMatchTheLaidOutCells) {
    Prepare();
    OpenShop();
    // These are the layouts the shop loads, not ones made by a test, so this guards the content
    // files.
    const auto& layouts = wheel().fortuneWheelDatas;
    ASSERT_GE(layouts.size(), 2u);
    for (const auto& layout : layouts) {
        int total = 0;
        for (const WheelFortuneCell& cell : layout->wheelFortuneCells) {
            // The pointer stands at the top; a wheel turned by r shows the cell that starts
            // at r - its share and ends at r, counted clockwise from the top.
            EXPECT_FLOAT_EQ(cell.prizeOfFortune.startAngle, 3.6f * static_cast<float>(total)) << layout->name;
            // Before this addition the total is the share of all earlier cells, and after it the
            // cell's own share is included. A 25 percent cell after another of 25 must therefore
            // run from 90 to 180.
            total += cell.percent;
            EXPECT_FLOAT_EQ(cell.prizeOfFortune.endAngle, 3.6f * static_cast<float>(total)) << layout->name;
            EXPECT_NE(cell.prizeOfFortune.prize, nullptr);
        }
        EXPECT_EQ(total, 100) << layout->name;
    }
    EXPECT_TRUE(layouts.back()->IsValidWheelData()) << "the last layout can always be given";
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

TEST_F(WheelTest, TheShippedBonusPrizeOpensTheBonusPageOfTheCatalogue) {
    Prepare();
    OpenShop();
    ASSERT_EQ(wheel().fortuneWheelDatas.size(), 3u);
    auto prize = Assets::Load<Prize>("shop/prizes/bonus-levels");
    auto* bonus = dynamic_cast<BonusLevelPrize*>(prize.get());
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(bonus->bonusLevels->isBonusLevel);
    ASSERT_EQ(bonus->bonusLevels->levelDataItems.size(), 3u);
    EXPECT_EQ(bonus->GetName("RU"), "Бонусные уровни");
    wheel().PlaceFortuneWheelData();
    EXPECT_EQ(wheel().currentWheelDataIndex, 0) << "the grand wheel, with the bonus page, while it is locked";

    // The prize is given directly, without a spin, and the next layout pass has to notice that the
    // page is now open.
    bonus->GetPrize();
    for (const auto& level : bonus->bonusLevels->levelDataItems) {
        auto saved = GameLoader::LoadLevelData(level->levelName);
        ASSERT_NE(saved, nullptr) << level->levelName;
        EXPECT_EQ(saved->isOpenLevel, level->isOpenLevel) << level->levelName;
        EXPECT_EQ(saved->attempts, 0);
    }
    EXPECT_EQ(bonus->bonusLevels->levelDataItems[0]->levelName, "Level7");
    wheel().PlaceFortuneWheelData();
    EXPECT_EQ(wheel().currentWheelDataIndex, 1) << "skins and coins once the page is open";
}

}  // namespace
}  // namespace cadence
