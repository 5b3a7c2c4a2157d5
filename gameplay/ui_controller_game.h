#pragma once
// One attempt at a level: the attempt count and caption at the start, the best progress and the
// save at a death, the reward at the end, the pause, the death and completion panels and the scene
// changes of their buttons. Main thread only; every wait is in scaled game time, so a pause holds it.
//
// content/templates/level/ui.json is a level's interface: this controller on "LevelPlay" wired to
// the panels and labels of the template. A level scene places it and fills in, by override, what
// lies outside it: on "LevelPlay" the fields cameraFollow, musicAudioSource, levelCompletedClip and
// levelDataItem; and the onClick of "Canvas/PauseButton" and "Canvas/PausePanel/Resume", which
// call OnPausePressed(true / false) here and must call the character's OnPausePressed too.
#include <memory>
#include <string>

#include "data/catalogue.h"
#include "data/records.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace cadence {

class AudioPlayer;
class CameraFollow;
class TextLabel;
namespace ads {
class BannerView;
}

/// The level's controller. Panels are shown by switching their object on (an animation
/// controller on them plays its entry) and hidden through their controller's "Hide" trigger, so
/// the exit plays before the panel switches itself off; without such a controller they are
/// switched off at once. References that are missing are skipped.
class UI_Controller_Game : public ComponentBase<UI_Controller_Game> {
  public:
    CADENCE_TYPE(UI_Controller_Game);

    Ref<CameraFollow> cameraFollow;  ///< paused with the game
    Ref<SceneObject> blackMenu;      ///< the dimmed backdrop behind the pause and end panels
    Ref<SceneObject> pausePanel;
    Ref<SceneObject> endGamePanelDead;
    Ref<SceneObject> endGamePanelCompleted;
    Ref<AudioPlayer> musicAudioSource;       ///< the level's music; its time over its length is the progress
    ClipHandle levelCompletedClip;           ///< played once at completion
    Ref<TextLabel> levelNameText;            ///< death panel: the level's name
    Ref<TextLabel> attemptsText;             ///< death panel: "Attempt N"
    Ref<TextLabel> attemptText;              ///< the caption shown in the level at the start
    Ref<TextLabel> attemptsInCompletedMenu;  ///< completion panel: "Attempts N"
    /// The level's catalogue record: its name keys the progress record; the money it pays.
    std::shared_ptr<const LevelDataItem> levelDataItem;

    UI_Controller_Game();
    /// Copies the authored references; the copy has no record, no banner and no attempt running.
    UI_Controller_Game(const UI_Controller_Game& other);
    ~UI_Controller_Game() override;

    /// 60 frames per second; a time scale below 1 (a pause left behind) goes back to 1.
    void Awake() override;
    /// Plays the music, loads or creates the level's record, counts the attempt (unless the level
    /// is complete), shows the caption, and stops the music when its volume setting is 0.
    void Start() override;
    void OnDestroy() override;

    /// The character died: keeps the best progress, saves the record, gives the ad service its
    /// chance, then reloads after 1 s (automatic retry) or shows the death panel after 1 s.
    /// Only the first end of an attempt (death or completion) counts.
    virtual void OnDead();
    /// The character entered the end zone: completion sound, money, first-completion report,
    /// level complete with progress 1; saves the player record, then the level's.
    virtual void LevelCompleted();
    /// The end animation finished: the completion text, then the completion panel after 2 s.
    void OnLevelCompleted();
    void EnableEndGamePanelDead();
    void EnableEndGamePanelCompleted();
    /// Replaces the banner with a new one at the top of the screen and loads it.
    void RequestBanner();
    /// Pause (true) or resume (false); refused once an end panel is shown. Also clicks.
    void OnPausePressed(bool enable);
    /// Leaves the level for the scene `levelName` with time running and the menu music on.
    void LoadLevel(const std::string& levelName);
    /// Loads the level again (the active scene, by its build index).
    void ReloadLevel();

    /// Sends "First Level Complete" with "Complete Level" = "Level Name: <name> Attempts: <n>  TIME:
    /// <local date and time in the current culture>". A failure to send is logged.
    static void ReportFirstLevelComplete(const std::string& levelName, int attempts);
    /// "Attempt " / "Попытка " / "Versuch " + attempts, by language ("RU", "DE", else English).
    static std::string AttemptCaption(const std::string& language, int attempts);
    /// "Attempts " / "Попыток " / "Versuche " + attempts.
    static std::string AttemptsCaption(const std::string& language, int attempts);

    // Read by tests and tools.
    const std::shared_ptr<LevelData>& currentLevelData() const { return levelData; }
    bool endGameShown() const { return isEndGame; }
    /// The level's progress record's best when this attempt started (0..1).
    float bestAtStart() const { return bestAtStart_; }
    /// How far this attempt came (music time over its length, 0..1) once it ended in a death;
    /// below 0 while it runs.
    float attemptProgress() const { return attemptProgress_; }
    /// True once a death or the end zone ended this attempt.
    bool attemptEnded() const { return attemptOver; }
    /// The level's music, or nullptr.
    AudioPlayer* music() const;
    /// The banner requested now, or nullptr.
    const ads::BannerView* banner() const { return bannerView.get(); }

  private:
    Sequence ReloadLevelTimer();
    Sequence PracticeRespawnTimer();
    Sequence OpenEndGamePanelDead();
    Sequence OpenEndGamePanelCompleted();
    void DestroyBanner();
    void ShowPanel(const Ref<SceneObject>& panel);
    void HidePanel(const Ref<SceneObject>& panel);
    void SaveLevelRecord();
    const std::string& language() const;

    std::shared_ptr<LevelData> levelData;
    std::shared_ptr<Settings> settings;
    bool isEndGame = false;
    std::unique_ptr<ads::BannerView> bannerView;
    bool attemptOver = false;       // a death or the end zone ended this attempt
    bool musicHeldByPause = false;  // the pause holds music that was playing
    float bestAtStart_ = 0;
    float attemptProgress_ = -1;
};

}  // namespace cadence
