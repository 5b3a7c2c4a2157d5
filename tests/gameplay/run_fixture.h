#pragma once
// A small level built in code: flat ground, the player character with its four controllers and
// real physics, and level-play stand-ins that record what the character tells them.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "data/game_loader.h"
#include "gameplay/character.h"
#include "gameplay/gravity_switcher.h"
#include "gameplay/jump_boost.h"
#include "gameplay/player_controller.h"
#include "gameplay/spike.h"
#include "gameplay/tap_input.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace cadence::testing {

/// Shared record of what the stand-ins were told, in order.
struct Journal {
    std::vector<std::string> calls;
    // Stays at -1 until OnDead runs with a music player assigned, so a test can tell "not
    // recorded" from a death at time 0.
    double musicTimeAtDeath = -1;
    bool musicPlayingAtDeath = false;
    Ref<SceneObject> explosion;
    Ref<ParticleEmitter> particles;
    Vec2 endPosition{};
};

// Takes the place of the game's UI controller. The journal pointer is used unchecked, so it has to
// be set before the character can report anything.
class WatchingLevelPlay : public ComponentBase<WatchingLevelPlay, UI_Controller_Game> {
  public:
    Journal* journal = nullptr;
    Ref<AudioPlayer> music;
    void OnDead() override {
        journal->calls.push_back("OnDead");
        // The call is logged even without music; only the playback readings depend on a player
        // being assigned.
        if (music) {
            journal->musicTimeAtDeath = music->GetTime();
            journal->musicPlayingAtDeath = music->IsPlaying();
        }
    }
    void LevelCompleted() override { journal->calls.push_back("LevelCompleted"); }
};

class WatchingEndGameMover : public ComponentBase<WatchingEndGameMover, EndGameMover> {
  public:
    Journal* journal = nullptr;
    // Records its arguments and ends without waiting on anything. The co_return is what makes the
    // body a coroutine, which returning a Sequence this way requires.
    Sequence EndGameAnimator(Ref<SceneObject> explosion, Ref<ParticleEmitter> particles,
                             Vec2 endPosition) override {
        journal->calls.push_back("EndGameAnimator");
        journal->explosion = explosion;
        journal->particles = particles;
        journal->endPosition = endPosition;
        co_return;
    }
};

// What a test may vary about the level. The defaults give a run to the right at 10 units/s over
// flat ground with downward gravity.
struct LevelOptions {
    float speed = 10;
    float spin = 300;  ///< rotation_speed_inJump, degrees/s
    // The character's centre: at y = 0.5 the bottom of the unit square is level with the ground's
    // top at y = 0.
    Vec2 start{0, 0.5f};
    GravityDirection gravity = GravityDirection::Down;
    GameMode mode = GameMode::Run;
    MoveDirection direction = MoveDirection::Right;
    bool flatGround = true;  ///< a long "Ground" block whose top is y = 0
    bool useSkinTrace = false;
    float volumeMusic = 0.8f;
    float volumeSounds = 0.6f;
    // When false, Build leaves GameLoader::settings as it finds it.
    bool provideSettings = true;  ///< put a settings record in the store's cache
    bool dressed = true;          ///< the start-up scene has set the shared appearance
    std::shared_ptr<SkinPack> skinPack;
};

