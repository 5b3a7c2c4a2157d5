/*
 * Turns an event index into a slide: Move hands the inherited Ease the block's position at the
 * moment of the event and the authored target.
 */
#include "presentation/block_move.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(BlockMove, "BlockMove", BlockEvent) {
    t.Field("positions", &BlockMove::positions);
}

void BlockMove::Start() {
    _transform = &transform();
}

void BlockMove::DoEvent(int index) {
    currentPosIndex = index;
    // Covers an event that arrives before Start.
    if (!_transform) _transform = &transform();
    StartSequence(Move(positions.at(static_cast<size_t>(index))));
}

Sequence BlockMove::Move(Vec3 end) {
    // The lambda outlives this call, so it carries its own handle and tests it each frame.
    Ref<Transform> target = _transform;
    return Ease(_transform->position(), end, [target](Vec3 v) {
        if (Transform* t = target.get()) t->SetPosition(v);
    });
}

}  // namespace cadence
