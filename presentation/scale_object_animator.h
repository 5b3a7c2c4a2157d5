#pragma once
// A shared appear / disappear animator. Progress p = speed × seconds; the lerp is clamped, so
// p ≥ 1 gives exactly the end value.
#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "presentation/editable_object_animator.h"

namespace cadence {

/// Scales uniformly from the object's x scale at Init to endScale (z scale 1).
class ScaleObjectAnimator : public ComponentBase<ScaleObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(ScaleObjectAnimator);
    float endScale = 1;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

}  // namespace cadence
