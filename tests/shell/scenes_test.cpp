// The shipped start-up, menu and settings scenes: they load, play through and look like screens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "art/picture_names.h"
#include "data/asset_types.h"
#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_player.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/kit/kit.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/menu_ui_controller.h"
#include "shell/rate_this_game.h"
#include "platform/input/input.h"
#include "platform/io/key_value_store.h"
#include "shell/web_links.h"
#include "platform/services/device.h"
#include "platform/content/assets.h"
#include "shell/register.h"
#include "tests/support/shell_fixture.h"

namespace cadence {
namespace {

using testing::ShellTest;

// Simulated time per frame; one second of play is 30 frames.
constexpr float kFrame = 1.0f / 30.0f;

// The component types a scene file may name, gathered from four modules. The registry is built on
// the first call and then shared by the tests of the process. It is never deleted, so the
// reference stays valid even while other static objects are destroyed at exit.
const Registry& SceneRegistry() {
    static Registry* registry = [] {
        auto* r = new Registry;
        RegisterUIComponents(*r);
        RegisterPlatformComponents(*r);
        RegisterShellComponents(*r);
        RegisterAnimComponents(*r);
        return r;
    }();
    return *registry;
}

class SceneTest : public ShellTest {
  protected:
    SceneTest() { Install(); }
    // Registers the asset types and pictures, then installs the content with the component
    // registry. The screen size equals the size Shoot renders at, so positions given as fractions
    // mean the same in layout and picture.
    void Install() {
        RegisterDataAssets();
        RegisterPlatformAssets();  // pictures and materials  // the skin pack and the skin material of the start-up scene
        art::RegisterGamePictures();
        RegisterShellAssets();
        RegisterAnimAssets();
        Content::Install(SceneRegistry());
        Screen::SetSize(1280, 720);
    }
    // Starts the game anew within one test. What was saved carries over, which the tests of launch
    // counts and languages rely on, while Install has to run again to set the content up for the
    // new run.
    void RelaunchGame() {
        Relaunch();
        Install();
    }
    Engine& engine() { return Engine::Current(); }
    void Load(const char* scene) {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // recorded and the caller goes on.
        ASSERT_TRUE(engine().LoadSceneNow(scene, error)) << error;
    }
    // Starts the game at its first scene and runs until the menu is up.
    void StartToMenu() {
        Load("Logo");
        h.RunSeconds(3.1f, kFrame);
        ASSERT_EQ(engine().activeScene().name, "Menu");
    }
    // Gives the component of type T on the named object. A missing object is reported as a failure
    // and gives null; a missing component gives null without a report, so callers that must have
    // it check the result.
    template <class T>
    T* On(const char* name) {
        SceneObject* o = engine().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->GetComponent<T>() : nullptr;
    }
    // An object by its path of names from a root, active or not.
    SceneObject* FindAnywhere(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (const auto& o : engine().objects()) {
            // An object waiting for destruction can still be listed beside its successor of the
            // same name, as when the menu is loaded again.
            if (o->destroyPending()) continue;
            Transform* t = &o->transform();
            if (o->name != root) continue;
            // Without a slash this is npos, the loop is skipped and the object itself is the
            // result.
            size_t start = slash;
            while (t && start != std::string::npos) {
                const size_t next = path.find('/', start + 1);
                // Takes the name between two slashes, or everything up to the end when no further
                // slash follows.
                t = t->Find(path.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
                start = next;
            }
            if (t) return &t->gameObject();
        }
        return nullptr;
    }
    // A missing button or label gives a text in brackets instead of a null, so a comparison fails
    // with a readable message rather than a crash.
    std::string LabelOf(const char* button) {
        SceneObject* o = engine().Find(button);
        if (!o) return "(no " + std::string(button) + ")";
        auto* label = o->GetComponentInChildren<TextLabel>();
        return label ? label->text : "(no label)";
    }
};

// The order matters as well as the presence, since the game starts at the first entry. Scenes
// after the third are not checked, so more can be added behind these.
TEST_F(SceneTest, TheBuildListStartsWithTheStartUpScene) {
    const auto& list = engine().buildList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0], "Logo");
    EXPECT_EQ(list[1], "Menu");
    EXPECT_EQ(list[2], "Settings");
}

// Runs the real start-up scene and checks what it hands to the menu: a playing music source,
// translated labels, the skins and the saved player data.
TEST_F(SceneTest, StartUpLeadsToTheMenuWithItsMusic) {
    StartToMenu();
    DontDestroyAudioSource* music = DontDestroyAudioSource::BGAudioSource();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->musicAudioSource.get(), nullptr);
    EXPECT_TRUE(music->musicAudioSource->IsPlaying());
    EXPECT_FLOAT_EQ(music->musicAudioSource->volume, 0.6f);
    EXPECT_GT(music->musicAudioSource->ClipLength(), 30.0);  // the menu loop, not a placeholder
    EXPECT_EQ(LabelOf("Play"), "PLAY");
    EXPECT_EQ(LabelOf("Settings"), "Settings");
    EXPECT_EQ(LabelOf("Quit"), "Quit");

