#include "presentation/block_move.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(BlockMove, "BlockMove", BlockEvent) {
    t.Field("positions", &BlockMove::positions);
}

void BlockMove::Start() {
    _transform = &transform();
}

void BlockMove::DoEvent(int index) {
    currentPosIndex = index;
    if (!_transform) _transform = &transform();
    StartSequence(Move(positions.at(static_cast<size_t>(index))));
}

Sequence BlockMove::Move(Vec3 end) {
    const Vec3 start = _transform->position();
    float tt = 0, t = 0;
    for (;;) {
        const float d = Time::deltaTime();
        tt += d;
        t += 0.5f * acceleration * tt * tt;
        const float progress = animationTime > 0 ? t / animationTime : 1.0f;
        if (_transform) _transform->SetPosition(math::Lerp(start, end, progress));
        co_await WaitSeconds(d);
        if (progress >= 1) break;
    }
}

}  // namespace cadence
