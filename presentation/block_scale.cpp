/*
 * Turns an event index into a resize: DoEvent picks the target and Scale runs the inherited Ease
 * from the local scale the block has at that moment.
 */
#include "presentation/block_scale.h"

#include "platform/content/registry.h"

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
    // at() throws for an index outside the list, by which time currentIndex has already changed.
    StartSequence(Scale(scales.at(static_cast<size_t>(index))));
}

Sequence BlockScale::Scale(Vec3 end) {
    Ref<Transform> target = _transform;
    return Ease(_transform->localScale(), end, [target](Vec3 v) {
        if (Transform* t = target.get()) t->SetLocalScale(v);
    });
}

}  // namespace cadence
