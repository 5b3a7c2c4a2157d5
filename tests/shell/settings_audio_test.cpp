/*
 * Acts on the settings screen, the menu and the persistent music player through their own
 * controls, then checks the AudioPlayer, the settings file, the engine's state or the label texts.
 * A test first writes a settings file and loads it into GameLoader's cache, then builds its
 * objects, because these take their starting values from the cached record. Most tests step a
 * frame before acting so that Start has run. Sounds are seen through the mixer's one-shot count,
 * and scene changes through builders registered under the scene names.
 */
#include <gtest/gtest.h>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/background_audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_label.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/menu_ui_controller.h"
#include "shell/settings_ui_controller.h"
#include "shell/translator.h"
#include "tests/shell/screens.h"
#include "tests/support/shell_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::CreateMenuController;
using testing::CreateMusicPlayer;
using testing::CreateSettingsScreen;
using testing::MusicPlayer;
using testing::SettingsScreen;
using testing::ShellTest;

// Seconds of game time in a stepped frame; at 0.1, a run of 1.5 seconds takes about 15 frames.
constexpr float kFrame = 0.1f;

// Settings saved by an earlier run and cached, as after start-up.
class SettingsAudioTest : public ShellTest {
  protected:
    // Saving comes first because loading reads the file into the cache that the screens use. A
    // failed ASSERT leaves only this helper: the failure is recorded and the calling test goes on.
    void StartWith(const Settings& settings) {
        SaveSettingsFile(settings);
        ASSERT_NE(GameLoader::LoadSettings(), nullptr);
    }
    // Makes a sound countable without hearing it. Tests that compare several counts step no frame
    // between them, so a rise of one belongs to the action just taken.
    static int OneShots(const AudioPlayer* player) { return AudioMixer().OneShotCount(player->source()); }
};

// No frame is stepped, so the player has to be registered, playing and kept on load by the time
// CreateMusicPlayer returns. The expected 0.6 is backGroundMusicVolume from StartSettings;
// volumeMusic is 0.8, so reading the wrong field would show.
TEST_F(SettingsAudioTest, ThePlayerStartsTheMusicAtTheSavedVolumeAndStaysAcrossLoads) {
    StartWith(StartSettings());
    MusicPlayer p = CreateMusicPlayer();

    EXPECT_EQ(DontDestroyAudioSource::BGAudioSource(), p.source);
    EXPECT_TRUE(p.music->IsPlaying());
    EXPECT_FLOAT_EQ(p.music->volume, 0.6f);
    EXPECT_TRUE(p.source->gameObject().keptOnLoad());
}

// Level play and the other screens reach the player through the engine's BackgroundAudio.
TEST_F(SettingsAudioTest, ThePlayerIsTheBackgroundAudioUntilItIsDestroyed) {
    StartWith(StartSettings());
    // Fixes the starting state, so that the null after Destroy below is a return to it.
    EXPECT_EQ(BackgroundAudio::Current(), nullptr);
    MusicPlayer p = CreateMusicPlayer();
    // The cast turns the player into its BackgroundAudio base, so that both sides compare as the
    // same pointer type.
    ASSERT_EQ(BackgroundAudio::Current(), static_cast<BackgroundAudio*>(p.source));
    BackgroundAudio::Current()->Stop();
    EXPECT_FALSE(p.music->IsPlaying());
    BackgroundAudio::Current()->Play();
    EXPECT_TRUE(p.music->IsPlaying());

    // Destroy is deferred, unlike DestroyImmediate, so a frame has to pass before the registration
    // is checked.
    Engine::Current().Destroy(&p.source->gameObject());
    h.Frame(kFrame);
    EXPECT_EQ(BackgroundAudio::Current(), nullptr);
}

