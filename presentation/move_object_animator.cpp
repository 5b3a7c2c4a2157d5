/*
 * Slides an object vertically from the y that Init records in it, so the animator itself stays
 * free of per-object state.
 */
#include "presentation/move_object_animator.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(MoveObjectAnimator, "MoveObjectAnimator", EditableObjectAnimator) {
    t.Field("startPositionOffset", &MoveObjectAnimator::startPositionOffset);
    t.Field("positionOffsetY", &MoveObjectAnimator::positionOffsetY);
}

void MoveObjectAnimator::Init(EditableObject& o) {
    o.ApplyPosY(startPositionOffset);
}
float MoveObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    // From y 5 with the default offsets, Init gives 3, p 0.5 gives 4 and the end is 5.
    o.ApplyOffsetPosition(math::Lerp(o.LastPosY(), o.LastPosY() + positionOffsetY, p));
    return p;
}

}  // namespace cadence
