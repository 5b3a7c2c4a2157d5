/*
 * Adds the gameplay component types to the registry the caller passes in, one call per type, and
 * keeps no state of its own. A new component needs a line here besides its CADENCE_COMPONENT
 * block, which holds its content name and fields.
 */
#include "gameplay/register.h"

#include "gameplay/aircraft_controller.h"
#include "gameplay/attempt_text.h"
#include "gameplay/background_scroll.h"
#include "gameplay/boost.h"
#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/collision_particles.h"
#include "gameplay/destroyer.h"
#include "gameplay/end_game_mover.h"
#include "gameplay/game_colored.h"
#include "gameplay/gravity_switcher.h"
#include "gameplay/ground.h"
#include "gameplay/jump_boost.h"
#include "gameplay/level_pause_input.h"
#include "gameplay/level_progress.h"
#include "gameplay/practice_mode.h"
#include "gameplay/player_controller.h"
#include "gameplay/rotator_controller.h"
#include "gameplay/spider_controller.h"
#include "gameplay/spike.h"
#include "gameplay/tap_input.h"
#include "gameplay/ui_controller_game.h"
#include "platform/content/registry.h"

namespace cadence {

void RegisterGameplayComponents(Registry& registry) {
    // the character, its modes and tap input
    registry.Add<Character>();
    registry.Add<PlayerController>();
    registry.Add<AirCraftController>();
    registry.Add<SpiderController>();
    registry.Add<RotatorController>();
    // Passes taps on to the four mode controllers above, the last three of them reached through
    // the character.
    registry.Add<TapInput>();
    // pads, orbs and hazards
    registry.Add<Boost>();
    registry.Add<JumpBoost>();
    registry.Add<GravitySwitcher>();
    registry.Add<Destroyer>();
    // Has no fields; it is added so that objects can carry the type as a mark.
    registry.Add<Spike>();
    // level play
    registry.Add<UI_Controller_Game>();
    registry.Add<EndGameMover>();
    registry.Add<AttemptText>();
    // camera, backdrop and dust
    registry.Add<CameraFollow>();
    registry.Add<CollisionParticles>();
    registry.Add<Ground>();
    registry.Add<BackGroundScroll>();
    registry.Add<GameColored>();
    registry.Add<LevelPauseInput>();
    registry.Add<LevelProgress>();
    // Covers the component type only; the reset of the practice state is registered separately,
    // during static initialisation in practice_mode.cpp.
    registry.Add<PracticeMode>();
}

}  // namespace cadence
