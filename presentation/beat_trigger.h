#pragma once
// The beat engine: a trigger zone that stands at one authored beat position at a time. Entering
// it pulses the colour slots of shared materials and moves the zone on to the next beat; the same
// component runs the palette and texture cross-fades that the colour and texture triggers ask for.
#include <vector>

#include "platform/core/ref.h"
#include "presentation/beat_data.h"
#include "presentation/trigger.h"

namespace cadence {

class BoxCollider;

/// Its per-frame update runs only while a pulse or a cross-fade runs (idle costs nothing per
/// frame); entries reach it with the update off. A pulse and a texture cross-fade run side by
/// side, each to its own end; the update switches off when neither runs. A palette cross-fade
/// abandons a running pulse and skips the pulses of entries until it is over. After the last
/// position the zone stands at the origin with size 0 (switched off), and the object is
/// deactivated once the work still running ends.
class BeatTrigger : public ComponentBase<BeatTrigger, Trigger> {
  public:
    CADENCE_TYPE(BeatTrigger);
    Ref<BoxCollider> boxCollider2D;         ///< the zone; its size follows the current position
    BeatTriggerData beatTriggerData;        ///< pulses, palettes, textures
    std::vector<TriggerData> triggerDatas;  ///< beat positions in the order they are reached

    void InitTrigger() override;
    void Triggered() override;
    void Update() override;

    /// Cross-fades the resting colours to palette `index` over lerpColorTime seconds.
    void SetColorLerpIndex(int index);
    /// Puts texture `textureIndex` in place and cross-fades the blend to target `lerpIndex`.
    void SetTextureData(int textureIndex, int lerpIndex);

    // State, for tests and tools.
    int indexOfPositionNow() const { return indexOfPosition; }
    bool pulsing() const { return doBeat; }
    bool colorTransitioning() const { return colorTransition; }
    bool textureTransitioning() const { return textureTransition; }
    int pulseDataIndex() const { return beatDataIndex; }
    /// Pulses started so far (entries while a palette cross-fade runs start none).
    int pulsesStarted() const { return pulsesStarted_; }

  private:
    void PlaceZone(Vec2 position, Vec2 size);
    // Switches the update off when nothing runs, and retires a spent trigger.
    void EndOfWork();

    int indexOfPosition = 0;
    Ref<Transform> _transform;
    bool doBeat = false;
    bool colorTransition = false;
    bool textureTransition = false;
    int beatDataIndex = 0;
    float time = 0;
    int pulsesStarted_ = 0;
};

}  // namespace cadence
