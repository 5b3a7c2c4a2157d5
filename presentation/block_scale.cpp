#include "presentation/block_scale.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(BlockScale, "BlockScale", BlockEvent) {
    t.Field("scales", &BlockScale::scales);
}

void BlockScale::Start() {
    _transform = &transform();
}

void BlockScale::DoEvent(int index) {
    currentIndex = index;
    if (!_transform) _transform = &transform();
    StartSequence(Scale(scales.at(static_cast<size_t>(index))));
}

Sequence BlockScale::Scale(Vec3 end) {
    const Vec3 start = _transform->localScale();
    float tt = 0, t = 0;
    for (;;) {
        const float d = Time::deltaTime();
        tt += d;
        t += 0.5f * acceleration * tt * tt;
        const float progress = animationTime > 0 ? t / animationTime : 1.0f;
        if (_transform) _transform->SetLocalScale(math::Lerp(start, end, progress));
        co_await WaitSeconds(d);
        if (progress >= 1) break;
    }
}

}  // namespace cadence
