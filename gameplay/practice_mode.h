#pragma once
// Practice: a level played from checkpoints. A checkpoint is placed by the player (key P or the
// checkpoint button) or by itself every few seconds on the ground; a death brings the square back
// to the last one with everything as it was there: mode, gravity, direction, speed, camera,
// music, the time line and every pad and trigger. That is done by loading the level afresh and
// running it ahead, unseen, with the taps recorded on the way (the game is deterministic frame by
// frame), so nothing of the level has to know how to rewind. Nothing of a practice run counts: no
// attempt, no progress, no money, no interstitial.
#include <cstddef>
#include <vector>

#include "gameplay/tap_input.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class Character;
class PlayerController;

/// On the level's interface object; it reads the checkpoint key, places the automatic checkpoints
/// and shows the practice caption while practising.
class PracticeMode : public ComponentBase<PracticeMode> {
  public:
    CADENCE_TYPE(PracticeMode);
    Ref<Character> character;
    Ref<SceneObject> practiceHud;     ///< shown while practising (caption, checkpoint button)
    Ref<SceneObject> checkpointFlash; ///< shown for a moment when a checkpoint is placed
    float autoCheckpointSeconds = 3;  ///< seconds between the automatic checkpoints (0: none)

    PracticeMode() = default;
    PracticeMode(const PracticeMode& o)
        : ComponentBase(o),
          character(o.character),
          practiceHud(o.practiceHud),
          checkpointFlash(o.checkpointFlash),
          autoCheckpointSeconds(o.autoCheckpointSeconds) {}

    /// True while the player practises (it lasts over the level's reloads until left).
    static bool Active();
    static void SetActive(bool active);
    /// Practice on / off from the pause panel: the level starts again in the other mode.
    void TogglePractice();
    /// A checkpoint where the square is now (at the end of this frame).
    void PlaceCheckpoint();
    /// After a practice death: the level again, run ahead to the last checkpoint.
    static void Respawn();
    /// Checkpoints placed in this practice run (frames recorded up to each).
    static const std::vector<size_t>& Checkpoints();

    struct RecordedFrame {
        float seconds = 0;        // the frame's game time
        TapInput::Edges tap;      // what the level's tap read in it
        bool resumed = false;     // the game came back from a pause just before it
    };
    /// Frames of the practice run since the level scene started (paused ones left out).
    static const std::vector<RecordedFrame>& Recording();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

  private:
    bool placeAtFrameEnd_ = false;
    float sinceCheckpoint_ = 0;
    float flashLeft_ = 0;
};

}  // namespace cadence
