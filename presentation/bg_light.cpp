/*
 * Keeps a background light flickering through a sequence that renews itself: Flicker ramps the
 * sprite colour up and down through Show, then calls Tik with a fresh random time to start the
 * next round.
 */
#include "presentation/bg_light.h"

#include "platform/content/registry.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(BG_Light, "BG_Light", Component) {
    t.Field("spriteRenderer", &BG_Light::spriteRenderer);
    t.Field("tikColor", &BG_Light::tikColor);
    t.Field("transparentColor", &BG_Light::transparentColor);
    t.Operation("Tik", &BG_Light::Tik);
}

void BG_Light::Tik(float tikTime) {
    StartSequence(Flicker(tikTime));
}

void BG_Light::Show(Color c) {
    SpriteDisplay* s = spriteRenderer.get();
    // Looked up on each call while the field is empty; with no display at all the colour is
    // dropped but the timing goes on.
    if (!s) s = GetComponent<SpriteDisplay>();
    if (s) s->color = c;
}

Sequence BG_Light::Flicker(float tikTime) {
    const float n = tikTime * 1000.0f;  // compared as a float: 2.5 gives 3 steps
    for (int i = 0; static_cast<float>(i) < n; ++i) {
        // With tikTime 0.005, n is 5 and the fractions run 0, 0.2 up to 0.8; full tikColor first
        // shows at i = 0 of the fade back.
        Show(math::Lerp(transparentColor, tikColor, static_cast<float>(i) / n));
        co_await WaitSeconds(Time::deltaTime());
    }
    co_await WaitSeconds(tikTime);
    for (int i = 0; static_cast<float>(i) < n; ++i) {
        Show(math::Lerp(tikColor, transparentColor, static_cast<float>(i) / n));
        co_await WaitSeconds(Time::deltaTime());
    }
    co_await WaitSeconds(tikTime);
    Tik(Random::Range(0.001f, 0.01f));
}

}  // namespace cadence
