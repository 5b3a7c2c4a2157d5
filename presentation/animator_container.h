#pragma once
// A list of shared animators that level objects name by index.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "presentation/editable_object_animator.h"

namespace cadence {

class EditableObject;

class AnimatorContainer : public ComponentBase<AnimatorContainer> {
  public:
    CADENCE_TYPE(AnimatorContainer);
    std::vector<Ref<EditableObjectAnimator>> editableObjectAnimators;  ///< editor-set

    /// Init of the animator at index on the object (an index outside the list, or an animator
    /// that no longer exists, does nothing).
    void Init(EditableObject& editableObject, int index) const;
    /// Animate of the animator at index; 1 (done) when there is no such animator, so that an
    /// object never hangs half-switched.
    float Animate(EditableObject& editableObject, int index, float time) const;

  private:
    EditableObjectAnimator* At(int index) const;
};

}  // namespace cadence