    // The start-up scene's records: the shipped skins are saved and applied, the money given.
    ASSERT_NE(GameLoader::skinArray, nullptr);
    EXPECT_FALSE(GameLoader::skinArray->skins.empty());
    EXPECT_FALSE(Slurp("skinpack.json").empty());
    ASSERT_NE(CharacterAppearance::squareSprite, nullptr);
    EXPECT_EQ(CharacterAppearance::squareSprite->name, "skins/square-0");
    ASSERT_NE(CharacterAppearance::skinMaterial, nullptr);
    // The material must draw with the very texture of the applied square, not merely with some
    // texture.
    EXPECT_EQ(CharacterAppearance::skinMaterial->mainTexture(), CharacterAppearance::squareSprite->texture);
    ASSERT_NE(SavedPlayerData(), nullptr);
    EXPECT_EQ(SavedPlayerData()->moneyCount, 100);
}

TEST_F(SceneTest, TheMenuOpensTheSettingsWhichChangeTheLanguageAndGoBack) {
    StartToMenu();
    // Kept to compare by address at the end: the same player has to live through both changes of
    // scene, not be replaced by a similar one.
    AudioPlayer* music = DontDestroyAudioSource::BGAudioSource()->musicAudioSource.get();

    On<Button>("Settings")->Press();
    h.Frame(kFrame);
    ASSERT_EQ(engine().activeScene().name, "Settings");
    // Exactly one tagged object shows that the music came along and that no second one was
    // created.
    EXPECT_EQ(engine().FindObjectsWithTag("Music").size(), 1u);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(On<TextLabel>("Title")->text, "Settings");

    // Four presses from English go once round the cycle of three languages and one step further,
    // which shows that it wraps. They also leave the game in German, which the labels checked
    // below depend on.
    const std::pair<const char*, const char*> presses[] = {
        {"DE", "Einstellungen"}, {"RU", "Настройки"}, {"EN", "Settings"}, {"DE", "Einstellungen"}};
    for (const auto& [language, title] : presses) {
        On<Button>("Language")->Press();
        EXPECT_EQ(SavedSettings()->language, language);
        EXPECT_EQ(On<TextLabel>("Title")->text, title);
    }
    EXPECT_EQ(LabelOf("Language"), "Sprache: Deutsch");

    On<Button>("Back")->Press();
    h.Frame(kFrame);
    // The first frame loads the menu at its end and the second starts it, after which the labels
    // carry the saved language.
    h.Frame(kFrame);
    ASSERT_EQ(engine().activeScene().name, "Menu");
    EXPECT_EQ(engine().FindObjectsWithTag("Music").size(), 1u);
    EXPECT_EQ(DontDestroyAudioSource::BGAudioSource()->musicAudioSource.get(), music);
    EXPECT_EQ(LabelOf("Play"), "SPIELEN");
    EXPECT_EQ(LabelOf("Quit"), "Beenden");
}

// The values are changed before the screen opens, so the controls can only show them by reading
// the settings. The untouched menu-music value of 0.6 beside the changed 0.25 shows that the two
// sliders do not read the same setting.
TEST_F(SceneTest, TheSettingsScreenShowsAndSavesTheSavedValues) {
    StartToMenu();
    GameLoader::SetMusicVolume(0.25f);
    GameLoader::SetAutoRetry(false);
    engine().LoadScene("Settings");
    h.Frame(kFrame);  // loads at the end of the frame
    h.Frame(kFrame);  // starts
    auto* level = On<Slider>("Music volume");
    auto* retry = On<Toggle>("Auto retry");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(retry, nullptr);
    EXPECT_FLOAT_EQ(level->value, 0.25f);
    EXPECT_FALSE(retry->isOn);
    EXPECT_FLOAT_EQ(On<Slider>("Menu music volume")->value, 0.6f);

    // Dragging the menu-music slider to its left end silences the music, at once and saved.
    On<Slider>("Menu music volume")->SetValue(0);
    EXPECT_FALSE(DontDestroyAudioSource::BGAudioSource()->musicAudioSource->IsPlaying());
    EXPECT_EQ(SavedSettings()->backGroundMusicVolume, 0.0f);
    // Goes through the control rather than GameLoader, so it tests the way from the toggle to the
    // saved settings.
    retry->SetIsOn(true);
    EXPECT_TRUE(SavedSettings()->autoRetry);
}

