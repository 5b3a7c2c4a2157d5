#pragma once
// Streams the level's scenery: whole sections (chunks) are switched on and off when the character
// enters a trigger zone that hops from one authored switch point to the next.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "presentation/chunks_state.h"

namespace cadence {

class Collider;

/// Needs a trigger zone (a movable box trigger) on its own object. At start every chunk but
/// chunk 0 goes off (chunk 0 keeps its authored state) and the zone moves to the first switch
/// point; after the last switch point the controller's object switches itself off.
class Chunks_Controller : public ComponentBase<Chunks_Controller> {
  public:
    CADENCE_TYPE(Chunks_Controller);
    std::vector<Ref<SceneObject>> chunks;   ///< editor-set; addressed by index
    std::vector<ChunksState> chunksStates;  ///< editor-set; in the order the character reaches them

    void InitController();
    void Start() override { InitController(); }
    /// The character's collider entering the zone fires the pending switch point.
    void OnTriggerEnter(Collider& other) override;

    int CurrentState() const { return currentState; }

  private:
    void PlaceZone();

    int currentState = 0;
    Ref<Transform> _transform;
    // The character carries two colliders: both enter in the same step, but a step fires one
    // switch point, or the zone's next point would be spent before the character gets there.
    double lastSwitchTime = -1;
};

}  // namespace cadence
