/*
 * Runs the game's start-up in a harness and checks what it leaves behind: saved records, the
 * launch count, reported events, number formats, the chosen skins, the ad service and the scene
 * shown. Work done at creation is checked right after CreateStartup, while later work needs
 * frames. The stored files outlive a relaunch, so a test builds a history by launching several
 * times, alters or removes a file, and launches again. A simulated device language has to be set
 * before the launch that should read it.
 */
#include "shell/logo_script.h"

#include <regex>

#include "ads/ads_launcher.h"
#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/io/key_value_store.h"
#include "platform/services/ads.h"
#include "platform/services/culture.h"
#include "platform/services/device.h"
#include "tests/support/shell_fixture.h"

namespace cadence {
namespace {

using testing::ShellTest;

// Thirty of these frames make up the three seconds before the menu.
constexpr float kFrame = 0.1f;

class StartupTest : public ShellTest {
  protected:
    // Serves the tests that call CreateStartup directly; Launch registers the scene again after
    // each Relaunch.
    StartupTest() { RegisterMenu(); }

    // The menu's scene stands in as an empty scene with a marker object.
    void RegisterMenu() {
        Engine::Current().RegisterSceneBuilder("Menu", [](const std::string&, std::string&) {
            Engine::Current().CreateObject("Menu marker");
            return true;
        });
    }
    // Simulates closing and reopening the game on the same saved files. The closing frame lets the
    // components start, which creation alone does not do.
    void Launch() {
        Relaunch();
        RegisterMenu();
        CreateStartup();
        h.Frame(kFrame);
    }

    // The one parameter of an event, as strings.
    static std::pair<std::string, std::string> OnlyParameter(const analytics::Event& e) {
        // Uses EXPECT because ASSERT can only be used in functions returning void. The function
        // therefore has to guard itself: it returns empty strings when there is no parameter or
        // the value is not a string, instead of reading through a null pointer.
        EXPECT_EQ(e.parameters.size(), 1u) << e.name;
        if (e.parameters.empty()) return {};
        const auto* value = std::get_if<std::string>(&e.parameters[0].second);
        EXPECT_NE(value, nullptr) << e.name;
        return {e.parameters[0].first, value ? *value : std::string()};
    }
};

const std::string kShortDate = R"(\d{2}\.\d{2}\.\d{4})";
// The hour may have one digit, as in "07.03.2024 9:05:01", while minutes and seconds have two.
const std::string kDateTime = R"(\d{2}\.\d{2}\.\d{4} \d{1,2}:\d{2}:\d{2})";

// Follows one new installation from creation to the menu. It calls CreateStartup without a
// relaunch, so no frame has run when the records and events are checked.
TEST_F(StartupTest, FirstLaunchOnAGermanDevice) {
    device::SetLanguageOverride("de");
    // Read before start-up and again afterwards, so that a midnight in between cannot fail the
    // test.
    const std::string today = culture::FormatShortDate(culture::LocalNow(), culture::Culture::Russian);
    CreateStartup();

    // At creation: the records of a new installation are saved.
    auto saved = SavedSettings();
    ASSERT_NE(saved, nullptr);
    Settings expected = StartSettings();
    expected.language = "DE";
    // Compares the whole record, so any field other than the language that departs from the
    // starting settings fails too.
    EXPECT_EQ(*saved, expected);
    ASSERT_NE(SavedPlayerData(), nullptr);
    EXPECT_EQ(SavedPlayerData()->moneyCount, 250);
    EXPECT_FALSE(Slurp("skinpack.json").empty());
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 1);
    EXPECT_EQ(Time::targetFrameRate(), 60);

