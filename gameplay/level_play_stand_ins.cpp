/*
 * Registers two components and gives the end animation a body that finishes without using any of
 * its arguments.
 */
#include "gameplay/level_play_stand_ins.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(UI_Controller_Game, "UI_Controller_Game", Component) {}
CADENCE_COMPONENT(EndGameMover, "EndGameMover", Component) {}

Sequence EndGameMover::EndGameAnimator(Ref<SceneObject>, Ref<ParticleEmitter>, Vec2) {
    co_return;
}

}  // namespace cadence
