/*
 * Runs a light's flash as two timed ramps of alpha. Activate takes the display's colour and starts
 * the rise; Update advances the progress, writes the colour and, at 1, turns the rise into a fall
 * or switches the target off.
 */
#include "presentation/illumination.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(Illumination, "Illumination", Component) {
    t.Field("_gameObject", &Illumination::_gameObject);
    t.Field("spriteRenderer", &Illumination::spriteRenderer);
    t.Field("activateOffsetIndex", &Illumination::activateOffsetIndex);
    t.Field("beatForce", &Illumination::beatForce);
    t.Field("speedUp", &Illumination::speedUp);
    t.Field("speedDown", &Illumination::speedDown);
    t.Field("delay", &Illumination::delay);
}

SceneObject& Illumination::Target() const {
    SceneObject* o = _gameObject.get();
    return o ? *o : gameObject();
}

SpriteDisplay* Illumination::Display() const {
    SpriteDisplay* s = spriteRenderer.get();
    return s ? s : Target().GetComponent<SpriteDisplay>();
}

void Illumination::Activate() {
    Target().SetActive(true);
    time = 0;
    if (SpriteDisplay* s = Display()) color = s->color;
    beat = true;
    activate = true;
    SetEnabled(true);
}

void Illumination::Update() {
    if (!beat) return;
    const float dt = Time::deltaTime();
    if (delay > 0) {
        delay -= dt;
        // The frame that uses up the delay also returns, so the rise starts one frame later; delay
        // is never refilled.
        return;
    }
    float alpha;
    if (activate) {
        // With speedUp 2 and beatForce 0.25, a quarter second gives progress 0.5 and alpha 0.125.
        time += dt * speedUp;
        alpha = math::Lerp(0.0f, beatForce, time);
    } else {
        time += dt * speedDown;
        alpha = math::Lerp(beatForce, 0.0f, time);
    }
    color.a = alpha;
    if (SpriteDisplay* s = Display()) s->color = color;
    if (time < 1) return;
    if (activate) {
        // The fall needs its own progress from 0; any overshoot of the rise is dropped.
        time = 0;
        activate = false;
    } else {
        Target().SetActive(false);
    }
}

}  // namespace cadence
