#pragma once
// The six shared appear / disappear animators. Progress p = speed × seconds; every lerp is clamped,
// so p ≥ 1 gives exactly the end value.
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

/// Colour from startColor to endColor.
class ColorObjectAnimator : public ComponentBase<ColorObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(ColorObjectAnimator);
    Color startColor{1, 1, 1, 0};
    Color endColor = Color::White();
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

/// Slides only: Init jumps by startPositionOffset, then it moves by positionOffsetY.
class MoveObjectAnimator : public ComponentBase<MoveObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(MoveObjectAnimator);
    float startPositionOffset = -2;
    float positionOffsetY = 2;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

/// Scales uniformly from the object's x scale at Init to endScale (z scale 1).
class ScaleObjectAnimator : public ComponentBase<ScaleObjectAnimator, EditableObjectAnimator> {
  public:
    CADENCE_TYPE(ScaleObjectAnimator);
    float endScale = 1;
    void Init(EditableObject& editableObject) override;
    float Animate(EditableObject& editableObject, float time) override;
};

}  // namespace cadence
