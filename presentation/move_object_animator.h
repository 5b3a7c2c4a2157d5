#pragma once
// A shared appear / disappear animator. Progress p = speed × seconds; the lerp is clamped, so
// p ≥ 1 gives exactly the end value.
#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "presentation/editable_object_animator.h"

namespace cadence {

/// Slides only: Init jumps by startPositionOffset, then it moves by positionOffsetY.
class MoveObjectAnimator : public ComponentBase<MoveObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(MoveObjectAnimator);
    float startPositionOffset = -2;
    float positionOffsetY = 2;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

}  // namespace cadence
