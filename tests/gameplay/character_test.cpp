// The character: its mode table, hand-over, death, the end zone, pause and direction.
#include <algorithm>
#include <fstream>

#include "gameplay/camera_follow.h"
#include "tests/gameplay/run_fixture.h"

namespace cadence {
namespace {

using testing::LevelOptions;
using testing::RunLevel;

using Calls = std::vector<std::string>;

// ---- death -------------------------------------------------------------------------------------

TEST_F(RunLevel, DeathTellsLevelPlayWhileTheMusicStillPlaysThenStopsItAndRaisesDeathEvent) {
    // The second round runs with muted music. Both rounds must leave the source at 0.6, so the
    // final volume cannot be a leftover of the music setting.
    for (float volumeMusic : {0.8f, 0.0f}) {
        SCOPED_TRACE(volumeMusic);
        // The exact call list further down only holds if every round starts with an empty journal
        // and a freshly built level.
        ResetProcess();
        journal = {};
        LevelOptions options;
        options.volumeMusic = volumeMusic;
        Build(options);
        EXPECT_FLOAT_EQ(music->volume, volumeMusic);
        // 30 steps of 0.02 s are 0.6 s of play, which is what lets the music time at death exceed
        // 0.5.
        harness.Frames(30, 0.02f);
        Block("DeadZone", {pos().x + 2, 0.5f}, {0.5f, 0.5f});  // a solid hazard ahead
        ASSERT_TRUE(RunUntil([&] { return run->IsDead(); }, 50));

        // The journal's music values were taken while the death was being reported, so they show
        // the music playing although IsPlaying() is already false by the time it is read here.
        EXPECT_EQ(journal.calls, (Calls{"OnDead", "DeathEvent"}));
        EXPECT_TRUE(journal.musicPlayingAtDeath);
        EXPECT_GT(journal.musicTimeAtDeath, 0.5);
        EXPECT_FALSE(music->IsPlaying());
        EXPECT_FLOAT_EQ(music->volume, 0.6f);  // the sounds volume, for the death clip
        // The death clip is a one-shot on the music's own source, which is why that source's
        // volume has to change to the sounds volume.
        EXPECT_EQ(AudioMixer().OneShotCount(music->source()), 1);
        EXPECT_FALSE(sprite->enabled());
        EXPECT_TRUE(deadEffect->activeSelf());
        // Death switches off the controllers and colliders of every mode, not just those of the
        // run mode that was active.
        for (Component* c : std::initializer_list<Component*>{run, fly, spider, rotator, square, air})
            EXPECT_FALSE(c->enabled());
        EXPECT_FALSE(jumpTrail->gameObject().activeSelf());

        // Dead is final: no more movement.
        const Vec2 at = pos();
        harness.Frames(10, 0.02f);
        EXPECT_EQ(pos(), at);
    }
}

// ---- the end zone ------------------------------------------------------------------------------

TEST_F(RunLevel, EndZoneRaisesDeathEventBeforeTheRewardAndStartsTheEndSequence) {
    Build();
    // The zone spans y from -1 to 5, so the character enters it whatever its height at that
    // moment.
    SceneObject* zone = Block("EndGame", {12, 2}, {1, 6}, true);
    // The emitter and the explosion hang below the zone. The journal must receive these very
    // objects, the explosion included although it is inactive.
    SceneObject* sparks = engine().CreateObject("Sparks", &zone->transform());
    auto* emitter = sparks->AddComponent<ParticleEmitter>();
    SceneObject* explosion = engine().CreateObject("Explosion", &zone->transform());
    explosion->SetActive(false);

    // The wait ends as soon as the journal has an entry, yet the list must already hold all three
    // calls, so they have to come together and in this order.
    ASSERT_TRUE(RunUntil([&] { return !journal.calls.empty(); }, 100));
    EXPECT_EQ(journal.calls, (Calls{"DeathEvent", "LevelCompleted", "EndGameAnimator"}));
    EXPECT_EQ(journal.explosion.get(), explosion);
    EXPECT_EQ(journal.particles.get(), emitter);
    EXPECT_EQ(journal.endPosition, Vec2(12, 2));
    EXPECT_EQ(body->velocity(), Vec2(0, 0));
    for (Component* c : std::initializer_list<Component*>{run, fly, spider, rotator, square, air})
        EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(sprite->enabled());  // not a death: the sprite stays
    const Vec2 at = pos();
    harness.Frames(10, 0.02f);
    EXPECT_EQ(pos(), at);
    // The character still stands in the zone after ten more steps; staying there must not trigger
    // the sequence again.
    EXPECT_EQ(journal.calls.size(), 3u);
}

TEST_F(RunLevel, OtherZonesMeanNothingToTheCharacter) {
    Build();
    // 40 steps at speed 10 cover about 8 units (0.2 a step), enough to enter this one-unit zone
    // and leave it again.
    Block("Untagged", {3, 0.5f}, {1, 3}, true);
    harness.Frames(40, 0.02f);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(run->enabled());
}

// ---- the mode table ----------------------------------------------------------------------------

TEST_F(RunLevel, EachModeSwitchesOnItsOwnControllerColliderSpriteAndDecoration) {
    // One row is the full expected state of a mode: what is false must be off, not merely
    // unmentioned. The setting is an input, the remaining flags are results.
    struct Case {
        GameMode mode;
        bool skinTraceSetting;
        bool runOn, flyOn, spiderOn, rotatorOn, squareOn, airOn, lineOn;
        bool jumpTrailActive, airTrailActive, skinTrailActive;
        bool aircraftSprite;
    };
    // The skin trail needs both the run mode and the setting: the two Run rows differ only there,
    // and the other modes have the setting on but no trail. The aircraft collider belongs to Fly
    // alone; the other modes share the square one.
    const Case cases[] = {
        {GameMode::Run, false, true, false, false, false, true, false, false, true, false, false, false},
        {GameMode::Run, true, true, false, false, false, true, false, false, true, false, true, false},
        {GameMode::Fly, true, false, true, false, false, false, true, false, false, true, false, true},
        {GameMode::Spider, true, false, false, true, false, true, false, true, false, false, false, false},
        {GameMode::Rotator, true, false, false, false, true, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(c.skinTraceSetting);
        // Each row is reached in two ways, as the level's starting mode and by a switch during
        // play, and both must give the same state.
        for (bool atCreation : {true, false}) {
            SCOPED_TRACE(atCreation ? "authored mode" : "SetGameMode");
            ResetProcess();
            LevelOptions options;
            options.useSkinTrace = c.skinTraceSetting;
            // A switch has to start from a different mode, so that it must also turn off what the
            // old one had on. The Spider row starts in Fly and must lose the aircraft collider,
            // trail and sprite; the Fly row starts in Spider and must lose the line.
            options.mode = atCreation ? c.mode : (c.mode == GameMode::Fly ? GameMode::Spider : GameMode::Fly);
            options.start = {0, 3};  // in the air: the spider and the rotator die on any contact
            Build(options);
            // A frame runs first, so the switch meets a level already in play and not one just
            // built.
            harness.Frame(0.02f);
            if (!atCreation) character->SetGameMode(c.mode);
            EXPECT_EQ(character->gameMode, c.mode);
            EXPECT_EQ(run->enabled(), c.runOn);
            EXPECT_EQ(fly->enabled(), c.flyOn);
            EXPECT_EQ(spider->enabled(), c.spiderOn);
            EXPECT_EQ(rotator->enabled(), c.rotatorOn);
            EXPECT_EQ(square->enabled(), c.squareOn);
            EXPECT_EQ(air->enabled(), c.airOn);
            EXPECT_EQ(line->enabled(), c.lineOn);
            EXPECT_EQ(jumpTrail->gameObject().activeSelf(), c.jumpTrailActive);
            EXPECT_EQ(airTrail->activeSelf(), c.airTrailActive);
            EXPECT_EQ(skinTrail->activeSelf(), c.skinTrailActive);
            EXPECT_EQ(sprite->sprite, c.aircraftSprite ? Character::aircraftSprite : Character::squareSprite);
        }
    }
}

TEST_F(RunLevel, ModeChangeZonesOfTheRunMode) {
    struct Case {
        const char* tag;
        GameMode mode;
    };
    for (Case c : {Case{"ToAirCraft", GameMode::Fly}, Case{"ToSpider", GameMode::Spider},
                   Case{"ToRotator", GameMode::Rotator}, Case{"ToRun", GameMode::Run}}) {
        SCOPED_TRACE(c.tag);
        ResetProcess();
        Build();
        SceneObject* portal = Block(c.tag, {6, 1.7f}, {1, 3}, true);
        // A ToRun zone changes no mode, so for that case only the second condition can end the
        // wait: the zone ends at x 6.5, and beyond 7 it has been crossed completely.
        ASSERT_TRUE(RunUntil([&] { return character->gameMode != GameMode::Run || pos().x > 7; }, 60));
        EXPECT_EQ(character->gameMode, c.mode);
        // The portal's centre is at y 1.7 while the runner's is at 0.5, so an exact match is only
        // possible if the character was moved onto the portal.
        if (c.mode == GameMode::Rotator) {
            // Placed at the portal first, it glides on from there.
            EXPECT_EQ(pos(), portal->transform().position().xy());
        }
        EXPECT_EQ(run->enabled(), c.mode == GameMode::Run);
    }
}

// Entering the run mode reads the body's velocity, so the order matters: set the velocity first,
// then switch. No frame runs in between, which keeps the compared values exact.
TEST_F(RunLevel, RunModeTakesOverTheBodysVelocity) {
    Build();
    harness.Frame(0.02f);
    character->SetGameMode(GameMode::Fly);
    body->SetVelocity({3, 4});
    character->SetGameMode(GameMode::Run);
    EXPECT_EQ(run->moveVector(), Vec2(3, 4));
    EXPECT_FALSE(run->IsGrounded());

    // A still body gives nothing to take over, so x becomes the run speed 10 and y becomes -50 *
    // 0.02 = -1. The character is already in the run mode here, which shows that setting the same
    // mode again is not ignored.
    body->SetVelocity({0, 0});
    character->SetGameMode(GameMode::Run);
    EXPECT_FLOAT_EQ(run->moveVector().x, 10);
    EXPECT_FLOAT_EQ(run->moveVector().y, -50 * 0.02f);
}

// ---- pause -------------------------------------------------------------------------------------

TEST_F(RunLevel, PauseStopsTheRunAndResumeRestartsIt) {
    Build();
    SceneObject* pad = Zone("Jumper", {5, 0.25f}, {1, 0.5f});
    ASSERT_TRUE(RunUntil([&] { return pad->GetComponent<JumpBoost>()->IsJumped(); }, 100));
    // Eight steps after the pad the character is spinning and still rising. The ASSERTs that
    // follow pin this down, because the checks after the resume would prove little from a level,
    // grounded run.
    harness.Frames(8, 0.02f);
    ASSERT_EQ(run->currentJumpType(), JumpType::JumpBoostFly);
    // DeltaAngle gives the shortest turn from 0, so an angle of 358 counts as 2 degrees and would
    // not pass as spinning.
    ASSERT_GT(std::fabs(math::DeltaAngle(0, angle())), 5);  // spinning

    const Vec2 speedAtPause = run->moveVector();
    ASSERT_GT(speedAtPause.y, 1);  // still rising
    character->OnPausePressed(true);
    EXPECT_FALSE(run->enabled());
    EXPECT_FALSE(square->enabled());
    const Vec2 at = pos();
    // The time scale is not touched in this test, so it is the pause on the character that holds
    // it in place, not a stopped clock.
    harness.Frames(20, 0.02f);
    EXPECT_EQ(pos(), at);

    // Clearing the log here ties the RESET line to the resume; one from the level's start would
    // otherwise satisfy the check.
    Log::Clear();
    character->OnPausePressed(false);
    EXPECT_TRUE(run->enabled());
    EXPECT_TRUE(square->enabled());
    // A resume starts the mode anew: the spin is gone and the pad's JumpBoostFly is back to Jump,
    // while the speed is carried over.
    EXPECT_EQ(playerObject->transform().eulerAngles(), Vec3(0, 0, 0));
    EXPECT_TRUE(Log::Contains("RESET"));  // OnStart ran again
    EXPECT_EQ(run->currentJumpType(), JumpType::Jump);
    // The run goes on from the body's speed at the pause: the jump is not cut off.
    EXPECT_NEAR(run->moveVector().x, speedAtPause.x, 1e-3);
    EXPECT_NEAR(run->moveVector().y, speedAtPause.y, 1e-3);
    harness.Frame(0.02f);
    EXPECT_GT(pos().y, at.y);
    // Two seconds are enough to finish the interrupted jump and come to rest at the running height
    // of 0.5.
    harness.Frames(100, 0.02f);
    EXPECT_GT(pos().x, at.x + 5);
    EXPECT_TRUE(run->IsGrounded());
    EXPECT_NEAR(pos().y, 0.5f, 1e-3);
}

TEST_F(RunLevel, PauseLeavesTheSpiderControllerAndTheAircraftColliderAlone) {
    for (GameMode mode : {GameMode::Spider, GameMode::Fly}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ResetProcess();
        LevelOptions options;
        options.mode = mode;
        options.start = {0, 3};  // in the air: the spider dies on any contact
        Build(options);
        harness.Frame(0.02f);
        character->OnPausePressed(true);
        // A pause treats the modes differently. In Spider the controller stays on and the square
        // collider goes off; in Fly the controller goes off and the aircraft collider stays on.
        EXPECT_EQ(spider->enabled(), mode == GameMode::Spider);
        EXPECT_EQ(air->enabled(), mode == GameMode::Fly);
        EXPECT_FALSE(fly->enabled());
        EXPECT_FALSE(square->enabled());
        character->OnPausePressed(false);
        // A resume brings back only what the current mode uses: in Fly the square collider has to
        // stay off.
        EXPECT_EQ(fly->enabled(), mode == GameMode::Fly);
        EXPECT_EQ(square->enabled(), mode == GameMode::Spider);
    }
}

// A resumed mode starts from the body's velocity at the pause; the body must not keep it once a
// death has stopped every mode.
TEST_F(RunLevel, ADeathAfterAPauseLeavesTheBodyStill) {
    Build();
    harness.Frames(10, 0.02f);
    character->OnPausePressed(true);
    harness.Frames(2, 0.02f);
    character->OnPausePressed(false);
    // The hazard is a zone here, with nothing solid to stop the body, so the zero velocity must
    // come from how the death is handled.
    Block("DeadZone", {pos().x + 3, 0.5f}, {1, 2}, true);
    ASSERT_TRUE(RunUntil([&] { return character->IsDead(); }, 50));
    const Vec2 at = pos();
    harness.Frames(10, 0.02f);
    EXPECT_EQ(pos(), at);
    EXPECT_EQ(body->velocity(), Vec2(0, 0));
}

TEST_F(RunLevel, PauseMidJumpLandsWhereTheUnpausedJumpLands) {
    // The same tap with and without a pause at its peak; a pause at time scale 0 as the level's
    // pause takes it, and one at full speed (the character alone holds the body).
    auto landingX = [&](int pauseAfter, float clockDuringPause) {
        // Everything is rebuilt for each call, so two landings differ only in the pause and can be
        // compared by x.
        ResetProcess();
        journal = {};
        Build();
        harness.Frames(10, 0.02f);
        harness.PointerDown();
        harness.Frame(0.02f);
        harness.PointerUp();
        // With pauseAfter at 0 no extra step runs and the pause is skipped, which gives the
        // reference jump.
        harness.Frames(pauseAfter, 0.02f);
        if (pauseAfter > 0) {
            // On the ground a pause would not interrupt any jump, and the comparison would hold
            // trivially.
            EXPECT_FALSE(run->IsGrounded());
            character->OnPausePressed(true);
            Time::SetTimeScale(clockDuringPause);
            harness.Frames(50, 0.02f);
            // The clock runs again before the character is resumed.
            Time::SetTimeScale(1);
            character->OnPausePressed(false);
        }
        EXPECT_TRUE(RunUntil([&] { return run->IsGrounded(); }, 200));
        return pos().x;
    };
    const float unpaused = landingX(0, 1);
    for (int pauseAfter : {3, 9, 15}) {
        for (float clock : {0.0f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << "pause after " << pauseAfter << " steps, clock " << clock);
            // The landing may shift by one step, 10 * 0.02 = 0.2 units. Had the 50 paused steps
            // moved the character at full clock, the shift could reach 10 units.
            EXPECT_NEAR(landingX(pauseAfter, clock), unpaused, 10 * 0.02f + 1e-3);
        }
    }
}

TEST_F(RunLevel, PauseAfterTheEndOfAnAttemptRevivesNothing) {
    // A death, then the end zone: a pause and a resume leave the mode off, the sprite as it was,
    // the body still, and no second DeathEvent or end animation.
    for (bool death : {true, false}) {
        SCOPED_TRACE(death ? "death" : "end zone");
        ResetProcess();
        journal = {};
        Build();
        if (death) {
            Block("DeadZone", {4, 0.5f}, {0.5f, 0.5f});
        } else {
            Block("EndGame", {4, 2}, {1, 6}, true);
        }
        ASSERT_TRUE(RunUntil([&] { return !journal.calls.empty(); }, 100));
        harness.Frames(2, 0.02f);
        // This is a copy, so any call added during the three rounds shows up as a difference.
        const std::vector<std::string> calls = journal.calls;
        for (int round = 0; round < 3; ++round) {
            character->OnPausePressed(true);
            harness.Frames(5, 0.02f);
            character->OnPausePressed(false);
            harness.Frames(20, 0.02f);
        }
        EXPECT_FALSE(run->enabled());
        EXPECT_EQ(sprite->enabled(), !death);
        EXPECT_EQ(journal.calls, calls);
        // Comparing with the copy would miss a DeathEvent already raised twice before it was
        // taken, so the count is checked as well.
        EXPECT_EQ(std::count(journal.calls.begin(), journal.calls.end(), "DeathEvent"), 1);
        if (death) {
            const Vec2 at = pos();
            harness.Frames(10, 0.02f);
            EXPECT_EQ(pos(), at);
        }
    }
}

// ---- direction ---------------------------------------------------------------------------------

TEST_F(RunLevel, SetDirectionTwiceReturnsToTheStart) {
    Build();
    SceneObject* cameraObject = engine().CreateObject("Camera");
    auto* camera = cameraObject->AddComponent<CameraFollow>();
    camera->target = &playerObject->transform();
    character->cameraFollow = camera;
    // The camera is attached after Build, so the direction is applied once more to give its offset
    // the starting side.
    character->ApplyDirection();
    EXPECT_FALSE(sprite->flipX);
    EXPECT_GT(camera->offset.x, 0);

    // SetDirection takes no target; it flips the current direction, and the sprite's mirroring and
    // the sign of the camera offset must follow together.
    character->SetDirection();
    EXPECT_EQ(character->moveDirection, MoveDirection::Left);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_LT(camera->offset.x, 0);

    character->SetDirection();
    EXPECT_EQ(character->moveDirection, MoveDirection::Right);
    EXPECT_FALSE(sprite->flipX);
    EXPECT_GT(camera->offset.x, 0);
}

TEST_F(RunLevel, LeftRunningLevelStartsMirrored) {
    LevelOptions options;
    options.direction = MoveDirection::Left;
    Build(options);
    EXPECT_TRUE(sprite->flipX);
    // Running left is expressed as a negative speed, so ten steps move the character by 10 * -0.2
    // = -2 units.
    EXPECT_FLOAT_EQ(run->speed, -10);
    harness.Frames(10, 0.02f);
    const float x = pos().x;
    harness.Frames(10, 0.02f);
    EXPECT_NEAR(pos().x, x - 2, 1e-3);
}

// ---- the store at creation ---------------------------------------------------------------------

TEST_F(RunLevel, UnreadableSettingsFileDoesNotStopTheLevel) {
    {
        // The inner scope closes the stream, so the text is on disk before Build runs.
        std::ofstream out(folder / "settings.json", std::ios::binary);
        out << "this is not Base64";
    }
    Log::Clear();
    LevelOptions options;
    // The fixture must not supply settings itself, so that the file in the folder is what counts.
    options.provideSettings = false;
    Build(options);
    EXPECT_TRUE(run->enabled());
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.json.unreadable"));
    // The search also matches "settings.json.unreadable", so the failure and the renaming together
    // may take up only one log line.
    int lines = 0;
    for (const auto& line : Log::Lines())
        if (line.find("settings.json") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    harness.Frames(20, 0.02f);
    EXPECT_GT(pos().x, 3);
}

TEST_F(RunLevel, UndressedCharacterSetsUpTheSkinsItself) {
    auto pack = std::make_shared<SkinPack>();
    auto picture = [](const std::string& name) {
        auto s = Sprite::Create(Texture::Solid(4, 4, Color(0.2f, 0.9f, 0.3f), name));
        s->name = name;
        return s;
    };
    // The second skin of each kind is the chosen one, so falling back to the first entry would
    // show the wrong picture.
    for (int i = 0; i < 2; ++i) {
        SkinData square;
        square.id = i;
        square.icone = picture("Skins/S" + std::to_string(i));
        square.choiced = i == 1;
        pack->skinArray.skins.push_back(square);
        // The aircraft skin starts as a copy of the square one and keeps its id and chosen flag;
        // only the picture and the class differ.
        SkinData air = square;
        air.icone = picture("Skins/A" + std::to_string(i));
        air.skinClass = SkinClass::AirCraft;
        pack->skinArray.airCraftSkins.push_back(air);
    }
    GameLoader::SaveSkinData(std::make_shared<SkinArray>(pack->skinArray));
    // The array is saved first and then dropped from memory, so the choice has to come back from
    // the saved data.
    GameLoader::skinArray.reset();
    auto material = Material::Create(MaterialKind::TintedSprite, "Materials/Skin");
    GameLoader::skinMaterialLoader = [&] { return material; };

    LevelOptions options;
    options.dressed = false;
    options.skinPack = pack;
    Build(options);
    EXPECT_EQ(Character::skinMaterial, material);
    EXPECT_EQ(sprite->sprite, pack->skinArray.skins[1].icone.sprite());
    EXPECT_EQ(material->mainTexture(), pack->skinArray.skins[1].icone.sprite()->texture);
    // The aircraft picture must be ready too, although the character is not flying yet.
    EXPECT_EQ(Character::aircraftSprite, pack->skinArray.airCraftSkins[1].icone.sprite());
}

}  // namespace
}  // namespace cadence
