/*
 * Runs shared animators by index for many level objects. Init and Animate both go through At, so
 * they agree on which indices count as missing.
 */
#include "presentation/animator_container.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(AnimatorContainer, "AnimatorContainer", Component) {
    t.Field("editableObjectAnimators", &AnimatorContainer::editableObjectAnimators);
}

EditableObjectAnimator* AnimatorContainer::At(int index) const {
    // With three animators 0 to 2 are valid; -1 and 3 give nullptr, as does an entry whose
    // animator is gone.
    if (index < 0 || static_cast<size_t>(index) >= editableObjectAnimators.size()) return nullptr;
    return editableObjectAnimators[static_cast<size_t>(index)].get();
}

void AnimatorContainer::Init(EditableObject& editableObject, int index) const {
    if (EditableObjectAnimator* a = At(index)) a->Init(editableObject);
}

float AnimatorContainer::Animate(EditableObject& editableObject, int index, float time) const {
    EditableObjectAnimator* a = At(index);
    return a ? a->Animate(editableObject, time) : 1.0f;
}

}  // namespace cadence
