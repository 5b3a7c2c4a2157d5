#pragma once
// The character's exit at the end of a level: it spins, shrinks to nothing and glides into the
// end zone, then the zone's explosion shows and level play is told.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

class UI_Controller_Game;

/// Sits on the character's object and animates that object.
class EndGameMover : public ComponentBase<EndGameMover> {
  public:
    CADENCE_TYPE(EndGameMover);
    float time = 2;           ///< seconds (scaled) of the animation
    float smoothSpeed = 100;  ///< number of animation steps
    float rotate = 60;        ///< degrees turned about z per step
    Ref<UI_Controller_Game> uI_Controller_Game;

    /// Starts EndGameAnimator on this component with the same arguments.
    void EndGame(Ref<SceneObject> explosion, Ref<ParticleEmitter> particleSystem, Vec2 endGamePos);

    /// `smoothSpeed` steps spread evenly over `time` seconds: each moves the object along the line
    /// from where it stood to endPosition (world units, z = 0), scales it from its scale towards
    /// zero and turns it by `rotate` degrees; the particles stop emitting past half-way. Then the
    /// explosion object is switched on and OnLevelCompleted of the level controller runs. A step
    /// that falls behind (slow frames) is taken in the same frame as the one before, so the
    /// animation lasts `time` seconds at any frame rate.
    virtual Sequence EndGameAnimator(Ref<SceneObject> explosion, Ref<ParticleEmitter> particles,
                                     Vec2 endPosition);
};

}  // namespace cadence
