/*
 * Takes the player through one attempt. Awake loads the settings and prepares the four mode
 * controllers, then InitGameMode turns everything off and only the current mode's parts on; mode
 * switches and resuming from a pause use that same path. Death and the end zone both set
 * attemptOver_, shut the modes down, stop the body and raise DeathEvent, after which pause
 * requests are ignored. Settings must be in place before a mode starts, because they are
 * dereferenced unchecked.
 */
#include "gameplay/character.h"

#include "data/game_loader.h"
#include "gameplay/attempt_text.h"
#include "gameplay/aircraft_controller.h"
#include "gameplay/camera_follow.h"
#include "gameplay/collision_particles.h"
#include "gameplay/game_type_names.h"
#include "gameplay/end_game_mover.h"
#include "gameplay/gravity_switcher.h"
#include "gameplay/jump_boost.h"
#include "gameplay/player_controller.h"
#include "gameplay/tap_input.h"
#include "platform/audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/line_display.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_display.h"
#include "platform/render/trail.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(Character, "Character", Component) {
    t.Field("moveDirection", &Character::moveDirection);
    t.Field("skinPack", &Character::skinPack);
    t.Field("uI_Controller_Game", &Character::uI_Controller_Game);
    t.Field("rb", &Character::rb);
    t.Field("renderer", &Character::renderer);
    t.Field("line", &Character::line);
    t.Field("squareCollider", &Character::squareCollider);
    t.Field("airCraftCollider", &Character::airCraftCollider);
    t.Field("playerController", &Character::playerController);
    t.Field("airCraftController", &Character::airCraftController);
    t.Field("spiderController", &Character::spiderController);
    t.Field("rotatorController", &Character::rotatorController);
    t.Field("collisionParticles", &Character::collisionParticles);
    t.Field("playerTrailInJump", &Character::playerTrailInJump);
    t.Field("airTrail", &Character::airTrail);
    t.Field("skinTrail", &Character::skinTrail);
    t.Field("airTrailParticles", &Character::airTrailParticles);
    t.Field("endGameMover", &Character::endGameMover);
    t.Field("gameMode", &Character::gameMode);
    t.Field("deadEffect", &Character::deadEffect);
    t.Field("cameraFollow", &Character::cameraFollow);
    t.Field("musicSource", &Character::musicSource);
    t.Field("deathClip", &Character::deathClip);
    t.Field("DeathEvent", &Character::DeathEvent);
    t.Operation("OnPausePressed", &Character::OnPausePressed);
    t.Operation("SetDirection", &Character::SetDirection);
    t.Operation("OnDead", &Character::OnDead);
}

void Character::ReadSettings() {
    // An unreadable save file must not keep the level from starting: it is set aside.
    try {
        // The appearance is shared process-wide, so the skins are set up only while there is no
        // skinMaterial; later characters reuse it.
        if (!skinMaterial)
            GameLoader::SetAsideUnreadable([this] {
                GameLoader::SetupSkins(skinPack.get());
                return 0;
            });
        settings = GameLoader::SetAsideUnreadable([] { return GameLoader::GetSettings(); });
    } catch (const std::exception& error) {
        Log::Error(std::string("Character: ") + error.what());
    }
    // Also reached when the skin setup threw, because the settings read shares its try block and
    // is then skipped. Awake, InitGameMode and OnDead use settings without a null check, hence the
    // defaults.
    if (!settings) {
        Log::Error("Character: no settings record; playing with default volumes");
        settings = GameLoader::DefaultSettings();
    }
}

void Character::Awake() {
    player = &transform();
    // Has to come before the volume line and InitGameMode, which both read settings.
    ReadSettings();
    if (musicSource) musicSource->volume = settings->volumeMusic;
    // Fetched before InitGameMode and ApplyDirection, which set the sprite and flipX on it.
    renderer = GetComponent<SpriteDisplay>();
    Init();
    InitGameMode();
    ApplyDirection();
}

void Character::Init() {
    // Every controller is prepared here, not just the current mode's, so a later SetGameMode only
    // has to call OnStart and enable.
    if (playerController) playerController->Init();
    if (airCraftController) airCraftController->Init();
    if (spiderController) spiderController->Init();
    if (rotatorController) rotatorController->Init();
}

void Character::InitGameMode() {
    // A tilt left by the previous mode must not carry over into the next one.
    transform().SetRotation(Quat::Identity());
    // Clearing everything first means no caller has to know which mode was active, and lets the
    // same mode be restarted, as after a pause.
    DisableAllGameModes();
    switch (gameMode) {
        case GameMode::Run:
            // Run is the one mode whose OnStart comes before its controller is enabled; the other
            // three enable first.
            if (playerController) playerController->OnStart();
            if (renderer) renderer->sprite = squareSprite;
            if (playerController) playerController->SetEnabled(true);
            if (squareCollider) squareCollider->SetEnabled(true);
            if (playerTrailInJump) playerTrailInJump->gameObject().SetActive(true);
            if (collisionParticles) collisionParticles->SetActive(true);
            if (settings->useSkinTrace && skinTrail) skinTrail->SetActive(true);
            break;
        case GameMode::Fly:
            if (renderer) renderer->sprite = aircraftSprite;
            if (airCraftController) airCraftController->SetEnabled(true);
            // Fly alone uses the aircraft collider; the other three modes share the square one.
            if (airCraftCollider) airCraftCollider->SetEnabled(true);
            if (airTrail) airTrail->SetActive(true);
            if (airCraftController) airCraftController->OnStart();
            break;
        case GameMode::Spider:
            if (renderer) renderer->sprite = squareSprite;
            if (spiderController) spiderController->SetEnabled(true);
            if (squareCollider) squareCollider->SetEnabled(true);
            if (line) line->SetEnabled(true);
            if (spiderController) spiderController->OnStart();
            break;
        case GameMode::Rotator:
            if (renderer) renderer->sprite = squareSprite;
            if (rotatorController) rotatorController->SetEnabled(true);
            if (squareCollider) squareCollider->SetEnabled(true);
            if (rotatorController) rotatorController->OnStart();
            break;
    }
}

