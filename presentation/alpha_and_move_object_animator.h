#pragma once
// A shared appear / disappear animator. Progress p = speed × seconds; the lerp is clamped, so
// p ≥ 1 gives exactly the end value.
#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "presentation/editable_object_animator.h"

namespace cadence {

/// Fades like AlphaObjectAnimator while sliding: Init jumps the object by startPositionOffset
/// (units, relative to where it stands), then it moves by positionOffsetY.
class AlphaAndMoveObjectAnimator : public ComponentBase<AlphaAndMoveObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(AlphaAndMoveObjectAnimator);
    float startAlpha = 0;
    float endAlpha = 1;
    float startPositionOffset = -2;
    float positionOffsetY = 2;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

}  // namespace cadence
