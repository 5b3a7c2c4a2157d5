/*
 * Plays the character's exit as a coroutine. Position and scale are interpolated from values
 * captured at the start, so only the rotation builds up from step to step. The explosion and the
 * report to level play follow the loop, and either may be absent.
 */
#include "gameplay/end_game_mover.h"

#include "gameplay/ui_controller_game.h"
#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(EndGameMover, "EndGameMover", Component) {
    t.Field("time", &EndGameMover::time);
    t.Field("smoothSpeed", &EndGameMover::smoothSpeed);
    t.Field("rotate", &EndGameMover::rotate);
    t.Field("uI_Controller_Game", &EndGameMover::uI_Controller_Game);
}

void EndGameMover::EndGame(Ref<SceneObject> explosion, Ref<ParticleEmitter> particleSystem, Vec2 endGamePos) {
    StartSequence(EndGameAnimator(explosion, particleSystem, endGamePos));
}

Sequence EndGameMover::EndGameAnimator(Ref<SceneObject> explosion, Ref<ParticleEmitter> particles,
                                       Vec2 endPosition) {
    Transform& self = transform();
    const Vec2 p0 = self.position().xy();
    const Vec3 s0 = self.localScale();
    // Kept in double: a float sum of 100 steps of 0.02 s overshoots and adds a step.
    const double length = time;
    // A time of 2 and a smoothSpeed of 100 give steps of 0.02 s; a smoothSpeed of zero or less
    // gives one step of full length.
    const double dt = smoothSpeed > 0 ? length / smoothSpeed : length;
    const double start = Time::time();
    double elapsed = 0;
    int step = 0;
    while (elapsed < length) {
        elapsed += dt;
        ++step;
        const float f = static_cast<float>(elapsed / length);
        if (f > 0.5f && particles && particles->emitting) particles->emitting = false;
        const Vec2 p = math::Lerp(p0, endPosition, f);
        self.SetPosition({p.x, p.y, 0});
        self.SetLocalScale(math::Lerp(s0, Vec3{0, 0, 0}, f));
        self.SetRotation(self.rotation() * Quat::FromEuler({0, 0, rotate}));
        // Each step has its own moment; a wait only when that moment is still ahead.
        const double ahead = start + step * dt - Time::time();
        // With 0.02 s steps, waking at 0.25 s after step 10 runs steps 11 to 13 at once, then
        // waits 0.01 s.
        if (ahead > 0) co_await WaitSeconds(static_cast<float>(ahead));
    }
    if (explosion) explosion->SetActive(true);
    if (uI_Controller_Game) uI_Controller_Game->OnLevelCompleted();
}

}  // namespace cadence