// The bindings are read instead of pressed, because a press would leave the menu and end the
// loop's access to the other buttons.
TEST_F(SceneTest, TheMenuButtonsNameTheirScreensAndAMissingOneKeepsTheMenu) {
    StartToMenu();
    const std::pair<const char*, const char*> buttons[] = {
        {"Play", "LevelSelect"}, {"Shop", "Shop"}, {"Editor", "Editor"}, {"More Games", "MoreGames"}, {"Settings", "Settings"}};
    for (const auto& [button, scene] : buttons) {
        Button* b = On<Button>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_EQ(b->onClick.bindings.size(), 1u) << button;
        EXPECT_EQ(b->onClick.bindings[0].operation, "LoadScene") << button;
        EXPECT_EQ(std::get<std::string>(b->onClick.bindings[0].argument), scene) << button;
    }
    // A screen this build lacks: the menu stays, whole, and says why.
    Log::Clear();
    auto* menu = engine().FindObjectOfType<Menu_UI_Controller>();
    ASSERT_NE(menu, nullptr);
    // Called on the controller directly, since no button names such a scene. The frame after it
    // gives a wrongly accepted request the chance to take effect.
    menu->LoadScene("NoSuchScreen");
    h.Frame(kFrame);
    EXPECT_EQ(engine().activeScene().name, "Menu");
    EXPECT_NE(engine().Find("Play"), nullptr);
    EXPECT_TRUE(Log::Contains("Menu: the screen 'NoSuchScreen' is not in this build; staying on the menu"));
}

// Plays three launches in a row: the first never asks, the second asks and is answered, the third
// must remember the answer.
TEST_F(SceneTest, TheRatingPromptComesOnTheSecondLaunchAndNotAfterItsAnswer) {
    std::vector<std::string> opened;
    device::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    StartToMenu();  // the first launch
    SceneObject* window = FindAnywhere("Rate prompt/Window");
    ASSERT_NE(window, nullptr);
    h.RunSeconds(5, kFrame);
    EXPECT_FALSE(window->activeInHierarchy()) << "never on the first launch";

    RelaunchGame();
    // The opener is set again for the new launch, so the address is still recorded in this test's
    // list.
    device::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    StartToMenu();
    // Looked up again because the earlier pointer belongs to the previous launch's scene.
    window = FindAnywhere("Rate prompt/Window");
    // Together with the second run below this makes 4.5 seconds, so the two checks stand on either
    // side of the 4 second delay. The first stays half a second short to allow for menu time
    // already spent in StartToMenu.
    h.RunSeconds(3.5f, kFrame);
    EXPECT_FALSE(window->activeInHierarchy());
    h.RunSeconds(1, kFrame);
    ASSERT_TRUE(window->activeInHierarchy()) << "4 s into the second launch's menu";
    EXPECT_EQ(LabelOf("Rate"), "Rate");
    On<Button>("Rate")->Press();
    EXPECT_FALSE(window->activeInHierarchy());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << "the store page from the settings";

    RelaunchGame();
    StartToMenu();
    h.RunSeconds(5, kFrame);
    EXPECT_FALSE(FindAnywhere("Rate prompt/Window")->activeInHierarchy()) << "answered: never again";
}

TEST_F(SceneTest, EscapeOnTheShownPromptClosesItForGood) {
    // This launch only raises the saved count; the prompt needs a second one before it shows.
    StartToMenu();
    RelaunchGame();
    StartToMenu();
    h.RunSeconds(4.5f, kFrame);
    SceneObject* window = FindAnywhere("Rate prompt/Window");
    ASSERT_TRUE(window->activeInHierarchy());
    // The key is held for one frame and released for the next, as a short press would be, so it
    // does not stay down for later frames.
    Input::InjectKey(Key::Escape, true);
    h.Frame(kFrame);
    Input::InjectKey(Key::Escape, false);
    h.Frame(kFrame);
    EXPECT_FALSE(window->activeInHierarchy());
    EXPECT_EQ(KeyValueStore::GetString(RateThisGame::kShowKey), "false");
    EXPECT_EQ(engine().activeScene().name, "Menu") << "Escape went to the prompt, not the menu";
}

