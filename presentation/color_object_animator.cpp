/*
 * Fades an object's colour from the start to the end value according to elapsed time, with no
 * movement.
 */
#include "presentation/color_object_animator.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(ColorObjectAnimator, "ColorObjectAnimator", EditableObjectAnimator) {
    t.Field("startColor", &ColorObjectAnimator::startColor);
    t.Field("endColor", &ColorObjectAnimator::endColor);
}

void ColorObjectAnimator::Init(EditableObject& o) {
    o.SetColor(startColor);
}
float ColorObjectAnimator::Animate(EditableObject& o, float time) {
    // With speed 2 and time 0.25, p is 0.5: halfway between the colours.
    const float p = speed * time;
    o.SetColor(math::Lerp(startColor, endColor, p));
    return p;
}

}  // namespace cadence
