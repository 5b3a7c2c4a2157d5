// The shipped level-selection scene driven by the pointer, its return from a level, its keys and
// its look in English and Russian.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/game_loader.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/screenshot.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "tests/data/level_select/level_select_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::LevelSelectTest;

constexpr float kFrame = 1.0f / 30;

class LevelScene : public LevelSelectTest {
  protected:
    LevelScene() {
        auto settings = std::make_shared<Settings>(StartSettings());
        GameLoader::SaveSettings(settings);
        GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{250}));
        Engine::Current().RegisterSceneBuilder("Menu", [this](const std::string&, std::string&) {
            sceneLoads.push_back("Menu");
            return true;
        });
    }
    // The levels after the first stand in for the scenes the build does not have yet.
    void StandInLevels() {
        for (int n = 1; n <= 9; ++n) Level("Level" + std::to_string(n));
    }
    void Open() {
        std::string error;
        ASSERT_TRUE(Engine::Current().LoadSceneNow("LevelSelect", error)) << error;
        Run(0.5f);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) Frame(kFrame);
    }
    Level_UI_Controller* Controller() { return Engine::Current().FindObjectOfType<Level_UI_Controller>(); }
    SceneObject* Find(const std::string& name) {
        SceneObject* o = Engine::Current().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // A press and release by pointer at the middle of the element on screen.
    void Click(SceneObject* o) {
        ASSERT_NE(o, nullptr);
        UI::ForceLayout();
        auto* rect = o->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << o->name;
        Vec2 corners[4];
        ASSERT_TRUE(rect->GetScreenCorners(corners)) << o->name;
        const Vec2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        Input::InjectPointerDown(middle);
        Frame(kFrame);
        Input::InjectPointerUp(middle);
        Frame(kFrame);
    }
    void Press(Key k) {
        Input::InjectKey(k, true);
        Frame(kFrame);
        Input::InjectKey(k, false);
        Frame(kFrame);
    }
    void Press(PadButton b) {
        Input::InjectButton(b, true);
        Frame(kFrame);
        Input::InjectButton(b, false);
        Frame(kFrame);
    }
    // The name of the object of the control the keys act on.
    std::string Focused() {
        Selectable* control = UI::focused();
        return control ? control->gameObject().name : "(nothing)";
    }
    std::vector<std::string> TileNames() {
        std::vector<std::string> names;
        SceneObject* tiles = Find("Tiles");
        for (int i = 0; tiles && i < tiles->transform().childCount(); ++i) {
            SceneObject& tile = tiles->transform().GetChild(i)->gameObject();
            if (!tile.destroyPending() && tile.activeSelf()) names.push_back(tile.name);
        }
        return names;
    }
};

TEST_F(LevelScene, ByPointerPageRightOpenATileAndPlayIt) {
    StandInLevels();
    for (const char* done : {"Level1", "Level2", "Level3"}) GameLoader::SaveLevelData(LevelData(done, 2, true, 1, true));
    Open();
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"Level1", "Level2", "Level3"}));
    EXPECT_EQ(Find("Page caption")->GetComponent<TextLabel>()->text, "Page 1 of 2");
    EXPECT_EQ(Find("Money amount")->GetComponent<TextLabel>()->text, "250");

    Click(Find("Right arrow"));
    Run(0.5f);
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"Level4", "Level5", "Level6"}));
    EXPECT_EQ(Find("Page caption")->GetComponent<TextLabel>()->text, "Page 2 of 2");
    EXPECT_FALSE(Find("Right arrow")->GetComponent<Image>()->raycastTarget) << "the bonus page is not open yet";

    Click(Find("Level4"));
    Run(0.5f);
    ASSERT_TRUE(Controller()->levelInfo->activeSelf()) << "the opening animation shows the panel";
    EXPECT_EQ(Find("Level name")->GetComponent<TextLabel>()->text, "Night Flight") << "the catalogue's title";
    EXPECT_EQ(Find("Percent")->GetComponent<TextLabel>()->text, "0%");

    Click(Find("Play"));
    Frame(kFrame);
    EXPECT_EQ(Engine::Current().activeScene().name, "Level4");
    EXPECT_EQ(sceneLoads, std::vector<std::string>{"Level4"});
}