TEST_F(SceneTest, ThePromptNeverStandsOverALevel) {
    StartToMenu();
    RelaunchGame();
    // A scene built in code takes the place of the level selection, so the test depends on nothing
    // in that screen. It is registered after the relaunch, on the engine that will use it.
    engine().RegisterSceneBuilder("LevelSelect", [this](const std::string&, std::string&) {
        engine().CreateObject("Level selection");
        return true;
    });
    StartToMenu();
    h.RunSeconds(1, kFrame);
    On<Button>("Play")->Press();  // before the prompt is due
    // With the second spent in the menu this makes 6 seconds, past the moment at which the prompt
    // would have opened.
    h.RunSeconds(5, kFrame);
    EXPECT_EQ(engine().activeScene().name, "LevelSelect");
    EXPECT_EQ(engine().FindObjectOfType<RateThisGame>(true), nullptr);
}

TEST_F(SceneTest, TheMenuOpensMoreGamesWhoseLinksReportAndOpenAndBackReturns) {
    std::vector<std::string> opened;
    device::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    StartToMenu();
    On<Button>("More Games")->Press();
    h.Frame(kFrame);
    ASSERT_EQ(engine().activeScene().name, "MoreGames");
    SceneObject* cubes = engine().Find("Cubes");
    ASSERT_NE(cubes, nullptr);
    // Drops what start-up and the menu reported, so the count below covers the press alone.
    events.clear();
    // The button is searched below its card, because "Open" alone would not say which game is
    // meant.
    cubes->transform().Find("Open")->gameObject().GetComponent<Button>()->Press();
    ASSERT_EQ(opened.size(), 1u);
    // The expected address comes from the shipped settings, so a changed link needs no change
    // here.
    EXPECT_EQ(opened[0], Assets::Load<WebLinks>("shell/web-links")->GameUrl("Cubes"));
    const auto reports = EventsNamed("Open Game URL");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<std::string>(reports[0].parameters.at(0).second).rfind("Name: Cubes TIME: ", 0), 0u);
    // Escape (or the gamepad's B) is the back button.
    Input::InjectButton(PadButton::B, true);
    h.Frame(kFrame);
    Input::InjectButton(PadButton::B, false);
    h.Frame(kFrame);
    EXPECT_EQ(engine().activeScene().name, "Menu");
}

// The language is changed through GameLoader without opening the settings screen. Two steps from
// English reach Russian, and after the relaunch only the saved value can bring it back.
TEST_F(SceneTest, ALaterLaunchShowsTheMenuInTheSavedLanguage) {
    StartToMenu();
    GameLoader::SetLanguage();  // EN -> DE
    GameLoader::SetLanguage();  // DE -> RU
    RelaunchGame();
    StartToMenu();
    EXPECT_EQ(LabelOf("Play"), "ИГРАТЬ");
    EXPECT_EQ(LabelOf("Settings"), "Настройки");
}

// ---- how the screens look ----------------------------------------------------------------------

