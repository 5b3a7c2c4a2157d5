#pragma once
// The player character: switches between the four movement modes, owns the running direction,
// pause, death and the end of the level. Exactly one mode controller moves the body at a time.
#include <memory>

#include "data/catalogue.h"
#include "data/character_appearance.h"
#include "data/records.h"
#include "gameplay/camera_follow.h"
#include "gameplay/collision_particles.h"
#include "gameplay/game_types.h"
#include "gameplay/aircraft_controller.h"
#include "gameplay/end_game_mover.h"
#include "gameplay/player_controller.h"
#include "gameplay/rotator_controller.h"
#include "gameplay/spider_controller.h"
#include "gameplay/ui_controller_game.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_player.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/render/line_display.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_display.h"
#include "platform/render/trail.h"

namespace cadence {

/// The shared appearance (squareSprite, aircraftSprite, skinMaterial) is inherited: process-wide.
class Character : public ComponentBase<Character>, public CharacterAppearance {
  public:
    CADENCE_TYPE(Character);

    MoveDirection moveDirection = MoveDirection::Right;
    std::shared_ptr<SkinPack> skinPack;  ///< default skins handed to the data store
    Ref<UI_Controller_Game> uI_Controller_Game;
    Ref<PhysicsBody> rb;
    Ref<SpriteDisplay> renderer;  ///< replaced at creation by the own object's sprite display
    Ref<LineDisplay> line;        ///< the spider mode's hook line
    Ref<Collider> squareCollider;
    Ref<Collider> airCraftCollider;
    Ref<PlayerController> playerController;
    Ref<AirCraftController> airCraftController;
    Ref<SpiderController> spiderController;
    Ref<RotatorController> rotatorController;
    Ref<CollisionParticles> collisionParticles;
    Ref<Trail> playerTrailInJump;
    Ref<SceneObject> airTrail;
    Ref<SceneObject> skinTrail;
    Ref<ParticleEmitter> airTrailParticles;
    Ref<EndGameMover> endGameMover;
    GameMode gameMode = GameMode::Run;
    Ref<SceneObject> deadEffect;
    Ref<CameraFollow> cameraFollow;
    Ref<AudioPlayer> musicSource;
    ClipHandle deathClip;
    /// Raised on death and at the end of the level, alike.
    Event DeathEvent;

    /// Creation: skins, settings and music volume, then Init, InitGameMode, ApplyDirection.
    void Awake() override;
    /// Only the "EndGame" zone matters here.
    void OnTriggerEnter(Collider& other) override;

    void Init();
    void InitGameMode();
    void DisableAllGameModes();
    void SetGameMode(GameMode mode);
    void OnDead();
    /// true: stops the mode's movement; false: restarts the current mode at the speed the body
    /// had when paused. Refused once a death or the end zone ended the attempt.
    void OnPausePressed(bool enable);
    /// A death or the end zone ended this attempt: nothing brings the mode back.
    bool attemptOver() const { return attemptOver_; }
    void SetDirection();
    void ApplyDirection();

    /// Dead since OnDead (the level reloads for the next attempt).
    bool IsDead() const { return dead; }

    /// The settings record read at creation.
    const Settings& currentSettings() const { return *settings; }

  private:
    void ReadSettings();

    std::shared_ptr<Settings> settings;
    Ref<Transform> player;
    bool dead = false;
    bool attemptOver_ = false;
    bool paused_ = false;
    Vec2 pausedVelocity_{0, 0};
};

}  // namespace cadence
