#pragma once
// A shared appear / disappear animator. Progress p = speed × seconds; the lerp is clamped, so
// p ≥ 1 gives exactly the end value.
#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "presentation/editable_object_animator.h"

namespace cadence {

/// Colour from startColor to endColor (the whole colour, alpha included) while sliding.
class ColorAndMoveObjectAnimator : public ComponentBase<ColorAndMoveObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(ColorAndMoveObjectAnimator);
    Color startColor{1, 1, 1, 0};
    Color endColor = Color::White();
    float startPositionOffset = -2;
    float positionOffsetY = 2;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

}  // namespace cadence