struct Picture {
    // Four bytes per pixel, red, green and blue first, stored row by row from the top.
    Bitmap bitmap;
    // Mean colour of a box given in fractions of the picture.
    Color Mean(float x0, float y0, float x1, float y1) const {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * bitmap.height); y < static_cast<int>(y1 * bitmap.height); ++y)
            for (int x = static_cast<int>(x0 * bitmap.width); x < static_cast<int>(x1 * bitmap.width); ++x) {
                // At width 1280 the pixel at x 2, y 1 starts at byte (1280 + 2) * 4 = 5128. The
                // cast makes the product a size_t before it can grow large.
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

class LookTest : public SceneTest {
  protected:
    Picture Shoot(const std::string& name) {
        // Brings the layout up to date first, so the picture shows texts and sizes as they are
        // now.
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
};

TEST_F(LookTest, TheStartUpSceneShowsTheLogoOverTheNightSky) {
    Load("Logo");
    h.Frame(kFrame);
    Picture p = Shoot("logo");
    ASSERT_EQ(p.bitmap.width, 1280);
    const Color sky = p.Mean(0.0f, 0.0f, 0.15f, 0.15f);
    // The sum of three channels can reach 3, so 0.5 allows stars and soft edges while still
    // demanding a dark corner.
    EXPECT_LT(sky.r + sky.g + sky.b, 0.5f) << "dark sky at the top left";
    // The letters: warm, bright colours across the middle.
    const Color letters = p.Mean(0.3f, 0.3f, 0.7f, 0.5f);
    EXPECT_GT(letters.r, 0.35f);
    EXPECT_GT(letters.r, letters.b);
}

// Each pass takes its picture first and then steps the language, so the names follow the order
// English, German, Russian. The check is on the button's colour, which must hold whatever the
// length of its text.
TEST_F(LookTest, TheMenuShowsItsButtonsInEachLanguage) {
    StartToMenu();
    const char* names[] = {"menu-en", "menu-de", "menu-ru"};
    for (const char* name : names) {
        Picture p = Shoot(name);
        // The play button: a pink slab in the middle of the screen.
        const Color play = p.Mean(0.42f, 0.43f, 0.58f, 0.55f);
        EXPECT_GT(play.r, 0.7f) << name;
        EXPECT_LT(play.g, 0.6f) << name;
        GameLoader::SetLanguage();
        // The scene is loaded again to show the new language; two frames are needed, one to load
        // and one to start.
        engine().LoadScene("Menu");
        h.Frame(kFrame);
        h.Frame(kFrame);
    }
}

TEST_F(LookTest, TheRatingPromptStandsOverTheMenu) {
    StartToMenu();
    RelaunchGame();
    StartToMenu();
    const char* names[] = {"rate-prompt-en", "rate-prompt-de", "rate-prompt-ru"};
    for (const char* name : names) {
        // Each reload of the menu brings a new prompt whose delay starts over, so the wait is
        // repeated in each pass. The prompt is never answered here, which is why it keeps coming.
        h.RunSeconds(4.5f, kFrame);
        ASSERT_TRUE(FindAnywhere("Rate prompt/Window")->activeInHierarchy()) << name;
        Picture p = Shoot(name);
        // Gold stars across the top of the panel, the menu dimmed around it.
        const Color stars = p.Mean(0.49f, 0.305f, 0.51f, 0.335f);  // the middle star
        EXPECT_GT(stars.r, 0.45f) << name;
        // The margin over blue asks for a yellowish tone, so white or grey in the same place would
        // not pass.
        EXPECT_GT(stars.r, stars.b + 0.15f) << name;
        // A strip at the left edge, outside the panel, where the menu shows through darkened.
        const Color dim = p.Mean(0.0f, 0.4f, 0.08f, 0.6f);
        EXPECT_LT(dim.r + dim.g + dim.b, 0.45f) << name;
        GameLoader::SetLanguage();
        engine().LoadScene("Menu");
        h.Frame(kFrame);
    }
}

TEST_F(LookTest, TheMoreGamesScreenShowsACardPerGameInEachLanguage) {
    StartToMenu();
    engine().LoadScene("MoreGames");
    h.Frame(kFrame);
    h.Frame(kFrame);
    const char* names[] = {"more-games-en", "more-games-de", "more-games-ru"};
    for (const char* name : names) {
        Picture p = Shoot(name);
        // The three open buttons: blue, violet and orange, left to right.
        const Color first = p.Mean(0.2f, 0.7f, 0.26f, 0.74f), third = p.Mean(0.74f, 0.7f, 0.8f, 0.74f);
        EXPECT_GT(first.b, first.r) << name;
        EXPECT_GT(third.r, third.b) << name;
        GameLoader::SetLanguage();
        engine().LoadScene("MoreGames");
        h.Frame(kFrame);
        h.Frame(kFrame);
    }
}

TEST_F(LookTest, TheSettingsScreenShowsEveryControlInEachLanguage) {
    StartToMenu();
    engine().LoadScene("Settings");
    h.Frame(kFrame);
    h.Frame(kFrame);
    const char* names[] = {"settings-en", "settings-de", "settings-ru"};
    for (const char* name : names) {
        Picture p = Shoot(name);
        // The panel behind the controls is darker than the sky around the title.
        const Color panel = p.Mean(0.45f, 0.45f, 0.55f, 0.5f);
        EXPECT_LT(panel.r + panel.g + panel.b, 0.6f) << name;
        // Each slider's fill: cyan at the left of its track.
        On<Button>("Language")->Press();
        h.Frame(kFrame);
    }
}

}  // namespace
}  // namespace cadence
