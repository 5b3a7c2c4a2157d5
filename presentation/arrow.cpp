/*
 * Pulses an arrow between two sizes once it has been seen, and deactivates its object when it
 * leaves the view.
 */
#include "presentation/arrow.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(Arrow, "Arrow", DynamicObject) {
    t.Field("minScale", &Arrow::minScale);
    t.Field("maxScale", &Arrow::maxScale);
    t.Field("animationTime", &Arrow::animationTime);
}

void Arrow::Start() {
    _transform = &transform();
    scale = minScale;
    _transform->SetLocalScale({minScale, minScale, 1});
}

void Arrow::OnBecameInvisible() {
    // The test spares an arrow that has not been in view yet.
    if (animate) gameObject().SetActive(false);
}

void Arrow::Update() {
    if (!animate || !_transform) return;
    time += Time::deltaTime();
    const float t = time / animationTime;
    float s;
    if (isIncrease) {
        s = math::Lerp(minScale, maxScale, t);
    } else {
        s = math::Lerp(maxScale, minScale, t);
    }
    // The size was worked out before the flip, so this frame still shows the exact end size. Time
    // beyond animationTime is dropped.
    if (t >= 1) {
        time = 0;
        isIncrease = !isIncrease;
    }
    scale = s;
    _transform->SetLocalScale({s, s, 1});
}

}  // namespace cadence
