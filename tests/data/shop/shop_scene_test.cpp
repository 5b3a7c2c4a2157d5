// The shop as a player meets it: bought by pointer, the skin then worn in a level after a new
// launch, through a damaged save file, and what the screens look like.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/level_run.h"
#include "data/base64.h"
#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "data/shop/label_timer.h"
#include "data/shop/shop_ui_controller.h"
#include "data/shop/wheel_of_fortune.h"
#include "gameplay/character.h"
#include "platform/anim/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_display.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"
#include "tests/data/shop/shop_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::ShopTest;

// Adds a way to see what a purchase changes outside the shop, in a level played after a new
// launch.
class ShopSceneTest : public ShopTest {
  protected:
    // The sprite the character of a freshly launched level shows, in run mode and in fly mode.
    void PlayLevel(std::string& square, std::string& aircraft) {
        // The relaunch empties the stores and Prepare is not called again, so the sprites can come
        // only from what the shop saved.
        Relaunch();
        app::LevelRun run;
        std::string error;
        // If an assertion fails here the strings stay empty, and the caller's comparisons fail as
        // well.
        ASSERT_TRUE(run.Start("Level1", error)) << error;
        run.PlayUntil(1.0);
        auto* character = Engine::Current().FindObjectOfType<Character>();
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->renderer.get(), nullptr);
        ASSERT_NE(character->renderer->sprite, nullptr);
        // The name is copied before the mode changes, because the same renderer then shows the
        // aircraft.
        square = character->renderer->sprite->name;
        character->SetGameMode(GameMode::Fly);
        ASSERT_NE(character->renderer->sprite, nullptr);
        aircraft = character->renderer->sprite->name;
    }
};

TEST_F(ShopSceneTest, ASkinBoughtByPointerIsWornInTheNextLaunchesLevel) {
    Prepare(5000);
    OpenShop();
    Click("Next");
    Click("Next");
    // Gives the strip time to finish easing to the third tile before the next click.
    Run(1.5f);
    ASSERT_EQ(shop().index, 2);
    ASSERT_TRUE(Active("Buy"));
    Click("Buy");
    EXPECT_TRUE(Active("Selected"));
    // Square skin 2 costs 1000: 5000 - 1000 = 4000.
    EXPECT_EQ(SavedPlayer()->moneyCount, 4000);

    Click("Aircraft tab");
    EXPECT_EQ(shop().currentWindowType, WindowType::AirCraftSkins);
    Click("Next");
    Run(1.5f);
    Click("Buy");
    // The aircraft strip starts on aircraft 0, so one step reaches aircraft 1, which costs 800:
    // 4000 - 800 = 3200.
    EXPECT_EQ(SavedPlayer()->moneyCount, 3200);

    std::string square, aircraft;
    PlayLevel(square, aircraft);
    EXPECT_EQ(square, "skins/square-2");
    EXPECT_EQ(aircraft, "skins/aircraft-1");
}