TEST_F(LevelScene, ALevelsReturnShowsItsPageAndBackLeavesThePanelThenTheScreen) {
    StandInLevels();
    GameLoader::SaveLevelData(LevelData("Level3", 2, true, 1, true));
    // As the level play controller leaves it after an attempt at the fifth level.
    GameLoader::SaveLevel(std::make_shared<LevelData>("Level5", 3, false, 0.25f, true));
    Engine::Current().System<UISystem>().SetFocusVisible(true);  // the level was left by keys
    Open();
    EXPECT_EQ(Controller()->indexOfLevel, 1);
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"Level4", "Level5", "Level6"}));
    EXPECT_EQ(Focused(), "Level5") << "the focus waits on the level just played";

    Click(Find("Level4"));
    Run(0.5f);
    ASSERT_TRUE(Controller()->levelInfo->activeSelf());
    Press(Key::Escape);
    Run(0.3f);
    EXPECT_FALSE(Controller()->levelInfo->activeSelf()) << "Escape closes the panel first";
    EXPECT_EQ(Engine::Current().activeScene().name, "LevelSelect");

    Press(Key::Escape);
    Frame(kFrame);
    EXPECT_EQ(sceneLoads, std::vector<std::string>{"Menu"});
}

TEST_F(LevelScene, KeysAndAGamepadMoveBetweenTilesPageAndPlay) {
    StandInLevels();
    for (const char* done : {"Level1", "Level2", "Level3"}) GameLoader::SaveLevelData(LevelData(done, 2, true, 1, true));
    Open();
    Press(Key::Right);  // the first key only shows where the focus is
    EXPECT_EQ(Focused(), "Level1");
    Press(Key::Right);
    EXPECT_EQ(Focused(), "Level2");
    Press(PadButton::DpadRight);
    EXPECT_EQ(Focused(), "Level3");
    Press(Key::Right);
    EXPECT_EQ(Focused(), "Right arrow");
    Press(Key::Return);
    Run(0.5f);
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"Level4", "Level5", "Level6"}));
    // The last page has no right arrow: the focus goes to the page's first tile.
    EXPECT_EQ(Focused(), "Level4");
    Press(Key::Right);
    EXPECT_EQ(Focused(), "Unlock") << "the locked fifth level: its video offer takes the focus";
    Press(Key::Left);
    EXPECT_EQ(Focused(), "Level4");

    Press(PadButton::A);
    Run(0.5f);
    ASSERT_TRUE(Controller()->levelInfo->activeSelf());
    Press(PadButton::B);
    Run(0.3f);
    EXPECT_FALSE(Controller()->levelInfo->activeSelf()) << "B closes the panel";

    Press(PadButton::A);
    Run(0.5f);
    ASSERT_TRUE(Controller()->levelInfo->activeSelf());
    for (int i = 0; i < 4 && Focused() != "Play"; ++i) Press(Key::Tab);
    ASSERT_EQ(Focused(), "Play") << "the focus stays inside the panel";
    Press(Key::Return);
    EXPECT_EQ(Engine::Current().activeScene().name, "Level4");
}

TEST_F(LevelScene, ALevelWithoutItsSceneIsComingSoonAndNothingLoads) {
    // The bonus page as the wheel's prize leaves it, its second level's scene not in this build yet.
    for (const char* name : {"Level7", "Level8", "Level9"}) GameLoader::SaveLevelData(LevelData(name, 0, false, 0, true));
    GameLoader::SaveLevel(std::make_shared<LevelData>("Level7", 2, true, 1, true));  // just played
    Open();
    ASSERT_EQ(TileNames(), (std::vector<std::string>{"Level7", "Level8", "Level9"}));
    Click(Find("Level8"));
    Run(0.5f);
    EXPECT_FALSE(Controller()->levelInfo->activeSelf()) << "a coming-soon tile takes no click";
    EXPECT_TRUE(Find("Level8")->transform().Find("Locked")->gameObject().activeSelf());
    EXPECT_TRUE(GameLoader::LoadLevelData("Level8")->isOpenLevel) << "decided open all the same, for when it arrives";
}

// ---- the look -----------------------------------------------------------------------------------

