// Level play: the attempt record and caption, progress at a death, automatic retry and the death
// panel, completion pay and report, the pause, leaving the level, the end animation's timeline and
// the world-pinned attempt caption. Small scenes built in code, the real data store on a temporary
// data folder, the ad stand-in with an instant network.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include <functional>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "gameplay/attempt_text.h"
#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/end_game_mover.h"
#include "gameplay/ui_controller_game.h"
#include "gameplay/register.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_player.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/render/camera.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/screenshot.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/register.h"

namespace cadence {
namespace {

const std::string kLevelName = "Test Level";
// The two payments differ, so the balance alone tells which of them was made.
constexpr int kMoneyFirst = 100;
constexpr int kMoneyLater = 10;
constexpr float kFrame = 1.0f / 60.0f;

// The samples are silent but the length matters, since a test reads progress as music time over
// clip length. Ten seconds at 8000 samples per second are 80000 zeros.
std::shared_ptr<AudioClip> Silence(float seconds) {
    const int rate = 8000;
    return std::make_shared<AudioClip>("silence", rate, 1,
                                       std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f));
}

/// The component types of a level's interface, described once (animation tracks find components
/// and fields through their descriptions).
const Registry& LevelRegistry() {
    static const Registry registry = [] {
        Registry r;
        RegisterUIComponents(r);
        RegisterAnimComponents(r);
        RegisterGameplayComponents(r);
        RegisterShellComponents(r);
        return r;
    }();
    return registry;
}

/// dd.MM.yyyy H:mm:ss, as the "ru-RU" culture writes a date and time.
bool LooksLikeRussianDateTime(const std::string& text) {
    // Checks that the whole range lies inside the text before reading it, so a short text gives
    // false and is not read past its end.
    auto digits = [&](size_t from, size_t count) {
        if (from + count > text.size()) return false;
        for (size_t i = from; i < from + count; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // 18 is the shortest valid length: ten characters of date, a space and seven of time, as in
    // 9:05:07.
    if (text.size() < 18 || !digits(0, 2) || text[2] != '.' || !digits(3, 2) || text[5] != '.' ||
        !digits(6, 4) || text[10] != ' ')
        return false;
    const size_t hourDigits = text.size() == 18 ? 1 : 2;  // no leading zero before 10 o'clock
    // The index of the first colon, 12 or 13. Six more characters end the text there, so the valid
    // lengths are 18 and 19 and a longer text fails the size check.
    const size_t m = 11 + hourDigits;
    if (text.size() != m + 6 || !digits(11, hourDigits) || text[m] != ':' || !digits(m + 1, 2) ||
        text[m + 3] != ':' || !digits(m + 4, 2))
        return false;
    // A two-digit hour must not begin with 0: 10:05:07 passes and 09:05:07 does not.
    return !(hourDigits == 2 && text[11] == '0');
}

// The settings that tests vary, with defaults that suit the rest. Tests name just the field they
// change, and SaveSettings() fills in the fixed ones.
struct SettingsFor {
    std::string language = "EN";
    bool autoRetry = false;
    float volumeMusic = 1;
};

// A test saves settings and perhaps a record, opens the level and drives its controller directly,
// then reads the results from the controller, the files and the ad and analytics logs. Settings
// and records have to be stored before OpenLevel(), which runs the first frame of the level.
class LevelPlayTest : public ::testing::Test {
  protected:
    LevelPlayTest() {
        // mkdtemp needs a writable buffer, since it puts the real name in place of the X
        // characters.
        std::string pattern = (std::filesystem::temp_directory_path() / "cadence-levelplay-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        SetUpServices();
    }
    ~LevelPlayTest() override {
        ResetProcess();
        ResetPlatformServices();
        Log::SetEcho(true);
        // Clean-up errors are dropped, because a destructor must not throw.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Run by the constructor, and again by tests that loop over cases, after ResetProcess(), to
    // begin a case like a new start of the game. The folder stays the same, so a case that depends
    // on the stored record writes its own.
    void SetUpServices() {
        ResetPlatformServices();
        DataFolder::Set(folder);
        Log::SetEcho(false);
        ads::AdSettings ad;
        // The units have different names, so the request log shows which one was asked for.
        ad.applicationId = "level-test-app";
        ad.interstitialAdUnitId = "level-test/interstitial";
        ad.rewardedVideoAdUnitId = "level-test/rewarded";
        ad.bannerAdUnitId = "level-test/banner";
        ads::SetSettings(ad);
        // The listener writes into this fixture, so it must not be called once the fixture is
        // gone.
        analytics::AddListener([this](const analytics::Event& e) { events.push_back(e); });
        // Needed before an animated panel is built, because Panel() loads its state machine as an
        // asset.
        RegisterAnimAssets();
        (void)LevelRegistry();
    }

    void SaveSettings(const SettingsFor& s) {
        auto settings = std::make_shared<Settings>();
        settings->language = s.language;
        settings->autoRetry = s.autoRetry;
        settings->volumeMusic = s.volumeMusic;
        settings->volumeSounds = 0.5f;
        settings->backGroundMusicVolume = 0.7f;
        settings->uiSoundsVolume = 0.7f;
        GameLoader::SaveSettings(settings);
    }

    /// A record saved before the level is played, read from disk (not the cache) by the level.
    void StoreRecord(int attempts, bool complete, float progress) {
        GameLoader::SaveLevelData(LevelData(kLevelName, attempts, complete, progress, true));
        GameLoader::currentLevelData.reset();
    }
    // Gives null when no record has been saved for the level yet.
    std::shared_ptr<LevelData> RecordOnDisk() { return GameLoader::LoadLevelData(kLevelName); }

    // ---- the level scene -------------------------------------------------------------------

    SceneObject* Panel(const std::string& name, const char* controller) {
        // Plain panels switch on and off at once, which suits the timing tests. The animated kind
        // is built just for tests of the fade, since its exit takes time.
        SceneObject* o = engine().CreateObject(name);
        if (controller && animatedPanels) {
            // What the shipped panels carry: a group for the fade, the backdrop's image.
            o->AddComponent<CanvasGroup>();
            o->AddComponent<Image>();
            auto* anim = o->AddComponent<AnimationController>();
            anim->controller = Assets::Load<AnimationStateMachine>(controller);
            // A pause sets the time scale to zero, and an animation on scaled time would stand
            // still while the pause panel is meant to fade in.
            anim->unscaledTime = true;
        }
        // Switched off last, after the components are attached, so a panel starts hidden.
        o->SetActive(false);
        return o;
    }
    TextLabel* Label(const std::string& name) {
        return engine().CreateObject(name)->AddComponent<TextLabel>();
    }

    void BuildLevel() {
        // Counts how often the scene was made, which is how the tests recognise a reload.
        ++builds;
        // Lives until the function returns, so it spans the filling in of references as well as
        // the creation of the objects.
        Engine::CreationBatch batch(engine());
        SceneObject* musicObject = engine().CreateObject("Music Of The Level");
        music = musicObject->AddComponent<AudioPlayer>();
        // With ten seconds of music, a second is a tenth of the level's progress.
        music->clip = Silence(10);
        // Leaves the start of the music to the level's controller, which must not start it when
        // the volume is zero.
        music->playOnAwake = false;

        blackMenu = Panel("BlackMenu", "anim/backdrop");
        pausePanel = Panel("PausePanel", "anim/panel");
        deathPanel = Panel("DeathPanel", "anim/panel");
        completedPanel = Panel("CompletedPanel", "anim/panel");
        levelNameText = Label("LevelName");
        attemptsText = Label("Attempts");
        caption = Label("Caption");
        completedAttempts = Label("CompletedAttempts");

        cameraFollow = engine().CreateObject("Camera")->AddComponent<CameraFollow>();
        cameraFollow->SetEnabled(false);  // on only while it shakes

        SceneObject* play = engine().CreateObject("LevelPlay");
        controller = play->AddComponent<UI_Controller_Game>();
        controller->cameraFollow = cameraFollow;
        controller->blackMenu = blackMenu;
        controller->pausePanel = pausePanel;
        controller->endGamePanelDead = deathPanel;
        controller->endGamePanelCompleted = completedPanel;
        controller->musicAudioSource = music;
        controller->levelCompletedClip = Silence(0.5f);
        controller->levelNameText = levelNameText;
        controller->attemptsText = attemptsText;
        controller->attemptText = caption;
        controller->attemptsInCompletedMenu = completedAttempts;
        auto item = std::make_shared<LevelDataItem>();
        item->levelName = kLevelName;
        item->moneyForPassingBefore = kMoneyFirst;
        item->moneyForPassingAfter = kMoneyLater;
        controller->levelDataItem = item;

        SceneObject* player = engine().CreateObject("Player");
        // The end animation starts from here, and its test works out the halfway point from this
        // position.
        player->transform().SetPosition({4, 2, 0});
        mover = player->AddComponent<EndGameMover>();
        mover->uI_Controller_Game = controller;
        explosion = engine().CreateObject("Explosion");
        // Off from the start, so that its activation marks the end of the flight in the end
        // animation.
        explosion->SetActive(false);
        particles = engine().CreateObject("EndParticles")->AddComponent<ParticleEmitter>();
        particles->emitting = true;
    }

    /// The level as scene 0 of the build list ("Menu" is scene 1), loaded and one frame run.
    void OpenLevel() { OpenWith([this] { BuildLevel(); }); }
    /// The same with `build` making the level scene.
    void OpenWith(std::function<void()> build) {
        // The builder keeps its own copy of the function, since it is called again whenever the
        // level is reloaded.
        engine().RegisterSceneBuilder("Level", [build](const std::string&, std::string&) {
            build();
            return true;
        });
        engine().RegisterSceneBuilder("Menu", [this](const std::string&, std::string&) {
            engine().CreateObject("MenuRoot");
            return true;
        });
        // Registered by name but left out of the build list, so it has no index there.
        engine().RegisterSceneBuilder("LevelSelect", [this](const std::string&, std::string&) {
            engine().CreateObject("LevelSelectRoot");
            return true;
        });
        engine().SetBuildList({"Level", "Menu"});
        std::string error;
        // A failed ASSERT leaves this function and not the test that called it. The load happens
        // at once here, while the loads a controller asks for wait for the end of a frame.
        ASSERT_TRUE(engine().LoadSceneNow("Level", error)) << error;
        // The frame lets the controller start, so the attempt is counted and the caption written
        // when the test goes on.
        harness.Frame(kFrame);
    }

    /// Runs frames until `seconds` of game time have passed (scaled time, which a pause holds).
    void RunFor(float seconds, float frame = kFrame) {
        // Scaled time stands still during a pause, so waits in a paused level call harness.Frame()
        // directly.
        const float until = Time::time() + seconds;
        // The small allowance keeps rounding in the summed frame times from adding a frame: 0.95
        // seconds at 60 frames per second is 57 frames. The guard ends the loop if time does not
        // advance at all.
        for (int guard = 0; Time::time() + 1e-5f < until && guard < 100000; ++guard) harness.Frame(frame);
    }

    // Counts requests and not banners on screen, so a banner that was asked for and later removed
    // still counts.
    size_t BannerRequests() const {
        size_t n = 0;
        for (const auto& r : ads::RequestLog())
            if (r.format == ads::AdFormat::Banner) ++n;
        return n;
    }
    // Runs a frame, so in a level that is not paused it also moves the game time on a little.
    size_t VisibleBannersNow() {
        ads::WaitForPendingLoads(std::chrono::seconds(5));
        harness.Frame(kFrame);  // the pump hands the loads over
        return ads::VisibleBanners().size();
    }
    std::vector<analytics::Event> EventsNamed(const std::string& name) const {
        std::vector<analytics::Event> out;
        for (const auto& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }

    Engine& engine() { return Engine::Current(); }

    Harness harness;
    std::filesystem::path folder;
    std::vector<analytics::Event> events;
    // Read by Panel() while the scene is built, so it must be set before OpenLevel().
    bool animatedPanels = false;
    int builds = 0;

    // These turn empty when their object is destroyed with its scene, and BuildLevel() fills them
    // again at a reload. A test can therefore keep using them afterwards, or check that they are
    // empty.
    Ref<UI_Controller_Game> controller;
    Ref<AudioPlayer> music;
    Ref<SceneObject> blackMenu, pausePanel, deathPanel, completedPanel, explosion;
    Ref<TextLabel> levelNameText, attemptsText, caption, completedAttempts;
    Ref<EndGameMover> mover;
    Ref<ParticleEmitter> particles;
    Ref<CameraFollow> cameraFollow;
};

// ---- start and death --------------------------------------------------------------------------

TEST_F(LevelPlayTest, FirstVisitCountsOneAttemptInMemoryAndOnDiskAfterTheFirstDeath) {
    SaveSettings({});
    ASSERT_EQ(RecordOnDisk(), nullptr);
    OpenLevel();

    ASSERT_TRUE(controller->currentLevelData());
    EXPECT_EQ(*controller->currentLevelData(), LevelData(kLevelName, 1, false, 0, true));
    EXPECT_EQ(GameLoader::currentLevelData, controller->currentLevelData());  // the store's one copy
    EXPECT_EQ(caption->text, "Attempt 1");
    // Created with no attempt yet; the count is saved by the first death.
    ASSERT_TRUE(RecordOnDisk());
    EXPECT_EQ(RecordOnDisk()->attempts, 0);
    EXPECT_TRUE(music->IsPlaying());

    // Two of the ten seconds of music give a progress of about 0.2; the range below leaves room
    // for a few frames either way.
    RunFor(2);
    controller->OnDead();
    auto saved = RecordOnDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->attempts, 1);
    EXPECT_GT(saved->progress, 0.15f);
    EXPECT_LT(saved->progress, 0.25f);
}

// From a stored count of 3, an incomplete level opens as attempt 4 and a completed one stays at 3.
// The file keeps 3 in both cases until the attempt ends.
TEST_F(LevelPlayTest, StartedAttemptsCountOnlyWhileTheLevelIsIncomplete) {
    struct Case {
        bool complete;
        int expected;
    };
    for (const Case c : {Case{false, 4}, Case{true, 3}}) {
        SCOPED_TRACE(c.complete ? "complete" : "incomplete");
        // Ends the case before, so that the next one opens the level from what is on disk and not
        // from memory.
        ResetProcess();
        SetUpServices();
        SaveSettings({});
        StoreRecord(3, c.complete, c.complete ? 1.0f : 0.2f);
        OpenLevel();
        EXPECT_EQ(controller->currentLevelData()->attempts, c.expected);
        EXPECT_EQ(caption->text, "Attempt " + std::to_string(c.expected));
        EXPECT_EQ(RecordOnDisk()->attempts, 3);  // not saved at the start
    }
}

// The progress of an attempt is the music time over the clip length, and the record keeps the
// larger value: 4.2 of 10 seconds gives 0.42 and leaves 0.5 alone, while 6 of 10 gives 0.6 and
// replaces it.
TEST_F(LevelPlayTest, DeathKeepsTheBestProgressFromTheMusicTime) {
    struct Case {
        const char* name;
        bool complete;
        float stored;
        double musicSeconds;  // of 10
        float expected;
    };
    const Case cases[] = {
        {"behind the best", false, 0.5f, 4.2, 0.5f},
        {"beyond the best", false, 0.5f, 6.0, 0.6f},
        {"completed level", true, 1.0f, 3.0, 1.0f},
        {"music past its end", false, 0.5f, 10.0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcess();
        SetUpServices();
        SaveSettings({});
        StoreRecord(2, c.complete, c.stored);
        OpenLevel();
        // Moves the music without running frames, so the death that follows reads exactly this
        // position.
        music->SetTime(c.musicSeconds);
        controller->OnDead();
        EXPECT_NEAR(controller->currentLevelData()->progress, c.expected, 1e-4f);
        auto saved = RecordOnDisk();
        ASSERT_TRUE(saved);
        EXPECT_NEAR(saved->progress, c.expected, 1e-4f);
        // Reaching the end of the music brings the progress to 1 but does not complete the level;
        // that takes a call of LevelCompleted().
        EXPECT_EQ(saved->isComplete, c.complete);
        EXPECT_EQ(saved->attempts, c.complete ? 2 : 3);
    }
}

// Music that does not play stays at time 0, which counts as no progress, so a death keeps the
// stored 0.3.
TEST_F(LevelPlayTest, MusicVolumeZeroStopsTheMusicSoProgressStaysAsStored) {
    SaveSettings({.volumeMusic = 0});
    StoreRecord(1, false, 0.3f);
    OpenLevel();
    EXPECT_FALSE(music->IsPlaying());
    RunFor(3);
    // A pause and resume does not start the silent music either.
    controller->OnPausePressed(true);
    // The resume restarts the music in other tests, so the zero volume has to be respected here as
    // well as at the start.
    controller->OnPausePressed(false);
    RunFor(1);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetTime(), 0.0);
    controller->OnDead();
    EXPECT_NEAR(RecordOnDisk()->progress, 0.3f, 1e-6f);
}

TEST_F(LevelPlayTest, AutomaticRetryReloadsOneSecondAfterDeathWithNoPanelOrBanner) {
    SaveSettings({.autoRetry = true});
    OpenLevel();
    RunFor(1.5f);
    controller->OnDead();
    EXPECT_EQ(RecordOnDisk()->attempts, 1);

    // The delay is bracketed: nothing may have happened after 0.95 seconds, and at 1.05 the reload
    // must be done.
    RunFor(0.95f);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(blackMenu->activeSelf());
    EXPECT_FALSE(deathPanel->activeSelf());
    RunFor(0.1f);
    ASSERT_EQ(builds, 2);
    EXPECT_EQ(engine().activeScene().buildIndex, 0);
    // The new attempt: a fresh controller counts it.
    ASSERT_TRUE(controller);
    // The first attempt was saved by the death as 1, so the reloaded, still incomplete level
    // counts 2.
    EXPECT_EQ(controller->currentLevelData()->attempts, 2);
    EXPECT_EQ(caption->text, "Attempt 2");
    // No request was made at all, which is stricter than no banner being visible.
    EXPECT_EQ(BannerRequests(), 0u);
    EXPECT_EQ(VisibleBannersNow(), 0u);
}

TEST_F(LevelPlayTest, WithoutRetryTheDeathPanelAndBannerComeAfterOneSecond) {
    SaveSettings({});
    OpenLevel();
    controller->OnDead();
    // The texts are filled in at the death itself, a second before the panel that shows them.
    EXPECT_EQ(levelNameText->text, kLevelName);
    EXPECT_EQ(attemptsText->text, "Attempt 1");

    RunFor(0.95f);
    EXPECT_FALSE(deathPanel->activeSelf());
    EXPECT_EQ(BannerRequests(), 0u);
    RunFor(0.1f);
    EXPECT_TRUE(deathPanel->activeSelf());
    EXPECT_TRUE(blackMenu->activeSelf());
    EXPECT_FALSE(completedPanel->activeSelf());
    // From here on a pause is refused; the next test relies on the same flag.
    EXPECT_TRUE(controller->endGameShown());
    ASSERT_EQ(BannerRequests(), 1u);
    const ads::LoggedRequest& banner = ads::RequestLog().back();
    EXPECT_EQ(banner.adUnitId, "level-test/banner");
    EXPECT_EQ(banner.extras,
              (std::vector<std::pair<std::string, std::string>>{{"max_ad_content_rating", "G"}}));
    EXPECT_EQ(VisibleBannersNow(), 1u);
    EXPECT_EQ(builds, 1);  // no reload without the player's say

    // The panel's retry reloads the level and takes the banner down.
    controller->ReloadLevel();
    // The reload waits for the end of the frame.
    harness.Frame(kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(VisibleBannersNow(), 0u);
}

TEST_F(LevelPlayTest, PauseIsRefusedOnceAnEndPanelIsShown) {
    SaveSettings({});
    OpenLevel();
    controller->OnDead();
    RunFor(1.1f);
    ASSERT_TRUE(controller->endGameShown());
    const size_t banners = BannerRequests();
    // An accepted pause would switch the shaking camera component off, so a running shake shows
    // that the pause was refused.
    cameraFollow->Shake({0.3f, 5, {}});

    controller->OnPausePressed(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(cameraFollow->enabled());  // the shake goes on
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_TRUE(deathPanel->activeSelf());
    EXPECT_EQ(BannerRequests(), banners);
    // The pause and end panels share one backdrop, so a resume with no pause behind it must not
    // hide it.
    controller->OnPausePressed(false);
    EXPECT_TRUE(blackMenu->activeSelf());  // resume does not take the end panel's backdrop away
}

// Half a second before the pause and 0.4 after it make 0.9, still too early; another 0.15 passes
// the one-second mark. The three seconds spent in the pause must not count.
TEST_F(LevelPlayTest, APauseInTheSecondAfterDeathHoldsTheDeathPanel) {
    SaveSettings({});
    OpenLevel();
    controller->OnDead();
    RunFor(0.5f);
    controller->OnPausePressed(true);
    for (int i = 0; i < 180; ++i) harness.Frame(kFrame);  // 3 s of real time, none of game time
    EXPECT_FALSE(deathPanel->activeSelf());
    controller->OnPausePressed(false);
    RunFor(0.4f);
    EXPECT_FALSE(deathPanel->activeSelf());
    RunFor(0.15f);
    EXPECT_TRUE(deathPanel->activeSelf());
}

// The calls follow each other with no frame between, so the first must mark the attempt as ended
// at once. Otherwise the completion would pay out or the second death would change the record.
TEST_F(LevelPlayTest, OnlyTheFirstEndOfAnAttemptCounts) {
    SaveSettings({});
    OpenLevel();
    controller->OnDead();
    controller->LevelCompleted();  // a zone touched after dying
    controller->OnDead();
    EXPECT_FALSE(RecordOnDisk()->isComplete);
    EXPECT_EQ(RecordOnDisk()->attempts, 1);
    auto player = GameLoader::LoadPlayerData();
    // With no payment there may be no player file at all, and that counts as a balance of zero.
    EXPECT_EQ(player ? player->moneyCount : 0, 0);
    EXPECT_TRUE(EventsNamed("First Level Complete").empty());
}

// ---- completion -------------------------------------------------------------------------------

TEST_F(LevelPlayTest, FirstCompletionPaysAndReportsLaterOnesPayLessAndSendNothing) {
    // The balance goes from 25 to 125 with the first completion and to 135 with the second. The
    // stored 2 attempts become 3 when the level opens, which is the number in the report.
    SaveSettings({});
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{25}));
    // The report writes its time in the current culture, so the expected format depends on this
    // line.
    culture::SetCurrentCulture("ru-RU");  // as the start-up leaves it
    StoreRecord(2, false, 0.4f);
    OpenLevel();

    controller->LevelCompleted();
    EXPECT_EQ(GameLoader::LoadPlayerData()->moneyCount, 25 + kMoneyFirst);
    auto saved = RecordOnDisk();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isComplete);
    EXPECT_EQ(saved->progress, 1.0f);
    EXPECT_EQ(saved->attempts, 3);
    auto reports = EventsNamed("First Level Complete");
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].parameters.size(), 1u);
    EXPECT_EQ(reports[0].parameters[0].first, "Complete Level");
    // Throws if the parameter holds another type than text, which fails the test.
    const std::string value = std::get<std::string>(reports[0].parameters[0].second);
    // The spaces belong to the expected text, including the two before TIME.
    const std::string prefix = "Level Name: Test Level Attempts: 3  TIME: ";
    ASSERT_EQ(value.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(LooksLikeRussianDateTime(value.substr(prefix.size()))) << value;

    // Next attempt, complete this time: no count, the smaller pay, no report.
    controller->ReloadLevel();
    harness.Frame(kFrame);  // loads at its end
    harness.Frame(kFrame);  // the new controller starts
    ASSERT_EQ(builds, 2);
    ASSERT_TRUE(controller->currentLevelData());
    EXPECT_EQ(controller->currentLevelData()->attempts, 3);
    // Two seconds of music would mean a progress of 0.2, so the check below shows that a later
    // completion does not lower the stored 1.
    music->SetTime(2.0);
    controller->LevelCompleted();
    EXPECT_EQ(GameLoader::LoadPlayerData()->moneyCount, 25 + kMoneyFirst + kMoneyLater);
    EXPECT_EQ(RecordOnDisk()->progress, 1.0f);
    EXPECT_EQ(EventsNamed("First Level Complete").size(), 1u);
}

// Runs the same timeline at three frame rates, because the duration must come from game time and
// not from the number of frames drawn.
TEST_F(LevelPlayTest, EndAnimationTakesTwoSecondsThenThePanelComesTwoSecondsLater) {
    struct Case {
        int fps;
    };
    for (const Case c : {Case{60}, Case{30}, Case{144}}) {
        SCOPED_TRACE(c.fps);
        ResetProcess();
        SetUpServices();
        SaveSettings({});
        OpenLevel();
        const float frame = 1.0f / static_cast<float>(c.fps);
        Transform& body = mover->transform();
        const Vec2 start = body.position().xy();
        const Vec2 end{20, 1};

        const float t0 = Time::time();
        controller->LevelCompleted();
        mover->EndGame(explosion, particles, end);
        float explosionAt = -1, panelAt = -1;
        bool emittingAtQuarter = false, sawQuarter = false, sawHalf = false;
        Vec2 halfway{};
        // The ten-second limit turns a panel that never comes into a failed check instead of an
        // endless loop.
        while (panelAt < 0 && Time::time() - t0 < 10) {
            harness.Frame(frame);
            const float t = Time::time() - t0;
            // Samples once, at the first frame at or after the mark, since a frame seldom falls on
            // it exactly.
            if (!sawQuarter && t >= 0.5f) {
                sawQuarter = true;
                emittingAtQuarter = particles->emitting;
            }
            if (!sawHalf && t >= 1.0f) {
                sawHalf = true;
                halfway = body.position().xy();
            }
            if (explosionAt < 0 && explosion->activeSelf()) {
                explosionAt = t;
                // This holds in each pass: the first counts one attempt, and a pass that finds the
                // completed record adds none.
                EXPECT_EQ(completedAttempts->text, "Attempts 1");
                EXPECT_FALSE(completedPanel->activeSelf());
            }
            if (completedPanel->activeSelf()) panelAt = t;
        }
        // The start of the explosion is seen up to a frame late. The panel comes after two waits
        // in a row, so it is allowed two frames.
        EXPECT_NEAR(explosionAt, 2.0f, frame + 1e-3f);
        EXPECT_NEAR(panelAt, 4.0f, 2 * frame + 1e-3f);
        EXPECT_TRUE(blackMenu->activeSelf());
        EXPECT_EQ(BannerRequests(), 1u);

        EXPECT_TRUE(emittingAtQuarter);
        EXPECT_FALSE(particles->emitting);
        // The share of the way covered after one of two seconds. From x = 4 to 20 the middle is
        // 12, and the tolerance of 0.04 is 0.64 units.
        const float fx = (halfway.x - start.x) / (end.x - start.x);
        EXPECT_NEAR(fx, 0.5f, 0.04f);
        EXPECT_NEAR(body.position().x, end.x, 1e-4f);
        EXPECT_NEAR(body.position().y, end.y, 1e-4f);
        // The body shrinks to nothing on its way to the end point.
        EXPECT_NEAR(body.localScale().x, 0.0f, 1e-5f);
        // 100 steps of 60 degrees: 6000 = 16 turns and 240 degrees.
        EXPECT_NEAR(body.eulerAngles().z, 240.0f, 0.5f);
    }
}

TEST_F(LevelPlayTest, APauseDuringTheEndAnimationHoldsIt) {
    SaveSettings({});
    OpenLevel();
    controller->LevelCompleted();
    mover->EndGame(explosion, particles, {20, 1});
    // Half of the two-second animation. The pause then lasts 240 frames, long enough for the rest
    // of it to play if it ran on real time, and the last 1.05 seconds complete it.
    RunFor(1);
    controller->OnPausePressed(true);
    const Vec3 held = mover->transform().position();
    for (int i = 0; i < 240; ++i) harness.Frame(kFrame);
    EXPECT_EQ(mover->transform().position(), held);
    EXPECT_FALSE(explosion->activeSelf());
    controller->OnPausePressed(false);
    RunFor(1.05f);
    EXPECT_TRUE(explosion->activeSelf());
}

// ---- pause ------------------------------------------------------------------------------------

TEST_F(LevelPlayTest, PauseStopsTimeAndMusicShowsThePanelAndABannerResumeUndoesIt) {
    animatedPanels = true;
    SaveSettings({});
    OpenLevel();
    RunFor(1);
    // Kept to show that the music stands still during the pause and goes on from the same place,
    // not from the start.
    const double musicAtPause = music->GetTime();
    cameraFollow->Shake({0.3f, 5, {}});

    controller->OnPausePressed(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(cameraFollow->enabled());  // the shake holds
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_TRUE(blackMenu->activeSelf());
    EXPECT_EQ(BannerRequests(), 1u);
    EXPECT_EQ(VisibleBannersNow(), 1u);
    for (int i = 0; i < 60; ++i) harness.Frame(kFrame);
    EXPECT_NEAR(music->GetTime(), musicAtPause, 1e-6);
    // The panel animates in real time while the game stands.
    EXPECT_EQ(pausePanel->GetComponent<AnimationController>()->currentState(), "Shown");

    controller->OnPausePressed(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(cameraFollow->enabled());
    EXPECT_TRUE(music->IsPlaying());
    // Read right after the resume with no frame between, so the time must still be the one at
    // which the music stopped.
    EXPECT_NEAR(music->GetTime(), musicAtPause, 1e-6);  // continues where it was
    // The controller lets go of its banner at once; the next check waits for pending loads, so one
    // that arrives late must not appear either.
    EXPECT_EQ(controller->banner(), nullptr);
    EXPECT_EQ(VisibleBannersNow(), 0u);
    // The panels play their exit, then switch themselves off.
    EXPECT_TRUE(pausePanel->activeSelf());
    RunFor(0.5f);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_FALSE(blackMenu->activeSelf());
}

// Two frames after the resume the panels are still fading out. The second pause must turn that
// around, or the exit would finish and switch them off while the game is paused.
TEST_F(LevelPlayTest, PausingAgainDuringThePanelsExitBringsItBack) {
    animatedPanels = true;
    SaveSettings({});
    OpenLevel();
    controller->OnPausePressed(true);
    for (int i = 0; i < 30; ++i) harness.Frame(kFrame);
    controller->OnPausePressed(false);
    harness.Frame(kFrame);
    harness.Frame(kFrame);
    controller->OnPausePressed(true);
    for (int i = 0; i < 60; ++i) harness.Frame(kFrame);
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_TRUE(blackMenu->activeSelf());
    EXPECT_EQ(pausePanel->GetComponent<AnimationController>()->currentState(), "Shown");
}

TEST_F(LevelPlayTest, LeavingForTheMenuRestoresTimeTheBannerAndTheMenuMusic) {
    SaveSettings({});
    OpenLevel();
    // The persistent menu music player, kept across loads; the level selection stopped it.
    SceneObject* bgObject;
    DontDestroyAudioSource* bg;
    {
        Engine::CreationBatch batch(engine());
        bgObject = engine().CreateObject("BGMusic");
        // Part of building the persistent player by hand, since the level scene of this fixture
        // has none.
        bgObject->tag = "Music";
        auto* player = bgObject->AddComponent<AudioPlayer>();
        player->clip = Silence(5);
        player->playOnAwake = false;
        bg = bgObject->AddComponent<DontDestroyAudioSource>();
        bg->musicAudioSource = player;
    }
    // Makes sure that this object is the one the shared accessor returns before the test relies on
    // it.
    ASSERT_EQ(DontDestroyAudioSource::BGAudioSource(), bg);
    bg->Stop();

    controller->OnPausePressed(true);
    ASSERT_EQ(VisibleBannersNow(), 1u);
    controller->LoadLevel("Menu");
    // Time scale, banner and menu music are checked before any frame runs: LoadLevel() puts them
    // right itself, while the scene changes at the end of the next frame.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(controller->banner(), nullptr);
    EXPECT_TRUE(bg->musicAudioSource->IsPlaying());
    harness.Frame(kFrame);
    EXPECT_EQ(engine().activeScene().name, "Menu");
    // The reference is empty because the controller went away with its scene.
    EXPECT_FALSE(controller);
    EXPECT_EQ(VisibleBannersNow(), 0u);
}

TEST_F(LevelPlayTest, ANewLevelControllerUndoesAPauseLeftBehind) {
    SaveSettings({});
    OpenLevel();
    controller->OnPausePressed(true);
    // Asked for while the time scale is still zero, so the reload must not depend on game time
    // passing.
    controller->ReloadLevel();  // retry from the pause panel
    harness.Frame(kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(VisibleBannersNow(), 0u);
}

// ---- texts ------------------------------------------------------------------------------------

struct LanguageCase {
    const char* language;
    // The texts end in a space, and the number is put straight after them.
    const char* attempt;
    const char* attempts;
};

class LevelPlayLanguage : public LevelPlayTest, public ::testing::WithParamInterface<LanguageCase> {};

// The stored 6 attempts open as the seventh. Calling the completion step directly after the death
// fills the third text without playing the end animation.
TEST_P(LevelPlayLanguage, CaptionDeathAndCompletionTextsFollowTheLanguage) {
    const LanguageCase& c = GetParam();
    SaveSettings({.language = c.language});
    StoreRecord(6, false, 0);
    OpenLevel();
    EXPECT_EQ(caption->text, std::string(c.attempt) + "7");
    controller->OnDead();
    EXPECT_EQ(attemptsText->text, std::string(c.attempt) + "7");
    controller->OnLevelCompleted();
    EXPECT_EQ(completedAttempts->text, std::string(c.attempts) + "7");
}

// The FR case expects the English words, so a language without texts of its own is covered as
// well.
INSTANTIATE_TEST_SUITE_P(Languages, LevelPlayLanguage,
                         ::testing::Values(LanguageCase{"EN", "Attempt ", "Attempts "},
                                           LanguageCase{"RU", "Попытка ", "Попыток "},
                                           LanguageCase{"DE", "Versuch ", "Versuche "},
                                           LanguageCase{"FR", "Attempt ", "Attempts "}));

// ---- the attempt caption ----------------------------------------------------------------------

/// Moves the camera during the frame, as the follow step does inside the physics step.
class CameraDolly : public ComponentBase<CameraDolly> {
  public:
    // Fast enough to leave the caption behind: in 1.8 seconds the camera covers 21.6 units.
    float speed = 12;  // units per second
    void Update() override { transform().Translate({speed * Time::deltaTime(), 0, 0}); }
};

// Builds a scene of its own with no level controller, so nothing but the caption's component can
// hold it in place and remove it.
TEST_F(LevelPlayTest, AttemptCaptionStaysInTheWorldWhileTheCameraMovesAndGoesAfterTwoSeconds) {
    SceneObject* cameraObject;
    Canvas* canvas;
    RectTransform* label;
    {
        Engine::CreationBatch batch(engine());
        cameraObject = engine().CreateObject("Camera");
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<Camera>();
        cameraObject->AddComponent<CameraDolly>();
        SceneObject* canvasObject = engine().CreateObject("CaptionCanvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        // In this mode the canvas moves with the camera and would carry its children along, so the
        // caption has to correct its position to stay in the world.
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        SceneObject* captionObject = engine().CreateObject("Caption", &canvasObject->transform());
        label = captionObject->AddComponent<RectTransform>();
        label->anchoredPosition = {0, 200};
        label->sizeDelta = {800, 120};
        captionObject->AddComponent<TextLabel>()->text = "Attempt 1";
        captionObject->AddComponent<AttemptText>()->rectTransform = label;
    }
    // The plain pointers are no longer valid once the caption removes itself; this reference turns
    // empty and can still be tested.
    Ref<SceneObject> captionObject = &label->gameObject();
    // The first frame lays the caption out, and the position it has then is the one it must keep.
    harness.Frame(kFrame);
    const Vec3 pinned = label->transform().position();
    const Vec2 screenAtStart = Camera::main()->WorldToScreenPoint(pinned).xy();
    EXPECT_GT(pinned.y, 0.5f);  // placed above the middle of the view

    RunFor(1.8f);
    ASSERT_TRUE(captionObject);
    // Laid out as it is drawn: the canvas follows the camera, the caption does not.
    UI::ForceLayout();
    EXPECT_NEAR(canvas->transform().position().x, cameraObject->transform().position().x, 1e-3f);
    EXPECT_GT(cameraObject->transform().position().x, 20.0f);
    const Vec3 now = label->transform().position();
    EXPECT_NEAR(now.x, pinned.x, 1e-3f);
    EXPECT_NEAR(now.y, pinned.y, 1e-3f);
    EXPECT_LT(Camera::main()->WorldToScreenPoint(now).x, screenAtStart.x - 100);  // left behind on screen

    // Brings the total to a little over two seconds, the caption's lifetime.
    RunFor(0.25f);
    EXPECT_FALSE(captionObject);
}

// ---- the shipped interface template -----------------------------------------------------------

class LevelInterface : public LevelPlayTest {
  protected:
    LevelInterface() {
        // The template comes from the installed content, which must be there before the level is
        // built.
        Content::Install(LevelRegistry());
        Screen::SetSize(1280, 720);
    }

    /// A level as the level builder makes one: a camera, the music, the template placed with the
    /// references outside it filled in (the builder's overrides).
    void BuildInterfaceLevel() {
        ++builds;
        Engine::CreationBatch batch(engine());
        SceneObject* cameraObject = engine().CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<Camera>()->backgroundColor = Color(0.10f, 0.12f, 0.30f);
        SceneObject* musicObject = engine().CreateObject("Music Of The Level");
        music = musicObject->AddComponent<AudioPlayer>();
        music->clip = Silence(10);
        music->playOnAwake = false;

        ui = Content::Instantiate("level/ui");
        // Found by searching the template, since the controller sits on a child object. The music
        // and the level's data are filled in because the template does not contain them.
        controller = ui->GetComponentInChildren<UI_Controller_Game>();
        controller->musicAudioSource = music;
        auto item = std::make_shared<LevelDataItem>();
        item->levelName = kLevelName;
        item->moneyForPassingBefore = kMoneyFirst;
        controller->levelDataItem = item;
    }
    void OpenInterfaceLevel() { OpenWith([this] { BuildInterfaceLevel(); }); }

    // Follows the path one name at a time from the root of the template:
    // Canvas/DeathPanel/Retry/Label takes four searches. A name that is not found ends the walk
    // and is reported with the whole path. Hidden objects are found too, as the panels are.
    SceneObject* At(const std::string& path) {
        Transform* t = &ui->transform();
        size_t start = 0;
        while (t && start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            t = t->Find(part);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->gameObject() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        SceneObject* o = At(path);
        // The argument includes inactive objects, since titles are read from panels that are still
        // hidden.
        auto* label = o ? o->GetComponentInChildren<TextLabel>(true) : nullptr;
        return label ? label->text : "(none)";
    }

    /// Presses and releases the pointer on the middle of the element, as a finger would.
    void Click(const std::string& path) {
        SceneObject* o = At(path);
        ASSERT_NE(o, nullptr);
        Vec2 corners[4];
        ASSERT_TRUE(o->GetComponent<RectTransform>()->GetScreenCorners(corners)) << path;
        // Corners 0 and 2 lie opposite each other, so their mean is the centre.
        const Vec2 middle = (corners[0] + corners[2]) * 0.5f;
        const auto hits = UI::RaycastAll(middle);
        // Makes sure that something at this point takes touches; it does not say which element
        // that is. The effects checked after the click show that.
        ASSERT_FALSE(hits.empty()) << path;
        harness.PointerDown(middle);
        // Press and release go into separate frames, so that the interface sees both.
        harness.Frame(kFrame);
        harness.PointerUp();
        harness.Frame(kFrame);
    }

    void Screenshot(const std::string& name) {
        // Pictures are written just when this variable names a folder; in a normal run the call
        // does nothing.
        const char* dir = std::getenv("CADENCE_SCREENSHOTS");
        if (!dir) return;
        Bitmap bitmap;
        std::string error;
        ASSERT_TRUE(RenderScene(1280, 720, bitmap, error)) << error;
        EXPECT_TRUE(WritePng(bitmap, std::filesystem::path(dir) / (name + ".png"), error)) << error;
    }

    // Set anew at each build of the level, so paths are looked up in the current copy after a
    // reload.
    SceneObject* ui = nullptr;
};

// Compares the controller's references with the objects found by path, so a renamed or wrongly
// linked part of the template shows up by name.
TEST_F(LevelInterface, TheTemplateWiresTheControllerToItsOwnPanelsAndLabels) {
    SaveSettings({});
    OpenInterfaceLevel();
    EXPECT_EQ(controller->gameObject().name, "LevelPlay");
    EXPECT_EQ(controller->blackMenu.get(), At("Canvas/BlackMenu"));
    EXPECT_EQ(controller->pausePanel.get(), At("Canvas/PausePanel"));
    EXPECT_EQ(controller->endGamePanelDead.get(), At("Canvas/DeathPanel"));
    EXPECT_EQ(controller->endGamePanelCompleted.get(), At("Canvas/CompletedPanel"));
    EXPECT_EQ(&controller->levelNameText->gameObject(), At("Canvas/DeathPanel/LevelName"));
    EXPECT_EQ(&controller->attemptsText->gameObject(), At("Canvas/DeathPanel/Attempt"));
    EXPECT_EQ(&controller->attemptText->gameObject(), At("CaptionCanvas/AttemptCaption"));
    EXPECT_EQ(&controller->attemptsInCompletedMenu->gameObject(), At("Canvas/CompletedPanel/Attempts"));
    auto* pin = At("CaptionCanvas/AttemptCaption")->GetComponent<AttemptText>();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(&pin->rectTransform->gameObject(), At("CaptionCanvas/AttemptCaption"));
    EXPECT_EQ(At("CaptionCanvas")->GetComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceCamera);
    // Everything but the pause button waits to be shown; the panels fade, the pause one in real time.
    for (const char* panel :
         {"Canvas/BlackMenu", "Canvas/PausePanel", "Canvas/DeathPanel", "Canvas/CompletedPanel"}) {
        SCOPED_TRACE(panel);
        EXPECT_FALSE(At(panel)->activeSelf());
        auto* anim = At(panel)->GetComponent<AnimationController>();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->unscaledTime);
        // The lookup gives an index, so 0 or more means that the state machine has the parameter.
        EXPECT_GE(anim->controller->FindParameter("Hide"), 0);
    }
    EXPECT_TRUE(At("Canvas/PauseButton")->activeSelf());
    EXPECT_EQ(TextAt("CaptionCanvas/AttemptCaption"), "Attempt 1");
}

TEST_F(LevelInterface, StaticTextsComeInTheSavedLanguage) {
    struct Case {
        const char* language;
        const char* paused;
        const char* complete;
        const char* retry;
    };
    const Case cases[] = {{"EN", "PAUSED", "LEVEL COMPLETE!", "RETRY"},
                          {"RU", "ПАУЗА", "УРОВЕНЬ ПРОЙДЕН!", "ЗАНОВО"},
                          {"DE", "PAUSE", "LEVEL GESCHAFFT!", "NOCHMAL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ResetProcess();
        SetUpServices();
        // Installed again for each language, because ResetProcess() came after the fixture's own
        // installation.
        Content::Install(LevelRegistry());
        SaveSettings({.language = c.language});
        OpenInterfaceLevel();
        EXPECT_EQ(TextAt("Canvas/PausePanel/Title"), c.paused);
        EXPECT_EQ(TextAt("Canvas/CompletedPanel/Title"), c.complete);
        EXPECT_EQ(TextAt("Canvas/DeathPanel/Retry/Label"), c.retry);
        EXPECT_EQ(TextAt("Canvas/PausePanel/Retry/Label"), c.retry);
    }
}

TEST_F(LevelInterface, PauseResumeAndTheDeathPanelsMenuButtonWorkByTouch) {
    SaveSettings({});
    OpenInterfaceLevel();
    RunFor(0.5f);
    Screenshot("level-start");

    Click("Canvas/PauseButton");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(At("Canvas/PausePanel")->activeSelf());
    // The pause fade runs on real time, so plain frames bring it to its end; waiting for game time
    // would not.
    for (int i = 0; i < 30; ++i) harness.Frame(kFrame);
    Screenshot("level-pause");
    Click("Canvas/PausePanel/Resume");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    RunFor(0.5f);
    EXPECT_FALSE(At("Canvas/PausePanel")->activeSelf());

    controller->OnDead();
    // One second until the panel comes and half a second for its fade, so that the button can be
    // touched.
    RunFor(1.5f);
    ASSERT_TRUE(At("Canvas/DeathPanel")->activeSelf());
    EXPECT_EQ(TextAt("Canvas/DeathPanel/LevelName"), kLevelName);
    EXPECT_EQ(TextAt("Canvas/DeathPanel/Attempt"), "Attempt 1");
    Screenshot("level-death");
    Click("Canvas/DeathPanel/Menu");
    harness.Frame(kFrame);
    EXPECT_EQ(engine().activeScene().name, "LevelSelect");
}

TEST_F(LevelInterface, ThePauseMenusRetryAndTheCompletionPanelsButtonsLeaveTheLevel) {
    SaveSettings({});
    OpenInterfaceLevel();
    Click("Canvas/PauseButton");
    Click("Canvas/PausePanel/Retry");
    // One more frame for the scene change that the button asked for.
    harness.Frame(kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    controller->LevelCompleted();
    controller->OnLevelCompleted();  // as the end animation does when it finishes
    // Two seconds until the panel comes, and the rest lets it fade in before it is touched.
    RunFor(2.6f);
    ASSERT_TRUE(At("Canvas/CompletedPanel")->activeSelf());
    // The retry from the pause menu counted as a second attempt although the first did not end in
    // a death.
    EXPECT_EQ(TextAt("Canvas/CompletedPanel/Attempts"), "Attempts 2");
    Screenshot("level-complete");
    Click("Canvas/CompletedPanel/Retry");
    harness.Frame(kFrame);
    EXPECT_EQ(builds, 3);

    controller->LevelCompleted();
    controller->OnLevelCompleted();
    RunFor(2.6f);
    Click("Canvas/CompletedPanel/Menu");
    harness.Frame(kFrame);
    EXPECT_EQ(engine().activeScene().name, "LevelSelect");
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

// The banner shown with the pause, death and completion panels sits above them on every screen.
TEST_F(LevelInterface, BannersNeverOverlapAPanel) {
    OpenInterfaceLevel();
    // Made by hand for the layout calculation alone, so no ad is loaded.
    const ads::BannerStrip strip{"unit/banner", ads::AdSize::Banner, ads::AdPosition::Top};
    // From narrow to very wide screens, since the panels and the banner may scale differently.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {1920, 1080}, {640, 360}, {2400, 1080}, {1024, 768}}) {
        Screen::SetSize(w, h);
        const ads::Rect banner = ads::Layout(static_cast<float>(w), static_cast<float>(h)).BannerArea(strip);
        for (const char* name : {"Canvas/PausePanel", "Canvas/DeathPanel", "Canvas/CompletedPanel"}) {
            SceneObject* panel = At(name);
            ASSERT_TRUE(panel) << name;
            panel->SetActive(true);
            // Lays the interface out again after the change of screen size and the activation, so
            // the corners belong to this screen.
            UI::ForceLayout();
            Vec2 corners[4];
            ASSERT_TRUE(panel->GetComponent<RectTransform>()->GetScreenCorners(corners));
            float top = corners[0].y;
            // Screen y grows downwards here, so the smallest y of the four corners is the panel's
            // upper edge.
            for (const Vec2& c : corners) top = std::min(top, c.y);
            // The banner's lower edge is its y plus its height; the panel must begin at least 10
            // pixels below that.
            EXPECT_GE(top, banner.y + banner.height + 10) << name << " at " << w << "x" << h << ": a gap under the banner";
            // Hidden again, so the panels are measured one at a time.
            panel->SetActive(false);
        }
    }
}

}  // namespace
}  // namespace cadence