// The skin lists are kept in a file and a copy. Each case damages one or both after a purchase and
// starts the game again; the purchase must survive as long as one of the two is whole.
TEST_F(ShopSceneTest, ABoughtSkinSurvivesADamagedSkinFile) {
    enum class Damage { Missing, Empty, NotBase64, Truncated, WrongTypes, Folder, CopyToo, OnlyTheCopy };
    struct Case {
        const char* what;
        Damage damage;
        // Whether skin 2 should still be owned and chosen after the restart.
        bool kept;
    } cases[] = {
        {"file missing", Damage::Missing, true},
        {"file empty", Damage::Empty, true},
        {"not Base64", Damage::NotBase64, true},
        {"cut short", Damage::Truncated, true},
        {"wrong types", Damage::WrongTypes, true},
        {"a folder in its place", Damage::Folder, true},
        {"only the copy damaged", Damage::OnlyTheCopy, true},
        {"the file and its copy damaged", Damage::CopyToo, false},
    };
    for (const Case& c : cases) {
        Relaunch();
        // The folder is emptied so that nothing is left of the case before, such as the directory
        // that the Folder case puts in place of the file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Prepare(5000);
        OpenShop();
        shop().ScrollRight();
        shop().ScrollRight();
        shop().BuySkin();
        // Makes sure the purchase reached the disk, so that a loss found later comes from the
        // damage.
        ASSERT_TRUE(SavedSkins()->skins[2].isPurchased) << c.what;

        const std::filesystem::path file = folder / "skinpack.json", copy = folder / "skinpack.copy.json";
        auto put = [](const std::filesystem::path& p, const std::string& bytes) {
            // The stream is a temporary, so the bytes are flushed and the file closed at the end
            // of this statement.
            std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        };
        // Read before the switch, because put empties the file as it opens it.
        const std::string whole = Slurp("skinpack.json");
        switch (c.damage) {
            case Damage::Missing: std::filesystem::remove(file); break;
            case Damage::Empty: put(file, ""); break;
            case Damage::NotBase64: put(file, "~~ not a save file ~~"); break;
            case Damage::Truncated: put(file, whole.substr(0, whole.size() / 2)); break;
            // This decodes and parses, and goes wrong only when a number and a string are found
            // where lists belong.
            case Damage::WrongTypes: put(file, Base64::Encode(R"({"skins":7,"airCraftSkins":"x"})")); break;
            case Damage::Folder:
                std::filesystem::remove(file);
                // A directory under this name can be neither read nor overwritten as a file, so
                // the check of the repaired file below leaves this case out.
                std::filesystem::create_directory(file);
                break;
            case Damage::OnlyTheCopy: put(copy, "~~"); break;
            case Damage::CopyToo:
                put(file, "~~");
                put(copy, "~~");
                break;
        }
        Relaunch();
        std::string error;
        // Enters through the Logo scene and not through Prepare, which would write good files over
        // the damaged ones.
        ASSERT_TRUE(h.engine().LoadSceneNow("Logo", error)) << error;
        h.RunSeconds(3.2f, kFrame);
        // 3.2 seconds must be enough for the start-up to load the records and move on to the menu.
        ASSERT_EQ(h.engine().activeScene().name, "Menu") << c.what;
        ASSERT_NE(GameLoader::skinArray, nullptr) << c.what;
        // When both files are lost the lists start afresh, with skin 2 not owned and square 0
        // worn.
        EXPECT_EQ(GameLoader::skinArray->skins[2].isPurchased, c.kept) << c.what;
        EXPECT_EQ(GameLoader::skinArray->skins[2].choiced, c.kept) << c.what;
        ASSERT_NE(CharacterAppearance::squareSprite, nullptr);
        EXPECT_EQ(CharacterAppearance::squareSprite->name, c.kept ? "skins/square-2" : "skins/square-0") << c.what;
        // The money is in a file of its own, so 5000 - 1000 = 4000 holds in all the cases, even
        // when the skin is lost.
        EXPECT_EQ(GameLoader::playerData->moneyCount, 4000) << c.what << ": the money file was not touched";
        if (c.damage != Damage::Folder) {
            // Start-up must write a readable file again; a missing or empty one would give null
            // here.
            ASSERT_NE(SavedSkins(), nullptr) << c.what;
            EXPECT_EQ(SavedSkins()->skins[2].isPurchased, c.kept) << c.what << ": the file is whole again";
        }
    }
}

TEST_F(ShopSceneTest, KeysAndTheGamepadMoveTheStripBuyAndGoBack) {
    Prepare(5000);
    OpenShop();
    Shop_UI_Controller& s = shop();
    auto key = [&](Key k) {
        // The key is down for one frame and up for the next, so each call counts as a single
        // press.
        Input::InjectKey(k, true);
        Frame();
        Input::InjectKey(k, false);
        Frame();
    };
    auto focusedName = [] { return UI::focused() ? UI::focused()->gameObject().name : std::string(); };
    // Twenty presses at most, so a button that cannot be reached fails the assertion below instead
    // of looping for ever.
    for (int i = 0; i < 20 && focusedName() != "Next"; ++i) key(Key::Tab);
    ASSERT_EQ(focusedName(), "Next");
    key(Key::Return);
    EXPECT_EQ(s.index, 1);
    Input::InjectButton(PadButton::A, true);
    Frame();
    Input::InjectButton(PadButton::A, false);
    Frame();
    // The pad button presses the focused control, still Next, so the index goes from 1 to 2.
    EXPECT_EQ(s.index, 2);
    for (int i = 0; i < 20 && focusedName() != "Buy"; ++i) key(Key::Tab);
    ASSERT_EQ(focusedName(), "Buy");
    key(Key::Space);
    EXPECT_TRUE(SavedSkins()->skins[2].isPurchased);
    // The arrows stop at the last tile.
    for (int i = 0; i < 40; ++i) s.ScrollRight();
    // No frame runs between the forty calls, so the index moves and stops within ScrollRight
    // itself.
    EXPECT_EQ(s.index, s.itemsCount - 1);
    key(Key::Escape);
    EXPECT_EQ(h.engine().activeScene().name, "Menu");
}

TEST_F(ShopSceneTest, TheMenuShowsTheChosenSkins) {
    Prepare(5000);
    OpenShop();
    Click("Next");
    Run(1.5f);
    Click("Buy");
    std::string error;
    // The menu is loaded in the same process, without the restart that PlayLevel makes.
    ASSERT_TRUE(h.engine().LoadSceneNow("Menu", error)) << error;
    Frame();
    SceneObject* preview = Find("Square skin");
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(preview->GetComponent<Image>()->sprite->name, "skins/square-1");
    SceneObject* ship = Find("Aircraft skin");
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(ship->GetComponent<Image>()->sprite, nullptr);
    // No aircraft was bought or chosen, so the first one is still shown.
    EXPECT_EQ(ship->GetComponent<Image>()->sprite->name, "skins/aircraft-0");
}

