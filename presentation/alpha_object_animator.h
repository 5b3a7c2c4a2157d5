#pragma once
// A shared appear / disappear animator. Progress p = speed × seconds; the lerp is clamped, so
// p ≥ 1 gives exactly the end value.
#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "presentation/editable_object_animator.h"

namespace cadence {

/// Fades alpha from startAlpha to endAlpha, keeping the colour's r, g, b as they were at Init.
class AlphaObjectAnimator : public ComponentBase<AlphaObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(AlphaObjectAnimator);
    float startAlpha = 0;
    float endAlpha = 1;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

}  // namespace cadence
