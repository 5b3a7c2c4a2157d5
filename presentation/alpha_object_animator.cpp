/*
 * Fades a level object by elapsed time, from the alpha set in Init.
 */
#include "presentation/alpha_object_animator.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(AlphaObjectAnimator, "AlphaObjectAnimator", EditableObjectAnimator) {
    t.Field("startAlpha", &AlphaObjectAnimator::startAlpha);
    t.Field("endAlpha", &AlphaObjectAnimator::endAlpha);
}

void AlphaObjectAnimator::Init(EditableObject& o) {
    o.InitAlpha(startAlpha);
}
float AlphaObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    o.SetAlpha(math::Lerp(startAlpha, endAlpha, p));
    // Returned unclamped: speed 2 at 0.75 s gives 1.5, which tells the caller the fade is over
    // while alpha rests at endAlpha.
    return p;
}

}  // namespace cadence