    ASSERT_EQ(EventsNamed("Fist Open").size(), 1u);
    // The day is part of the parameter's key and the exact time is in its value, so both are
    // matched by pattern rather than by fixed text.
    auto [firstKey, firstValue] = OnlyParameter(EventsNamed("Fist Open")[0]);
    EXPECT_TRUE(std::regex_match(firstKey, std::regex("First Open " + kShortDate))) << firstKey;
    EXPECT_TRUE(std::regex_match(firstValue, std::regex("Time: " + kDateTime))) << firstValue;
    ASSERT_EQ(EventsNamed("Open Count").size(), 1u);
    auto [countKey, countValue] = OnlyParameter(EventsNamed("Open Count")[0]);
    EXPECT_TRUE(std::regex_match(countKey, std::regex("Open " + kShortDate))) << countKey;
    EXPECT_TRUE(std::regex_match(countValue, std::regex("Count: 1 Time: " + kDateTime))) << countValue;
    // The day in the keys is today's (a launch across midnight may see tomorrow's).
    const std::string after = culture::FormatShortDate(culture::LocalNow(), culture::Culture::Russian);
    EXPECT_TRUE(countKey == "Open " + today || countKey == "Open " + after) << countKey;
    // The first-open report comes first.
    EXPECT_EQ(events.front().name, "Fist Open");

    // The menu follows three seconds after creation, not before.
    for (int i = 0; i < 29; ++i) h.Frame(kFrame);
    // Twenty-nine frames are 2.9 seconds, so the menu must not be there yet; the thirtieth reaches
    // 3.0 and switches the scene.
    EXPECT_NE(Engine::Current().activeScene().name, "Menu");
    h.Frame(kFrame);
    EXPECT_EQ(Engine::Current().activeScene().name, "Menu");
    EXPECT_NE(Engine::Current().Find("Menu marker"), nullptr);
    // The start-up object is gone once the menu has replaced its scene.
    EXPECT_EQ(Engine::Current().Find("Logo"), nullptr);
}

// German, Russian and English devices get their own language. Any other code tried here, including
// an empty one, falls back to English.
TEST_F(StartupTest, TheFirstRunTakesItsLanguageFromTheDevice) {
    const std::pair<const char*, const char*> cases[] = {{"de", "DE"}, {"ru", "RU"}, {"en", "EN"},
                                                         {"fr", "EN"}, {"uk", "EN"}, {"", "EN"}};
    for (const auto& [device, language] : cases) {
        deviceLanguage = device;
        // All passes share one data folder, so the settings saved by the previous pass would
        // otherwise be loaded and the device language ignored. On the first pass there is nothing
        // to remove, which is not an error.
        std::filesystem::remove(File("settings.json"));
        Launch();
        ASSERT_NE(SavedSettings(), nullptr) << device;
        EXPECT_EQ(SavedSettings()->language, language) << "device language " << device;
        EXPECT_EQ(GameLoader::GetCurrentLanguage(), language) << device;
    }
}

TEST_F(StartupTest, TheThirdLaunchCountsThreeAndReportsNoFirstOpen) {
    Launch();
    Launch();
    // Taken after the second launch, to show that the third changes nothing in the settings.
    const auto beforeThird = *SavedSettings();
    Launch();

    EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 3);
    EXPECT_TRUE(EventsNamed("Fist Open").empty());
    // One event after three launches means that the list covers only the latest launch.
    ASSERT_EQ(EventsNamed("Open Count").size(), 1u);
    auto [key, value] = OnlyParameter(EventsNamed("Open Count")[0]);
    EXPECT_TRUE(std::regex_match(value, std::regex("Count: 3 Time: " + kDateTime))) << value;
    // A normal start loads what was saved and writes no new settings.
    EXPECT_EQ(*SavedSettings(), beforeThird);
    ASSERT_NE(GameLoader::settings, nullptr);
    EXPECT_EQ(*GameLoader::settings, beforeThird);
    ASSERT_NE(GameLoader::playerData, nullptr);
    EXPECT_EQ(GameLoader::playerData->moneyCount, 250);
}