TEST_F(SettingsAudioTest, LoadingTheMenuAgainKeepsOneMusicPlayerPlayingOn) {
    StartWith(StartSettings());
    Engine& engine = Engine::Current();
    // Every load of the menu builds another player, so a later load meets the one that was kept.
    // The newcomer has to give way for the tag count to stay at 1.
    engine.RegisterSceneBuilder("Menu", [](const std::string&, std::string&) {
        CreateMusicPlayer();
        CreateMenuController();
        return true;
    });
    engine.RegisterSceneBuilder("Settings", [](const std::string&, std::string&) {
        CreateSettingsScreen();
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Menu", error)) << error;
    DontDestroyAudioSource* first = DontDestroyAudioSource::BGAudioSource();
    ASSERT_NE(first, nullptr);
    AudioPlayer* music = first->musicAudioSource.get();
    // Sets up the last check. The loop below steps six frames, 0.6 s in all, so music restarted by
    // one of its loads could not get past 1.5 s again.
    h.RunSeconds(1.5f, kFrame);
    ASSERT_TRUE(music->IsPlaying());

    // Covers a scene without a player of its own, then a return to the menu, then the menu loaded
    // over itself.
    for (const char* scene : {"Settings", "Menu", "Menu"}) {
        engine.LoadScene(scene);
        h.Frame(kFrame);
        h.Frame(kFrame);  // the newcomer is gone at the end of its first frame
        EXPECT_EQ(engine.FindObjectsWithTag("Music").size(), 1u) << scene;
        EXPECT_EQ(DontDestroyAudioSource::BGAudioSource(), first) << scene;
        EXPECT_TRUE(music->IsPlaying()) << scene;
    }
    EXPECT_EQ(engine.activeScene().name, "Menu");
    EXPECT_GT(music->GetTime(), 1.5);  // never restarted
}

TEST_F(SettingsAudioTest, BackgroundVolumeZeroStopsTheMusicAndAboveZeroStartsItFromTheBeginning) {
    StartWith(StartSettings());
    MusicPlayer p = CreateMusicPlayer();
    SettingsScreen s = CreateSettingsScreen();
    h.RunSeconds(1.0f, kFrame);
    // Shows that the time has moved on, so that the 0.0 after the restart below can't be a clock
    // that never ran.
    ASSERT_GT(p.music->GetTime(), 0.5);

    s.bgMusic->SetValue(0);
    EXPECT_FALSE(p.music->IsPlaying());
    EXPECT_EQ(SavedSettings()->backGroundMusicVolume, 0.0f);
    // Half a second of frames would reveal per-frame code that starts the music again.
    h.RunSeconds(0.5f, kFrame);
    EXPECT_FALSE(p.music->IsPlaying());
    // Any other screen asking the player to play keeps it silent at volume 0.
    p.source->Play();
    EXPECT_FALSE(p.music->IsPlaying());

    // Going from 0 to 0.35 starts the music within the call. No frame follows before the checks,
    // so the time is exactly 0.
    s.bgMusic->SetValue(0.35f);
    EXPECT_TRUE(p.music->IsPlaying());
    EXPECT_EQ(p.music->GetTime(), 0.0);
    EXPECT_FLOAT_EQ(p.music->volume, 0.35f);
    EXPECT_FLOAT_EQ(SavedSettings()->backGroundMusicVolume, 0.35f);

    // A change while playing takes the new volume without a restart.
    h.RunSeconds(0.5f, kFrame);
    s.bgMusic->SetValue(0.8f);
    EXPECT_FLOAT_EQ(p.music->volume, 0.8f);
    // About 0.5 s has been played since the start at 0.35; a restart at this change would read 0.
    EXPECT_GT(p.music->GetTime(), 0.3);
}

// Each check reads the file straight after the change with no frame between, so saving can't be
// put off to a later update or to the closing of the screen.
TEST_F(SettingsAudioTest, EveryControlSavesItsSettingAtOnce) {
    StartWith(StartSettings());
    CreateMusicPlayer();
    SettingsScreen s = CreateSettingsScreen();
    h.Frame(kFrame);

    s.music->SetValue(0.25f);
    EXPECT_FLOAT_EQ(SavedSettings()->volumeMusic, 0.25f);
    s.sounds->SetValue(0.5f);
    EXPECT_FLOAT_EQ(SavedSettings()->volumeSounds, 0.5f);
    s.buttonsSounds->SetValue(0.125f);
    EXPECT_FLOAT_EQ(SavedSettings()->uiSoundsVolume, 0.125f);
    s.autoRetry->SetIsOn(false);
    EXPECT_FALSE(SavedSettings()->autoRetry);
    // StartSettings has both toggles on, so switching off is a real change. This one is also
    // switched back on, to show that both directions save.
    s.useSkinTrace->SetIsOn(false);
    EXPECT_FALSE(SavedSettings()->useSkinTrace);
    s.useSkinTrace->SetIsOn(true);
    EXPECT_TRUE(SavedSettings()->useSkinTrace);
    // The cached record is the one the rest of the game reads.
    EXPECT_EQ(*GameLoader::GetSettings(), *SavedSettings());
}

// The mute covers clicks alone. The count goes 0 after a click, 1 after the toggle, 2 after the
// language button, and stays at 2 after the back button.
TEST_F(SettingsAudioTest, WithInterfaceSoundsAtZeroClicksAreSilentButChangeSoundsStillStart) {
    Settings settings = StartSettings();
    settings.uiSoundsVolume = 0;
    StartWith(settings);
    MusicPlayer p = CreateMusicPlayer();
    SettingsScreen s = CreateSettingsScreen();
    h.Frame(kFrame);

    p.source->ClickButton();
    EXPECT_EQ(OneShots(p.sounds), 0);
    // Flipping the current value makes sure it is a change, whichever state the toggle was loaded
    // with.
    s.autoRetry->SetIsOn(!s.autoRetry->isOn);
    EXPECT_EQ(OneShots(p.sounds), 1);
    s.language->Press();
    EXPECT_EQ(OneShots(p.sounds), 2);
    s.back->Press();  // the back button clicks
    EXPECT_EQ(OneShots(p.sounds), 2);
}

TEST_F(SettingsAudioTest, ClicksSoundWhenInterfaceSoundsAreOn) {
    StartWith(StartSettings());
    MusicPlayer p = CreateMusicPlayer();
    // An empty scene that reports success is enough, as only its name is checked.
    Engine::Current().RegisterSceneBuilder("Level1", [](const std::string&, std::string&) { return true; });
    Menu_UI_Controller* menu = CreateMenuController();
    h.Frame(kFrame);

    menu->LoadScene("Level1");
    // Counted before the next frame: the click belongs to the request and doesn't wait for the new
    // scene.
    EXPECT_EQ(OneShots(p.sounds), 1);
    h.Frame(kFrame);
    EXPECT_EQ(Engine::Current().activeScene().name, "Level1");
}

TEST_F(SettingsAudioTest, TheLanguageButtonCyclesTheLanguageSavesItAndRelabels) {
    StartWith(StartSettings());  // "EN"
    CreateMusicPlayer();
    SettingsScreen s = CreateSettingsScreen();
    h.Frame(kFrame);
    EXPECT_EQ(s.title->text, "Settings");

    struct Step {
        const char* language;
        const char* title;
        const char* retry;
    };
    // Three presses go once round the cycle, from EN to DE, DE to RU and RU back to EN, so the
    // last step also checks the wrap.
    const Step steps[] = {{"DE", "Einstellungen", "Automatisch neu"},
                          {"RU", "Настройки", "Автоповтор"},
                          {"EN", "Settings", "Auto retry"}};
    for (const Step& step : steps) {
        // The file and both labels are checked without a frame between, so the press itself has to
        // save and relabel.
        s.language->Press();
        EXPECT_EQ(SavedSettings()->language, step.language);
        EXPECT_EQ(s.title->text, step.title);
        EXPECT_EQ(s.retryLabel->text, step.retry);
    }
}

TEST_F(SettingsAudioTest, AnUnknownLanguageIsSavedUnchangedAndShowsEnglish) {
    Settings settings = StartSettings();
    settings.language = "FR";
    StartWith(settings);
    SettingsScreen s = CreateSettingsScreen();
    h.Frame(kFrame);
    EXPECT_EQ(s.title->text, "Settings");

    // Without this the FR record written at the start would satisfy the check. SavedSettings gives
    // null for an empty file, so a record found afterwards was written by the press.
    Put("settings.json", "");
    s.language->Press();
    ASSERT_NE(SavedSettings(), nullptr);
    EXPECT_EQ(SavedSettings()->language, "FR");
    EXPECT_EQ(s.title->text, "Settings");
}

TEST_F(SettingsAudioTest, OpeningTheScreenShowsTheSavedValuesAndSavesNothing) {
    Settings settings = StartSettings();
    // The four volumes differ from each other and from StartSettings, so a slider bound to the
    // wrong field or left at a default shows up.
    settings.volumeMusic = 0.3f;
    settings.volumeSounds = 0.4f;
    settings.backGroundMusicVolume = 0.55f;
    settings.uiSoundsVolume = 0.65f;
    settings.autoRetry = false;  // the toggles start on
    settings.useSkinTrace = false;
    StartWith(settings);
    CreateMusicPlayer();
    // Anything written to the file from here on would replace this marker.
    Put("settings.json", "not written");
    SettingsScreen s = CreateSettingsScreen();
    // Gives Start and a few updates the chance to write to the file before the marker is checked.
    h.Frames(3, kFrame);

    EXPECT_EQ(Slurp("settings.json"), "not written");
    EXPECT_FLOAT_EQ(s.music->value, 0.3f);
    EXPECT_FLOAT_EQ(s.sounds->value, 0.4f);
    EXPECT_FLOAT_EQ(s.bgMusic->value, 0.55f);
    EXPECT_FLOAT_EQ(s.buttonsSounds->value, 0.65f);
    EXPECT_FALSE(s.autoRetry->isOn);
    EXPECT_FALSE(s.useSkinTrace->isOn);

    // The listeners are in place once the values are set: the next change saves.
    s.autoRetry->SetIsOn(true);
    ASSERT_NE(SavedSettings(), nullptr);
    EXPECT_TRUE(SavedSettings()->autoRetry);
}

TEST_F(SettingsAudioTest, WithoutAMusicPlayerTheScreenStillSavesEveryChange) {
    StartWith(StartSettings());
    SettingsScreen s = CreateSettingsScreen();
    h.Frame(kFrame);
    // Holds the premise of the test: with a player present, the actions below would only repeat
    // the ordinary case.
    ASSERT_EQ(DontDestroyAudioSource::BGAudioSource(), nullptr);

    // These four actions would change the music or play a sound if there were a player, so each
    // has to cope with its absence and still do the rest of its work.
    s.bgMusic->SetValue(0);
    s.autoRetry->SetIsOn(false);
    s.language->Press();
    s.back->Press();
    EXPECT_EQ(SavedSettings()->backGroundMusicVolume, 0.0f);
    EXPECT_FALSE(SavedSettings()->autoRetry);
    EXPECT_EQ(SavedSettings()->language, "DE");
}

TEST_F(SettingsAudioTest, TheBackButtonLoadsTheMenu) {
    StartWith(StartSettings());
    Engine::Current().RegisterSceneBuilder("Menu", [](const std::string&, std::string&) { return true; });
    SettingsScreen s = CreateSettingsScreen();
    h.Frame(kFrame);
    s.back->Press();
    // The press asks for the scene; the name is checked after a frame has given the load its turn.
    h.Frame(kFrame);
    EXPECT_EQ(Engine::Current().activeScene().name, "Menu");
}

TEST_F(SettingsAudioTest, MenuAndSettingsAskForTheInterstitialWhenTheyStart) {
    StartWith(StartSettings());
    ads::ConfigureNetwork({ads::FillMode::Always, 1, 0, 1});
    AdsLauncher::Initialize();
    // Game time moves only with the stepped frames, about 900 of them from zero to 90 s. Waiting
    // for pending loads before each one keeps the result independent of how fast a load finishes
    // in real time.
    while (Time::time() < 90.0f) {
        ASSERT_TRUE(ads::WaitForPendingLoads(std::chrono::seconds(10)));
        h.Frame(kFrame);
    }
    // Separates a failed ad load from a menu that doesn't ask for the ad.
    ASSERT_TRUE(AdsLauncher::interstitialAd->IsLoaded());
    CreateMenuController();
    h.Frame(kFrame);  // Start runs before the first frame call
    EXPECT_TRUE(ads::IsPanelShown());
    // The panel has to be closed here, or the final check would pass on this first showing.
    ASSERT_TRUE(ads::ClosePanel());

    // 90 s later the settings screen asks; the interstitial reloaded after its close.
    const float shownAt = AdsLauncher::lastTime;
    // Measured from the copy taken above, so the end of the wait stays fixed whatever happens to
    // lastTime meanwhile.
    while (Time::time() < shownAt + 90.0f) {
        ASSERT_TRUE(ads::WaitForPendingLoads(std::chrono::seconds(10)));
        h.Frame(kFrame);
    }
    CreateSettingsScreen();
    h.Frame(kFrame);
    EXPECT_TRUE(ads::IsPanelShown());
}

TEST_F(SettingsAudioTest, TheQuitButtonQuits) {
    StartWith(StartSettings());
    Menu_UI_Controller* menu = CreateMenuController();
    h.Frame(kFrame);
    EXPECT_FALSE(Engine::Current().quitRequested());
    // Exit leaves a request on the engine, which can be read at once; no frame is needed and the
    // test process goes on.
    menu->Exit();
    EXPECT_TRUE(Engine::Current().quitRequested());
}

TEST_F(SettingsAudioTest, TranslateTextPicksTheTextForTheLanguage) {
    StartWith(StartSettings());
    SettingsScreen s = CreateSettingsScreen();
    // Codes have to match exactly, case included: RU and DE have texts of their own, while FR and
    // the lower-case ru fall back to English.
    const std::pair<const char*, const char*> cases[] = {{"RU", "Настройки"}, {"DE", "Einstellungen"},
                                                         {"EN", "Settings"},  {"FR", "Settings"},
                                                         {"", "Settings"},    {"ru", "Settings"}};
    for (const auto& [language, text] : cases) {
        // Entry 0 belongs to the title label. Passing the code straight in tests the choice of
        // text apart from the saved language.
        s.translator->textForTranslate[0].Translate(language);
        EXPECT_EQ(s.title->text, text) << "language '" << language << "'";
    }
    // A label that is gone is skipped.
    Engine::Current().DestroyImmediate(&s.retryLabel->gameObject());
    // One entry's label is already destroyed, without a frame having passed, so this call has to
    // get past it.
    s.translator->Translate();
    EXPECT_EQ(s.title->text, "Settings");
}

}  // namespace
}  // namespace cadence