// Leaves the body's velocity alone: OnDead and OnTriggerEnter zero it themselves, and a resume
// relies on the restored speed surviving this call.
void Character::DisableAllGameModes() {
    if (playerController) playerController->SetEnabled(false);
    if (airCraftController) airCraftController->SetEnabled(false);
    if (squareCollider) squareCollider->SetEnabled(false);
    if (rotatorController) rotatorController->SetEnabled(false);
    if (airCraftCollider) airCraftCollider->SetEnabled(false);
    if (spiderController) spiderController->SetEnabled(false);
    if (collisionParticles) collisionParticles->SetActive(false);
    if (playerTrailInJump) playerTrailInJump->gameObject().SetActive(false);
    if (skinTrail) skinTrail->SetActive(false);
    if (line) line->SetEnabled(false);
    if (airTrail) airTrail->SetActive(false);
}

void Character::SetGameMode(GameMode mode) {
    gameMode = mode;
    InitGameMode();
}

void Character::OnDead() {
    dead = true;
    // Set ahead of the calls below, so a pause or an end-zone contact they lead to is already
    // refused.
    attemptOver_ = true;
    DisableAllGameModes();
    // Nothing moves the body any more: it must not glide on by a velocity left on it (a resumed
    // pause or the rotator set one).
    if (rb) rb->SetVelocity({0, 0});
    if (renderer) renderer->SetEnabled(false);
    if (deadEffect) deadEffect->SetActive(true);
    // Level play reads the music time for the progress: before the music stops.
    if (uI_Controller_Game) uI_Controller_Game->OnDead();
    if (musicSource) {
        musicSource->Stop();
        musicSource->volume = settings->volumeSounds;
        if (deathClip) musicSource->PlayOneShot(deathClip, settings->volumeSounds);
    }
    // Listeners can tell the two endings apart by IsDead(): true here, still false when the end
    // zone raises the event.
    DeathEvent.Invoke();
}

void Character::OnTriggerEnter(Collider& other) {
    // The flag makes the zone count once, and not at all for a character that has already died.
    if (!other.CompareTag("EndGame") || attemptOver_) return;
    attemptOver_ = true;
    DisableAllGameModes();
    if (rb) rb->SetVelocity({0, 0});
    DeathEvent.Invoke();
    // Tells level play at the moment of contact; the separate OnLevelCompleted follows from the
    // mover once its animation is over.
    if (uI_Controller_Game) uI_Controller_Game->LevelCompleted();
    if (endGameMover) {
        Transform& zone = other.transform();
        // The zone's children are found by index: 0 holds the particles, 1 the explosion. A zone
        // with fewer children passes null, which the animation accepts, so reordering them in the
        // scene changes what is shown.
        Ref<SceneObject> explosion = zone.childCount() > 1 ? &zone.GetChild(1)->gameObject() : nullptr;
        Ref<ParticleEmitter> particles =
            zone.childCount() > 0 ? zone.GetChild(0)->gameObject().GetComponent<ParticleEmitter>() : nullptr;
        endGameMover->StartSequence(
            endGameMover->EndGameAnimator(explosion, particles, zone.position().xy()));
    }
}

void Character::OnPausePressed(bool enable) {
    if (attemptOver_) return;  // a pause or a lost focus after the end must not revive the mode
    if (enable) {
        // Only the first of several pauses stores the velocity; a second one would store the zero
        // set here, and the resume would lose the speed.
        if (!paused_ && rb) {
            pausedVelocity_ = rb->velocity();
            rb->SetVelocity({0, 0});  // held where it is, whatever the clock does
        }
        paused_ = true;
        if (playerController) playerController->SetEnabled(false);
        if (airCraftController) airCraftController->SetEnabled(false);
        if (squareCollider) squareCollider->SetEnabled(false);
        if (rotatorController) rotatorController->SetEnabled(false);
    } else {
        // The mode starts again from the body's speed at the pause (mid-jump stays mid-jump),
        // however long the pause was and whatever steps ran during it.
        if (paused_ && rb) rb->SetVelocity(pausedVelocity_);
        paused_ = false;
        // Comes after the velocity is restored, so OnStart finds the body already moving. A resume
        // with no pause before it leaves the velocity as it is but still restarts the mode.
        InitGameMode();
    }
}

void Character::SetDirection() {
    moveDirection = moveDirection == MoveDirection::Right ? MoveDirection::Left : MoveDirection::Right;
    ApplyDirection();
}

// Awake calls this too, so the authored direction reaches the sprite and the camera's lead before
// the first SetDirection.
void Character::ApplyDirection() {
    if (renderer) renderer->flipX = moveDirection != MoveDirection::Right;
    if (cameraFollow) cameraFollow->ApplyDirection(moveDirection);
}

}  // namespace cadence