// Saved settings outrank the device: the file says Russian, the device German, and Russian stays.
// With its key deleted the count goes from 0 to 1, yet no first opening is reported, because the
// other records exist.
TEST_F(StartupTest, ANormalStartKeepsTheSavedRecordsAndCountsAMissingKeyAsZero) {
    Settings previous = StartSettings();
    previous.language = "RU";
    previous.backGroundMusicVolume = 0.25f;
    SaveSettingsFile(previous);
    KeyValueStore::DeleteKey("OpenCount");
    deviceLanguage = "de";
    Launch();

    EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 1);
    EXPECT_EQ(*SavedSettings(), previous);
    EXPECT_EQ(GameLoader::GetCurrentLanguage(), "RU");
    EXPECT_TRUE(EventsNamed("Fist Open").empty());
    ASSERT_EQ(EventsNamed("Open Count").size(), 1u);
}

// Emptied settings and money files are rebuilt from starting values and the current device
// language. The skin file must keep its exact content, and the count goes on from 3 to 4.
TEST_F(StartupTest, LostRecordsAreRebuiltAndTheLaunchStillCounts) {
    Launch();
    Launch();
    Launch();
    ASSERT_EQ(KeyValueStore::GetInt("OpenCount", -1), 3);
    const std::string skins = Slurp("skinpack.json");
    Put("settings.json", "");
    Put("pd.json", "");
    deviceLanguage = "ru";
    Launch();

    // The skin file and the launch count tell this is no first run: only the lost records are made.
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 4);
    ASSERT_NE(SavedSettings(), nullptr);
    EXPECT_EQ(SavedSettings()->language, "RU");
    ASSERT_NE(SavedPlayerData(), nullptr);
    EXPECT_EQ(SavedPlayerData()->moneyCount, 250);
    EXPECT_EQ(Slurp("skinpack.json"), skins);
    EXPECT_TRUE(EventsNamed("Fist Open").empty());
    ASSERT_EQ(EventsNamed("Open Count").size(), 1u);
    auto [key, value] = OnlyParameter(EventsNamed("Open Count")[0]);
    EXPECT_EQ(value.rfind("Count: 4 Time: ", 0), 0u) << value;
}

// Uses two forms of loss, an empty skin file and a deleted money file, and both must be filled in.
// In the new skin list the first skin is owned and chosen, and the second still has to be bought.
TEST_F(StartupTest, AStartCutShortCompletesTheFirstRunsMissingRecordsNextTime) {
    // Killed after the settings were written: the next start makes the skins and the money.
    Launch();
    Put("skinpack.json", "");
    std::filesystem::remove(File("pd.json"));
    Launch();
    ASSERT_NE(SavedPlayerData(), nullptr);
    EXPECT_EQ(SavedPlayerData()->moneyCount, 250);
    ASSERT_NE(GameLoader::skinArray, nullptr);
    ASSERT_EQ(GameLoader::skinArray->skins.size(), 3u);
    EXPECT_TRUE(GameLoader::skinArray->skins[0].isPurchased);
    EXPECT_TRUE(GameLoader::skinArray->skins[0].choiced);
    EXPECT_FALSE(GameLoader::skinArray->skins[1].isPurchased);  // costs money
    EXPECT_NE(Slurp("skinpack.json"), "");
    EXPECT_NE(CharacterAppearance::squareSprite, nullptr);
}

TEST_F(StartupTest, AfterStartUpNumbersAndDatesUseTheRussianFormat) {
    // Checked before the launch to show that start-up itself switches the decimal point to a
    // comma.
    EXPECT_EQ(culture::FormatFloat(1.5f), "1.5");
    Launch();
    EXPECT_EQ(culture::FormatFloat(1.5f), "1,5");
    EXPECT_EQ(culture::ParseFloat("1,5"), std::optional<float>(1.5f));
    EXPECT_EQ(culture::FormatShortDate(culture::DateTime{2024, 3, 7, 9, 5, 1}), "07.03.2024");
    EXPECT_EQ(culture::FormatDateTime(culture::DateTime{2024, 3, 7, 9, 5, 1}), "07.03.2024 9:05:01");
    // A normal start reports too, so it sets the format as well.
    Relaunch();
    // Relaunch brings the decimal point back, so the comma seen below must come from the second
    // start-up. No frame runs in between, so the switch happens at creation.
    EXPECT_EQ(culture::FormatFloat(1.5f), "1.5");
    RegisterMenu();
    CreateStartup();
    EXPECT_EQ(culture::FormatFloat(1.5f), "1,5");
}

