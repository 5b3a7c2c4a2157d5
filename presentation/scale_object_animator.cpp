/*
 * Computes an object's scale from the elapsed time and a fixed start value, so uneven frames do
 * not add up to an error.
 */
#include "presentation/scale_object_animator.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(ScaleObjectAnimator, "ScaleObjectAnimator", EditableObjectAnimator) {
    t.Field("endScale", &ScaleObjectAnimator::endScale);
}

void ScaleObjectAnimator::Init(EditableObject& o) {
    o.ApplyScale();
}
float ScaleObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    o.SetScale(math::Lerp(o.LastScale(), endScale, p));
    // Not clamped, unlike the scale: speed 2 gives 0.5 at 0.25 s and 1.5 at 0.75 s.
    return p;
}

}  // namespace cadence
