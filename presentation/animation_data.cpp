/*
 * Forwards a level object's appear and disappear steps to a shared container, choosing the
 * animator by index. Without a container both report 1, so the switch finishes at once.
 */
#include "presentation/animation_data.h"

#include "platform/content/registry.h"
#include "presentation/animator_container.h"

namespace cadence {

CADENCE_RECORD(AnimationData, "AnimationData") {
    t.Field("animatorContainer", &AnimationData::animatorContainer);
    t.Field("activateAnimator", &AnimationData::activateAnimator);
    t.Field("deactivateAnimator", &AnimationData::deactivateAnimator);
    t.Field("activateOffsetIndex", &AnimationData::activateOffsetIndex);
    t.Field("deactivateOffsetIndex", &AnimationData::deactivateOffsetIndex);
}

bool AnimationData::IsNull() const {
    return animatorContainer.get() == nullptr;
}

float AnimationData::Activate(EditableObject& editableObject, float time) const {
    // Looked up again on each call, because the container may have ceased to exist since the last
    // step.
    const AnimatorContainer* c = animatorContainer.get();
    return c ? c->Animate(editableObject, activateAnimator, time) : 1.0f;
}

float AnimationData::Deactivate(EditableObject& editableObject, float time) const {
    const AnimatorContainer* c = animatorContainer.get();
    return c ? c->Animate(editableObject, deactivateAnimator, time) : 1.0f;
}

void AnimationData::SetContainer(AnimatorContainer* container) {
    // Both animator indices are kept, so from now on they select from the new container's list.
    animatorContainer = container;
}

}  // namespace cadence
