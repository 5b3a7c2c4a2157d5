/*
 * Fades and slides a level object by elapsed time. Init puts it at the starting alpha and offset,
 * then Animate drives both effects from one shared progress value.
 */
#include "presentation/alpha_and_move_object_animator.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(AlphaAndMoveObjectAnimator, "AlphaAndMoveObjectAnimator", EditableObjectAnimator) {
    t.Field("startAlpha", &AlphaAndMoveObjectAnimator::startAlpha);
    t.Field("endAlpha", &AlphaAndMoveObjectAnimator::endAlpha);
    t.Field("startPositionOffset", &AlphaAndMoveObjectAnimator::startPositionOffset);
    t.Field("positionOffsetY", &AlphaAndMoveObjectAnimator::positionOffsetY);
}

void AlphaAndMoveObjectAnimator::Init(EditableObject& o) {
    o.InitAlpha(startAlpha);
    o.ApplyPosY(startPositionOffset);
}
float AlphaAndMoveObjectAnimator::Animate(EditableObject& o, float time) {
    // time is the total so far, not a frame step. Speed 2 at 0.25 s gives p = 0.5: with the
    // defaults, 1 unit above LastPosY at alpha 0.5.
    const float p = speed * time;
    o.ApplyOffsetPosition(math::Lerp(o.LastPosY(), o.LastPosY() + positionOffsetY, p));
    o.SetAlpha(math::Lerp(startAlpha, endAlpha, p));
    return p;
}

}  // namespace cadence