class RunLevel : public ::testing::Test {
  protected:
    // Gives each test a data folder of its own, so that saved files cannot pass from one test to
    // another.
    RunLevel() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cadence-run-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; the
        // finished name is read back from pattern afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        DataFolder::Set(folder);
        Log::SetEcho(false);
    }
    ~RunLevel() override {
        Log::SetEcho(true);
        DataFolder::Reset();
        std::error_code ignored;
        // The error_code overload reports failure instead of throwing, which matters because an
        // exception leaving a destructor ends the program.
        std::filesystem::remove_all(folder, ignored);
    }

    Engine& engine() { return Engine::Current(); }

    static std::shared_ptr<AudioClip> Silence(float seconds) {
        const int rate = 8000;
        // One channel, so the sample count is seconds times rate: 0.5 s gives 4000 zero samples.
        return std::make_shared<AudioClip>("silence", rate, 1,
                                           std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f));
    }

    /// A static box; its top is at center.y + size.y / 2.
    SceneObject* Block(const std::string& tag, Vec2 center, Vec2 size, bool trigger = false) {
        SceneObject* o = engine().CreateObject(tag + "Block");
        o->tag = tag;
        o->transform().SetPosition(center);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

    /// A pad or orb zone with its animation controller (and a JumpBoost for "Jumper"/"JumpBoost").
    SceneObject* Zone(const std::string& tag, Vec2 center, Vec2 size) {
        // The batch lives until the function returns, so the rename and the components added after
        // Block fall inside it together with the box.
        Engine::CreationBatch batch(engine());
        SceneObject* o = Block(tag, center, size, true);
        // Replaces the name Block gave. Tests search the log for it, as in "Enter JumperZone".
        o->name = tag + "Zone";
        o->AddComponent<AnimationController>();
        // Other tags, such as "GravityJumperUP" and "MoveSwitcher", get only the trigger box and
        // the animation controller.
        if (tag == "Jumper" || tag == "JumpBoost") o->AddComponent<JumpBoost>();
        if (tag == "GravitySwitcher") o->AddComponent<GravitySwitcher>();
        return o;
    }

    // Creates the level and wires the character by hand, as a scene would. It may run again in one
    // test after ResetProcess and then overwrites the pointers below, but it does not clear the
    // journal.
    void Build(const LevelOptions& options = {}) {
        if (options.provideSettings) {
            auto settings = std::make_shared<Settings>();
            settings->volumeMusic = options.volumeMusic;
            settings->volumeSounds = options.volumeSounds;
            settings->useSkinTrace = options.useSkinTrace;
            settings->language = "EN";
            GameLoader::settings = settings;
        }
        if (options.dressed) {
            Character::skinMaterial = Material::Create(MaterialKind::TintedSprite, "Materials/Skin");
            Character::squareSprite = Sprite::Create(Texture::Solid(8, 8, Color(1, 0.5f, 0)));
            Character::aircraftSprite = Sprite::Create(Texture::Solid(8, 5, Color(0, 0.5f, 1)));
        }

        // Spans x -10 to 190, so a run from x = 0 at 10 units/s has about 19 s of ground.
        if (options.flatGround) ground = Block("Ground", {90, -0.5f}, {200, 1});

        // Open until Build returns, so every component is added and every reference assigned
        // within one batch.
        Engine::CreationBatch batch(engine());
        SceneObject* levelPlay = engine().CreateObject("LevelPlay");
        watcher = levelPlay->AddComponent<WatchingLevelPlay>();
        watcher->journal = &journal;
        mover = levelPlay->AddComponent<WatchingEndGameMover>();
        mover->journal = &journal;
        music = levelPlay->AddComponent<AudioPlayer>();
        music->clip = Silence(30);
        music->playOnAwake = true;
        watcher->music = music;
        deathClip = Silence(0.5f);

        playerObject = engine().CreateObject("Player");
        playerObject->tag = "Player";
        playerObject->transform().SetPosition(options.start);
        sprite = playerObject->AddComponent<SpriteDisplay>();
        body = playerObject->AddComponent<PhysicsBody>();
        // A kinematic body is not moved by the physics engine's gravity or by contacts; the
        // controllers have to supply its motion.
        body->bodyType = BodyType::Kinematic;
        square = playerObject->AddComponent<BoxCollider>();
        air = playerObject->AddComponent<BoxCollider>();
        // The same proportions as the 8 by 5 aircraft sprite: 5 / 8 = 0.625. The square collider
        // keeps its default size.
        air->size = {1, 0.625f};
        character = playerObject->AddComponent<Character>();
        run = playerObject->AddComponent<PlayerController>();
        fly = playerObject->AddComponent<AirCraftController>();
        spider = playerObject->AddComponent<SpiderController>();
        rotator = playerObject->AddComponent<RotatorController>();
        tapInput = playerObject->AddComponent<TapInput>();
        line = playerObject->AddComponent<LineDisplay>();

        SceneObject* trailObject = engine().CreateObject("JumpTrail", &playerObject->transform());
        jumpTrail = trailObject->AddComponent<Trail>();
        jumpTrail->emitting = false;
        skinTrail = engine().CreateObject("SkinTrail", &playerObject->transform());
        airTrail = engine().CreateObject("AirTrail", &playerObject->transform());
        // Unlike the trails it has no parent, so it does not follow the player. It starts
        // inactive.
        deadEffect = engine().CreateObject("DeadEffect");
        deadEffect->SetActive(false);

        character->moveDirection = options.direction;
        character->skinPack = options.skinPack;
        character->gameMode = options.mode;
        character->uI_Controller_Game = static_cast<UI_Controller_Game*>(watcher);
        character->endGameMover = static_cast<EndGameMover*>(mover);
        character->rb = body;
        character->line = line;
        character->squareCollider = static_cast<Collider*>(square);
        character->airCraftCollider = static_cast<Collider*>(air);
        character->playerController = run;
        character->airCraftController = fly;
        character->spiderController = spider;
        character->rotatorController = rotator;
        character->playerTrailInJump = jumpTrail;
        character->airTrail = airTrail;
        character->skinTrail = skinTrail;
        character->deadEffect = deadEffect;
        character->musicSource = music;
        character->deathClip = deathClip;
        character->DeathEvent.AddListener([this] { journal.calls.push_back("DeathEvent"); });

        run->character = character;
        run->speed = options.speed;
        run->rotation_speed_inJump = options.spin;
        // Written straight to the field, not through SetGravityDirection, which would also turn
        // the jump height over; hence the explicit -4 for upward gravity.
        run->gravityDirection = options.gravity;
        if (options.gravity == GravityDirection::Up) run->maxJumpHeight = -4;  // as a level must author it
        fly->character = spider->character = rotator->character = character;
        tapInput->playerController = run;
    }

    /// Frames until the predicate holds (true) or the limit passes (false).
    template <class P>
    bool RunUntil(P predicate, int maxFrames, float frame = 0.02f) {
        // The predicate is tested before each frame, so one that already holds costs no frame. At
        // the default step 100 frames are 2 s, or 20 units of running at speed 10.
        for (int i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            harness.Frame(frame);
        }
        // One more test after the last frame, so a condition met by that frame still counts.
        return predicate();
    }

    Vec2 pos() const { return playerObject->transform().position().xy(); }
    // Read from the physics body, whereas pos reads the transform.
    float angle() const { return body->rotation(); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Harness harness;
    std::filesystem::path folder;
    Journal journal;
    // This and the pointers below refer to objects created through the engine; the fixture does
    // not delete them. They are null until Build, and ground is left unset when flatGround is
    // false.
    SceneObject* ground = nullptr;
    SceneObject* playerObject = nullptr;
    SpriteDisplay* sprite = nullptr;
    PhysicsBody* body = nullptr;
    BoxCollider* square = nullptr;
    BoxCollider* air = nullptr;
    Character* character = nullptr;
    PlayerController* run = nullptr;
    AirCraftController* fly = nullptr;
    SpiderController* spider = nullptr;
    RotatorController* rotator = nullptr;
    TapInput* tapInput = nullptr;
    LineDisplay* line = nullptr;
    Trail* jumpTrail = nullptr;
    SceneObject* skinTrail = nullptr;
    SceneObject* airTrail = nullptr;
    SceneObject* deadEffect = nullptr;
    WatchingLevelPlay* watcher = nullptr;
    WatchingEndGameMover* mover = nullptr;
    AudioPlayer* music = nullptr;
    ClipHandle deathClip;
};

}  // namespace cadence::testing
