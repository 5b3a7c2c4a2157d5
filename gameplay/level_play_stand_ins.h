#pragma once
// The level play controller and the level-end animation as far as the character uses them. Their
// behaviour (progress, saving, panels, restart; the end animation) comes with level play; until
// then these calls do nothing, and tests derive from them to watch the character.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

class UI_Controller_Game : public ComponentBase<UI_Controller_Game> {
  public:
    CADENCE_TYPE(UI_Controller_Game);
    /// The character died: keep the progress (reads the music time), save, schedule the restart.
    virtual void OnDead() {}
    /// The character reached the end zone: reward and saving.
    virtual void LevelCompleted() {}
};

class EndGameMover : public ComponentBase<EndGameMover> {
  public:
    CADENCE_TYPE(EndGameMover);
    /// The level-end sequence: the explosion object, the end zone's particles and its position (units).
    virtual Sequence EndGameAnimator(Ref<SceneObject> explosion, Ref<ParticleEmitter> particles,
                                     Vec2 endPosition);
};

}  // namespace cadence