// ---- screenshots --------------------------------------------------------------------------

struct Shot {
    // Four bytes a pixel, row by row from the top, so larger y fractions lie lower in the picture.
    Bitmap bitmap;
    // Mean brightness of a box given in fractions of the picture.
    float Brightness(float x0, float y0, float x1, float y1) const {
        // Edges are cut to whole pixels and the far edge is left out. At 1280 by 720 a box from
        // 0.45, 0.35 to 0.55, 0.55 covers columns 576 to 703 and rows 252 to 395. A box must cover
        // at least one pixel, since the sum is divided by their number.
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * bitmap.height); y < static_cast<int>(y1 * bitmap.height); ++y)
            for (int x = static_cast<int>(x0 * bitmap.width); x < static_cast<int>(x1 * bitmap.width); ++x) {
                // The fourth byte of the pixel is left out of the mean.
                const uint8_t* p = &bitmap.pixels[(static_cast<size_t>(y) * bitmap.width + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        // Dividing by 255 brings the result into the range 0 to 1.
        return static_cast<float>(sum / n / 255);
    }
};

// Checks the look of the shop by comparing the brightness of parts of the picture, not by matching
// stored images.
class ShopLookTest : public ShopTest {
  protected:
    Shot Shoot(const std::string& name) {
        UI::ForceLayout();
        Shot s;
        std::string error;
        // EXPECT is used because ASSERT needs a function that returns nothing, and this one
        // returns the picture.
        EXPECT_TRUE(RenderScene(1280, 720, s.bitmap, error)) << error;
        // CADENCE_SCREENSHOTS=<folder> keeps the pictures (docs/screens is made this way).
        if (const char* dir = std::getenv("CADENCE_SCREENSHOTS")) {
            EXPECT_TRUE(WritePng(s.bitmap, std::filesystem::path(dir) / (name + ".png"), error)) << error;
        }
        return s;
    }
};

TEST_F(ShopLookTest, TheSquareTabTheAircraftTabWithAnOfferAndTheWheel) {
    Prepare(2750);
    // Asked for before the shop opens, so that a video is ready when the offer is due.
    ASSERT_TRUE(VideoReady());
    OpenShop();
    Shop_UI_Controller& s = shop();
    s.ScrollRight();
    Run(1.5f);
    Shot squares = Shoot("shop-squares");
    // The centred tile is lit; the buy button below it is green.
    EXPECT_GT(squares.Brightness(0.45f, 0.35f, 0.55f, 0.55f), squares.Brightness(0.2f, 0.35f, 0.3f, 0.55f));

    s.ShowAirCrafts();
    // The offer comes up after about 3 seconds on a tab.
    Run(3.5f);
    ASSERT_TRUE(s.isShowSkinForAds);
    Shot offer = Shoot("shop-aircraft-offer");
    // The offer card at the lower right is up.
    EXPECT_GT(offer.Brightness(0.78f, 0.6f, 0.95f, 0.9f), squares.Brightness(0.78f, 0.6f, 0.95f, 0.9f));

    s.ShowWheelFortune();
    Frame();
    s.ShowAds();
    // The wheel comes in once the video has paid, and the 0.8 seconds that follow let it arrive.
    WatchVideo();
    Run(0.8f);
    // A fixed seed gives the same spin, and so the same pictures, in each run.
    Random::InitState(5);
    wheel().Twist();
    Run(1.0f);
    ASSERT_TRUE(wheel().spinning());
    Shoot("shop-wheel-spinning");
    // At 0.02 s a frame, 3000 frames allow the wheel a minute of game time to stop.
    for (int i = 0; i < 3000 && wheel().spinning(); ++i) Frame();
    Run(0.5f);
    Shot stopped = Shoot("shop-wheel-stopped");
    EXPECT_EQ(wheel().labelTimer->animator->currentState(), "Shown");
    EXPECT_NE(wheel().labelTimer->message->text, "");
    // A low bar: it shows that the middle of the picture is not dark, not which prize came up.
    EXPECT_GT(stopped.Brightness(0.4f, 0.4f, 0.6f, 0.6f), 0.1f);
}

// Nothing is compared here: the test passes if the shop opens and renders in each language, and
// the pictures are for looking at.
TEST_F(ShopLookTest, TheShopInEachLanguage) {
    const char* languages[] = {"EN", "DE", "RU"};
    for (const char* language : languages) {
        Relaunch();
        Prepare(100, language);
        OpenShop();
        Shoot(std::string("shop-") + (language[0] == 'E' ? "en" : language[0] == 'D' ? "de" : "ru"));
    }
}

}  // namespace
}  // namespace cadence
