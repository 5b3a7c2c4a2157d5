/*
 * Carries one attempt at a level from scene start to its end. Start fetches the settings and the
 * level's record and counts the attempt; then OnDead or LevelCompleted closes it, whichever comes
 * first, with attemptOver shutting out the other. The closing call does its bookkeeping at once,
 * while respawn, reload and panels follow from sequences that wait. The completion panel has its
 * own entry, OnLevelCompleted, so paying the reward and showing the panel are separate steps.
 * Failures in loading, saving, ad requests and analytics are logged and play goes on. Pause and
 * end panels share one backdrop and one banner.
 */
#include "gameplay/ui_controller_game.h"

#include <algorithm>
#include <exception>

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "gameplay/camera_follow.h"
#include "gameplay/practice_mode.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/background_audio.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "platform/ui/text_label.h"

namespace cadence {

// The strings are the names by which scenes, templates and button events reach these members, so
// changing one breaks the content that uses it. The record, the settings and the attempt flags are
// left out because they belong to a running attempt.
CADENCE_COMPONENT(UI_Controller_Game, "UI_Controller_Game", Component) {
    t.Field("cameraFollow", &UI_Controller_Game::cameraFollow);
    t.Field("blackMenu", &UI_Controller_Game::blackMenu);
    t.Field("pausePanel", &UI_Controller_Game::pausePanel);
    t.Field("endGamePanelDead", &UI_Controller_Game::endGamePanelDead);
    t.Field("endGamePanelCompleted", &UI_Controller_Game::endGamePanelCompleted);
    t.Field("musicAudioSource", &UI_Controller_Game::musicAudioSource);
    t.Field("levelCompletedClip", &UI_Controller_Game::levelCompletedClip);
    t.Field("levelNameText", &UI_Controller_Game::levelNameText);
    t.Field("attemptsText", &UI_Controller_Game::attemptsText);
    t.Field("attemptText", &UI_Controller_Game::attemptText);
    t.Field("attemptsInCompletedMenu", &UI_Controller_Game::attemptsInCompletedMenu);
    t.Field("levelDataItem", &UI_Controller_Game::levelDataItem);
    t.Operation("OnPausePressed", &UI_Controller_Game::OnPausePressed);
    t.Operation("LoadLevel", &UI_Controller_Game::LoadLevel);
    t.Operation("ReloadLevel", &UI_Controller_Game::ReloadLevel);
    t.Operation("OnLevelCompleted", &UI_Controller_Game::OnLevelCompleted);
}

namespace {

// The trigger that plays a panel's exit, ending with the panel switching itself off.
const std::string kHideTrigger = "Hide";
// The state of that exit in the panel controllers.
const std::string kExitState = "Out";

void ClickButton() {
    if (BackgroundAudio* bg = BackgroundAudio::Current()) bg->ClickButton();
}

// Returns the controller only when it can carry out a hide: present, active and enabled, with a
// "Hide" parameter. Null tells HidePanel to switch the object off directly, and ShowPanel that no
// exit can be under way.
AnimationController* PanelAnimator(SceneObject& panel) {
    AnimationController* anim = panel.GetComponent<AnimationController>();
    if (!anim || !anim->isActiveAndEnabled() || !anim->controller) return nullptr;
    if (anim->controller->FindParameter(kHideTrigger) < 0) return nullptr;
    return anim;
}

}  // namespace

UI_Controller_Game::UI_Controller_Game() = default;

// Written out because the unique_ptr in bannerView rules out a default copy. Members not listed
// take their initial values, so attemptProgress_ is -1 and attemptOver false in the copy. A new
// authored field must be added here too, or copies lose it.
UI_Controller_Game::UI_Controller_Game(const UI_Controller_Game& other)
    : ComponentBase(other),
      cameraFollow(other.cameraFollow),
      blackMenu(other.blackMenu),
      pausePanel(other.pausePanel),
      endGamePanelDead(other.endGamePanelDead),
      endGamePanelCompleted(other.endGamePanelCompleted),
      musicAudioSource(other.musicAudioSource),
      levelCompletedClip(other.levelCompletedClip),
      levelNameText(other.levelNameText),
      attemptsText(other.attemptsText),
      attemptText(other.attemptText),
      attemptsInCompletedMenu(other.attemptsInCompletedMenu),
      levelDataItem(other.levelDataItem) {}

// Has to stay in this file: the header only forward-declares ads::BannerView, and destroying the
// unique_ptr needs the complete type.
UI_Controller_Game::~UI_Controller_Game() = default;

// ---- texts -------------------------------------------------------------------------------------

std::string UI_Controller_Game::AttemptCaption(const std::string& language, int attempts) {
    // The match is exact, so "DE" with 3 gives "Versuch 3" but "de" falls through to "Attempt 3".
    // Each word brings its own trailing space.
    const char* word = language == "RU" ? "Попытка " : language == "DE" ? "Versuch " : "Attempt ";
    return word + std::to_string(attempts);
}

std::string UI_Controller_Game::AttemptsCaption(const std::string& language, int attempts) {
    const char* word = language == "RU" ? "Попыток " : language == "DE" ? "Versuche " : "Attempts ";
    return word + std::to_string(attempts);
}

const std::string& UI_Controller_Game::language() const {
    // Static because the function returns a reference, which must outlive the call. It serves
    // while settings is null, as it is before Start has run.
    static const std::string english = "EN";
    return settings ? settings->language : english;
}

// ---- start ---------------------------------------------------------------------------------------

void UI_Controller_Game::Awake() {
    Time::SetTargetFrameRate(60);
    // A scale still at 0 would hold the WaitSeconds sequences of this controller, and neither
    // reload nor end panel would come. A scale above 1 is left as it is.
    if (Time::timeScale() < 1) Time::SetTimeScale(1);
}

void UI_Controller_Game::Start() {
    if (musicAudioSource) musicAudioSource->Play();

    // An unreadable save file is set aside (the level then starts as a first visit); other store
    // failures are logged and the level plays on without saving.
    try {
        settings = GameLoader::SetAsideUnreadable([] { return GameLoader::GetSettings(); });
    } catch (const std::exception& error) {
        Log::Error(std::string("UI_Controller_Game: ") + error.what());
    }
    if (!settings) {
        Log::Error("UI_Controller_Game: no settings record; playing with default settings");
        // The volume check at the end of Start reads settings without a null test and relies on
        // this default.
        settings = GameLoader::DefaultSettings();
    }

    if (levelDataItem) {
        const std::string& name = levelDataItem->levelName;
        try {
            levelData = GameLoader::SetAsideUnreadable([&] { return GameLoader::GetCurrentLevelData(name); });
        } catch (const std::exception& error) {
            Log::Error(std::string("UI_Controller_Game: ") + error.what());
        }
        const bool practice = PracticeMode::Active();  // nothing of a practice run is recorded
        if (!levelData) {
            levelData = std::make_shared<LevelData>(name, 0, false, 0.0f, true);
            // Written with the attempt count still 0; the increment that follows stays in memory
            // until OnDead or LevelCompleted saves it.
            if (!practice) SaveLevelRecord();
        }
        // The count freezes once the level is complete, so it keeps telling how many attempts the
        // first completion took. A stored 4 on an open level becomes 5 here, and the caption reads
        // "Attempt 5".
        if (!levelData->isComplete && !practice) levelData->attempts = SaturatingAdd(levelData->attempts, 1);
        // Kept apart from levelData->progress, which OnDead and LevelCompleted overwrite during
        // the attempt.
        bestAtStart_ = std::clamp(levelData->progress, 0.0f, 1.0f);
    } else {
        Log::Error("UI_Controller_Game: no levelDataItem; this attempt is not recorded");
    }

    if (attemptText) attemptText->text = AttemptCaption(language(), levelData ? levelData->attempts : 1);
    // The music was started before the settings were known, so a muted player's music is stopped
    // again here.
    if (settings->volumeMusic == 0 && musicAudioSource) musicAudioSource->Stop();
}

void UI_Controller_Game::OnDestroy() {
    DestroyBanner();
}

// Does nothing without a record, as when the level has no levelDataItem. A failed write is not
// passed on, so OnDead still reaches its ad check and the reload or panel.
void UI_Controller_Game::SaveLevelRecord() {
    if (!levelData) return;
    try {
        GameLoader::SaveLevel(levelData);
    } catch (const std::exception& error) {
        Log::Error(std::string("UI_Controller_Game: saving the level failed: ") + error.what());
    }
}

// ---- death -----------------------------------------------------------------------------------

void UI_Controller_Game::OnDead() {
    // A second hit during the wait, or a death after the end zone, would otherwise save again and
    // start a second sequence.
    if (attemptOver) return;
    attemptOver = true;

    float p = 0;
    // The length test keeps the division away from zero; without music the progress is 0. For
    // example, 30 s into a 120 s clip gives 0.25.
    if (musicAudioSource && musicAudioSource->ClipLength() > 0)
        p = static_cast<float>(musicAudioSource->GetTime() / musicAudioSource->ClipLength());
    p = std::clamp(p, 0.0f, 1.0f);
    attemptProgress_ = p;  // shown on the death panel, also for a completed level
    if (PracticeMode::Active()) {
        // Practice: no progress, no save, no interstitial; back to the last checkpoint.
        StartSequence(PracticeRespawnTimer());
        return;
    }
    // Only a better run replaces the stored best: 0.25 against a stored 0.4 leaves 0.4.
    if (levelData && !levelData->isComplete && p > levelData->progress) levelData->progress = p;
    SaveLevelRecord();  // also when no progress was made: the attempt count must reach the file
    // An exception let through here would leave the player dead with neither a reload nor a panel,
    // since both are started below.
    try {
        AdsLauncher::AddTimerAds();
    } catch (const std::exception& error) {
        Log::Error(std::string("UI_Controller_Game: interstitial check failed: ") + error.what());
    }

    // Automatic retry never sets isEndGame, so a pause is still accepted during this wait and
    // holds the reload back.
    if (settings && settings->autoRetry) {
        StartSequence(ReloadLevelTimer());
        return;
    }
    if (levelNameText && levelDataItem) levelNameText->text = levelDataItem->GetTitle(language());
    if (attemptsText) attemptsText->text = AttemptCaption(language(), levelData ? levelData->attempts : 1);
    StartSequence(OpenEndGamePanelDead());
}

Sequence UI_Controller_Game::PracticeRespawnTimer() {
    co_await WaitSeconds(0.6f);
    DestroyBanner();
    PracticeMode::Respawn();
}

Sequence UI_Controller_Game::ReloadLevelTimer() {
    co_await WaitSeconds(1);
    ReloadLevel();
}

Sequence UI_Controller_Game::OpenEndGamePanelDead() {
    co_await WaitSeconds(1);
    EnableEndGamePanelDead();
}

// ---- completion ------------------------------------------------------------------------------

void UI_Controller_Game::LevelCompleted() {
    if (attemptOver) return;
    attemptOver = true;

    // Stands above the return below, so practice runs and levels without a record get the sound as
    // well.
    if (musicAudioSource && levelCompletedClip)
        musicAudioSource->PlayOneShot(levelCompletedClip, settings ? settings->volumeSounds : 1.0f);
    if (!levelData || !levelDataItem || PracticeMode::Active()) return;  // practice pays nothing

    std::shared_ptr<PlayerData> player;
    try {
        player = GameLoader::SetAsideUnreadable([] { return GameLoader::GetPlayerData(); });
    } catch (const std::exception& error) {
        Log::Error(std::string("UI_Controller_Game: ") + error.what());
    }
    if (!player) player = std::make_shared<PlayerData>();

    // Must be read before isComplete is set below, as it picks the reward. A level paying 50
    // before and 5 after gives 50 once and 5 for each later completion.
    if (levelData->isComplete) {
        player->moneyCount = SaturatingAdd(player->moneyCount, levelDataItem->moneyForPassingAfter);
    } else {
        player->moneyCount = SaturatingAdd(player->moneyCount, levelDataItem->moneyForPassingBefore);
        ReportFirstLevelComplete(levelDataItem->levelName, levelData->attempts);
    }
    levelData->isComplete = true;
    levelData->progress = 1;

    // The reward and the completed level are booked together: a kill between the two files must
    // not leave the money paid and the level still open (it would pay the first reward again).
    try {
        GameLoader::SaveCompletion(player, levelData);
    } catch (const std::exception& error) {
        Log::Error(std::string("UI_Controller_Game: saving the completion failed: ") + error.what());
    }
}

void UI_Controller_Game::ReportFirstLevelComplete(const std::string& levelName, int attempts) {
    const std::string value = "Level Name: " + levelName + " Attempts: " + std::to_string(attempts) +
                              "  TIME: " + culture::FormatDateTime(culture::LocalNow());
    // LevelCompleted saves the reward after this call, so an exception from the send would cost
    // the player that save.
    try {
        analytics::CustomEvent("First Level Complete", {{"Complete Level", value}});
    } catch (const std::exception& error) {
        Log::Error(std::string("UI_Controller_Game: analytics report failed: ") + error.what());
    }
}

void UI_Controller_Game::OnLevelCompleted() {
    if (attemptsInCompletedMenu)
        attemptsInCompletedMenu->text = AttemptsCaption(language(), levelData ? levelData->attempts : 1);
    // The 2 s run from this call and not from LevelCompleted, so the panel's timing follows
    // whatever calls this operation.
    StartSequence(OpenEndGamePanelCompleted());
}

Sequence UI_Controller_Game::OpenEndGamePanelCompleted() {
    co_await WaitSeconds(2);
    EnableEndGamePanelCompleted();
}

// ---- panels ----------------------------------------------------------------------------------

void UI_Controller_Game::ShowPanel(const Ref<SceneObject>& panel) {
    if (!panel) return;
    // A panel that is on and not leaving passes through this method untouched, so a repeated call
    // does not replay its entry.
    if (!panel->activeSelf()) {
        panel->SetActive(true);  // its controller starts in the entry
        return;
    }
    // Still playing its exit from an earlier hide: bring it in again from the start.
    if (AnimationController* anim = PanelAnimator(*panel)) {
        // A trigger that is set but not yet consumed counts as leaving too: after a quick resume
        // and pause the controller may still be in its old state with "Hide" waiting.
        if (anim->IsTriggerSet(kHideTrigger) || anim->currentState() == kExitState) {
            anim->ResetTrigger(kHideTrigger);
            panel->SetActive(false);
            panel->SetActive(true);
        }
    }
}

void UI_Controller_Game::HidePanel(const Ref<SceneObject>& panel) {
    if (!panel || !panel->activeSelf()) return;
    if (AnimationController* anim = PanelAnimator(*panel)) {
        // The object stays active while the exit plays, so activeSelf alone does not tell shown
        // from leaving; ShowPanel checks for that case.
        anim->SetTrigger(kHideTrigger);
        return;
    }
    panel->SetActive(false);
}

void UI_Controller_Game::EnableEndGamePanelDead() {
    // From here OnPausePressed is refused. A resume accepted now would hide the shared blackMenu
    // and destroy the banner while the end panel is up.
    isEndGame = true;
    ShowPanel(blackMenu);
    ShowPanel(endGamePanelDead);
    RequestBanner();
}

void UI_Controller_Game::EnableEndGamePanelCompleted() {
    isEndGame = true;
    ShowPanel(blackMenu);
    ShowPanel(endGamePanelCompleted);
    RequestBanner();
}

// ---- banner ----------------------------------------------------------------------------------

void UI_Controller_Game::RequestBanner() {
    DestroyBanner();
    try {
        AdEventPump::Install();
        bannerView = std::make_unique<ads::BannerView>(ads::Settings().bannerAdUnitId, ads::AdSize::Banner,
                                                       ads::AdPosition::Top);
        bannerView->LoadAd(AdsLauncher::BuildRequest());
    } catch (const std::exception& error) {
        // The banner may exist already when loading throws; dropping it makes banner() report null
        // after a failure.
        bannerView.reset();
        Log::Error(std::string("UI_Controller_Game: banner request failed: ") + error.what());
    }
}

void UI_Controller_Game::DestroyBanner() {
    // Callers need not know whether a banner exists: a second call finds null and returns.
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// ---- pause and leaving -----------------------------------------------------------------------

void UI_Controller_Game::OnPausePressed(bool enable) {
    if (isEndGame) return;
    if (cameraFollow) cameraFollow->Pause(enable);
    if (enable) {
        ShowPanel(blackMenu);
        ShowPanel(pausePanel);
        Time::SetTimeScale(0);
        // Only music that is playing is held; music stopped by a death or by a volume of 0 stays
        // stopped when the game resumes.
        if (musicAudioSource && musicAudioSource->IsPlaying()) {
            musicAudioSource->Pause();
            // Records what the pause itself did. A second pause call finds the music silent and
            // leaves the flag set, so the resume still restarts it.
            musicHeldByPause = true;
        }
        RequestBanner();
    } else {
        HidePanel(blackMenu);
        HidePanel(pausePanel);
        DestroyBanner();
        Time::SetTimeScale(1);
        if (musicAudioSource && musicHeldByPause) musicAudioSource->Play();  // resumes where it was
        // Without this, a repeated resume would call Play on music that no pause is holding.
        musicHeldByPause = false;
    }
    ClickButton();
}

void UI_Controller_Game::LoadLevel(const std::string& levelName) {
    DestroyBanner();
    // Leaving from the pause panel happens at scale 0, and the target scene need not hold a
    // controller whose Awake would put it right.
    if (Time::timeScale() < 1) Time::SetTimeScale(1);
    if (BackgroundAudio* bg = BackgroundAudio::Current()) {
        bg->Play();
        bg->ClickButton();
    }
    Engine::Current().LoadScene(levelName);
}

void UI_Controller_Game::ReloadLevel() {
    // The time scale is not touched here, unlike in LoadLevel, because Awake in the reloaded level
    // raises a scale below 1.
    DestroyBanner();
    Engine& engine = Engine::Current();
    const SceneInfo& scene = engine.activeScene();
    // A level opened by name outside the build list (a scene file given to a tool) has no index.
    if (scene.buildIndex >= 0)
        engine.LoadScene(scene.buildIndex);
    else
        engine.LoadScene(scene.name);
}

}  // namespace cadence

namespace cadence {
AudioPlayer* UI_Controller_Game::music() const { return musicAudioSource.get(); }
}  // namespace cadence
