/*
 * Runs one change as a sequence, a step per frame, and leaves what the value means to the caller's
 * apply.
 */
#include "presentation/block_event.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(BlockEvent, "BlockEvent", Component) {
    t.Field("animationTime", &BlockEvent::animationTime);
    t.Field("acceleration", &BlockEvent::acceleration);
}

Sequence BlockEvent::Ease(Vec3 start, Vec3 end, std::function<void(Vec3)> apply) {
    float tt = 0, t = 0;
    for (;;) {
        const float d = Time::deltaTime();
        tt += d;
        // With acceleration 1 and steady 0.1 s frames this adds 0.005, 0.02, then 0.045, so t is
        // 0.07 after three.
        t += 0.5f * acceleration * tt * tt;
        const float progress = animationTime > 0 ? t / animationTime : 1.0f;
        apply(math::Lerp(start, end, progress));
        co_await WaitSeconds(d);
        if (progress >= 1) break;
    }
}

}  // namespace cadence