// Everything here is checked without running a frame, so the hand-over has to be complete when
// creation returns.
TEST_F(StartupTest, StartUpHandsOverTheSkinMaterialAndTheChosenSkins) {
    LogoScript* logo = CreateStartup();
    EXPECT_EQ(CharacterAppearance::skinMaterial, logo->skinMaterial);
    ASSERT_NE(CharacterAppearance::squareSprite, nullptr);
    EXPECT_EQ(CharacterAppearance::squareSprite->name, "ShellTest/Square0");
    // The material must show the texture of the chosen square skin, not merely be the same
    // material object.
    EXPECT_EQ(logo->skinMaterial->mainTexture(), CharacterAppearance::squareSprite->texture);
    ASSERT_NE(CharacterAppearance::aircraftSprite, nullptr);
    EXPECT_EQ(CharacterAppearance::aircraftSprite->name, "ShellTest/Air0");
    ASSERT_NE(GameLoader::skinArray, nullptr);
    EXPECT_EQ(GameLoader::skinArray->skins.size(), 3u);
    EXPECT_EQ(GameLoader::skinArray->airCraftSkins.size(), 2u);
}

TEST_F(StartupTest, TheAdServiceStartsWhenTheStartUpComponentStarts) {
    CreateStartup();
    EXPECT_FALSE(ads::MobileAds::IsInitialized());  // created, not yet started
    // The service must be initialised within the first frame, when the component starts.
    h.Frame(kFrame);
    EXPECT_TRUE(ads::MobileAds::IsInitialized());
    EXPECT_EQ(ads::MobileAds::ApplicationId(), "shell-test-app");
    EXPECT_NE(AdsLauncher::interstitialAd, nullptr);
    EXPECT_NE(AdsLauncher::rewardBasedVideo, nullptr);
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

// A save file that cannot be decoded must not stop the game from starting: it is moved aside
// under a new name (nothing is lost) and the start goes on as if it were missing.
TEST_F(StartupTest, AnUnreadableSaveFileIsSetAsideAndTheGameStarts) {
    // Four launches in all: two sound ones, one with spoiled settings and one with a spoiled money
    // record. The count must therefore read 3 and then 4, since neither damage touches the
    // preferences.
    Launch();
    // An amount other than the starting 250 shows later whether the record was kept or made anew.
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{5000}));
    GameLoader::skinArray->skins[1].isPurchased = true;
    GameLoader::SaveSkinData(GameLoader::skinArray);
    Launch();
    // Unreadable settings: set aside, fresh settings; money, purchases and the count survive.
    Put("settings.json", "garbage!!");
    Launch();
    // The old text must be found unchanged under the original name plus ".unreadable".
    EXPECT_EQ(Slurp("settings.json.unreadable"), "garbage!!");
    ASSERT_NE(SavedSettings(), nullptr);
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 3);
    ASSERT_NE(SavedPlayerData(), nullptr);
    EXPECT_EQ(SavedPlayerData()->moneyCount, 5000);
    EXPECT_TRUE(GameLoader::skinArray->skins[1].isPurchased);
    EXPECT_TRUE(EventsNamed("Fist Open").empty());
    // Unreadable player record: set aside, the start money again, the launch still counts.
    Put("pd.json", "!!!!");
    Launch();
    EXPECT_EQ(Slurp("pd.json.unreadable"), "!!!!");
    // Only the money returns to its starting value; the purchase checked next is in the skin file
    // and must survive.
    EXPECT_EQ(SavedPlayerData()->moneyCount, 250);
    EXPECT_TRUE(GameLoader::skinArray->skins[1].isPurchased);
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 4);
    // Runs past the three-second wait, to show that even a start with a spoiled record reaches the
    // menu.
    h.RunSeconds(3.2f, kFrame);
    EXPECT_EQ(Engine::Current().activeScene().name, "Menu");
}

}  // namespace
}  // namespace cadence
