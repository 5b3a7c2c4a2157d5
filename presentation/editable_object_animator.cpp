/*
 * Registers the name and speed shared by the animators; speed must be above 0 for progress to
 * reach 1.
 */
#include "presentation/editable_object_animator.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(EditableObjectAnimator, "EditableObjectAnimator", Component) {
    t.Field("name", &EditableObjectAnimator::name);
    t.Field("speed", &EditableObjectAnimator::speed);
}

}  // namespace cadence