struct Picture {
    Bitmap bitmap;
    // Mean colour of a box given in fractions of the picture.
    Color Mean(float x0, float y0, float x1, float y1) const {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * bitmap.height); y < static_cast<int>(y1 * bitmap.height); ++y)
            for (int x = static_cast<int>(x0 * bitmap.width); x < static_cast<int>(x1 * bitmap.width); ++x) {
                const uint8_t* p = &bitmap.pixels[(static_cast<size_t>(y) * bitmap.width + x) * 4];
                r += p[0];
                g += p[1];
                b += p[2];
                ++n;
            }
        return Color(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                     static_cast<float>(b / n / 255));
    }
};

class LevelSceneLook : public LevelScene {
  protected:
    Picture Shoot(const std::string& name) {
        UI::ForceLayout();
        Picture p;
        std::string error;
        EXPECT_TRUE(RenderScene(1280, 720, p.bitmap, error)) << error;
        // CADENCE_SCREENSHOTS=<folder> keeps the pictures (docs/screens is made this way).
        if (const char* dir = std::getenv("CADENCE_SCREENSHOTS")) {
            EXPECT_TRUE(WritePng(p.bitmap, std::filesystem::path(dir) / (name + ".png"), error)) << error;
        }
        return p;
    }
    void Language(const char* code) {
        GameLoader::GetSettings()->language = code;
        GameLoader::SaveSettings();
    }
    // The screen in English, then in Russian; `check` gets the picture's name ("<name>-en").
    template <class Check>
    void InBothLanguages(const std::string& name, Check check) {
        for (const char* code : {"EN", "RU"}) {
            Language(code);
            Open();
            check(name + (code[0] == 'E' ? "-en" : "-ru"));
        }
    }
    // The first tile's play disc: pink in the upper half of the left tile.
    static Color Disc(const Picture& p) { return p.Mean(0.22f, 0.42f, 0.26f, 0.5f); }
};

TEST_F(LevelSceneLook, PageOneOnANewInstallation) {
    Level("Level1");
    InBothLanguages("level-select-new", [this](const std::string& code) {
        const Picture p = Shoot(code);
        EXPECT_GT(Disc(p).r, 0.7f) << code;
        EXPECT_LT(Disc(p).g, 0.5f) << code;
        // The second tile: a lock, no disc.
        EXPECT_LT(p.Mean(0.48f, 0.42f, 0.52f, 0.5f).r, 0.7f) << code;
    });
}

TEST_F(LevelSceneLook, PageOneAfterTheFirstLevelIsCompleted) {
    StandInLevels();
    GameLoader::SaveLevelData(LevelData("Level1", 6, true, 1, true));
    InBothLanguages("level-select-completed", [this](const std::string& code) {
        const Picture p = Shoot(code);
        EXPECT_GT(Disc(p).r, 0.7f) << code;
        EXPECT_GT(p.Mean(0.48f, 0.42f, 0.52f, 0.5f).r, 0.7f) << code << ": the second level is open";
        // The completed mark: green in the first tile's top right corner.
        const Color mark = p.Mean(0.335f, 0.295f, 0.345f, 0.31f);
        EXPECT_GT(mark.g, mark.r) << code;
    });
}

TEST_F(LevelSceneLook, ALockedTileOffersItsVideo) {
    StandInLevels();
    AdsWithVideo();
    InBothLanguages("level-select-locked", [this](const std::string& code) {
        const Picture p = Shoot(code);
        // The green unlock button near the bottom of the second tile.
        const Color unlock = p.Mean(0.46f, 0.7f, 0.54f, 0.73f);
        EXPECT_GT(unlock.g, 0.55f) << code;
        EXPECT_GT(unlock.g, unlock.r + 0.2f) << code;
    });
}

TEST_F(LevelSceneLook, TheInfoPanelShowsTheBestRun) {
    StandInLevels();
    GameLoader::SaveLevelData(LevelData("Level1", 9, false, 0.456f, true));
    InBothLanguages("level-select-info", [this](const std::string& code) {
        Click(Find("Level1"));
        Run(0.5f);
        EXPECT_EQ(Find("Percent")->GetComponent<TextLabel>()->text, "45%") << code;
        const Picture p = Shoot(code);
        // The pink play button in the lower middle of the panel, the dimmed page around it.
        const Color play = p.Mean(0.45f, 0.66f, 0.55f, 0.7f);
        EXPECT_GT(play.r, 0.7f) << code;
        const Color dim = p.Mean(0.0f, 0.3f, 0.05f, 0.6f);
        EXPECT_LT(dim.r + dim.g + dim.b, 0.45f) << code;
    });
}

}  // namespace
}  // namespace cadence
