/*
 * Fades and slides an object in one pass: Init puts it in the starting look, and Animate derives
 * colour and offset from the elapsed time it is given.
 */
#include "presentation/color_and_move_object_animator.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(ColorAndMoveObjectAnimator, "ColorAndMoveObjectAnimator", EditableObjectAnimator) {
    t.Field("startColor", &ColorAndMoveObjectAnimator::startColor);
    t.Field("endColor", &ColorAndMoveObjectAnimator::endColor);
    t.Field("startPositionOffset", &ColorAndMoveObjectAnimator::startPositionOffset);
    t.Field("positionOffsetY", &ColorAndMoveObjectAnimator::positionOffsetY);
}

void ColorAndMoveObjectAnimator::Init(EditableObject& o) {
    o.SetColor(startColor);
    o.ApplyPosY(startPositionOffset);
}
float ColorAndMoveObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    // With positionOffsetY 2 and p 0.5 the offset is LastPosY() + 1.
    o.ApplyOffsetPosition(math::Lerp(o.LastPosY(), o.LastPosY() + positionOffsetY, p));
    o.SetColor(math::Lerp(startColor, endColor, p));
    // Returned unclamped, so it can pass 1 while both lerps rest at their end values.
    return p;
}

}  // namespace cadence
