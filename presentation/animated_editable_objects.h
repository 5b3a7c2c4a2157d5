#pragma once
// Level objects marked by the kind of animation their author meant for them, and that
// animation's authoring records. They behave exactly as EditableObject; the records are read by
// authoring tools only, never while a level plays.
#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "presentation/editable_object.h"

namespace cadence {

class ColorAnimatedEditableObject : public ComponentBase<ColorAnimatedEditableObject, EditableObject> {
  public:
    CADENCE_TYPE(ColorAnimatedEditableObject);
};

class PositionAnimatedEditableObject : public ComponentBase<PositionAnimatedEditableObject, EditableObject> {
  public:
    CADENCE_TYPE(PositionAnimatedEditableObject);
};

class ScaleAnimatedEditableObject : public ComponentBase<ScaleAnimatedEditableObject, EditableObject> {
  public:
    CADENCE_TYPE(ScaleAnimatedEditableObject);
};

struct EditableColorData {
    CADENCE_TYPE(EditableColorData);
    Color startColor = Color::White();
    Color endColor = Color::White();
    float duration = 0;  ///< seconds
};

struct EditablePositionData {
    CADENCE_TYPE(EditablePositionData);
    float startPosY = 0;
    float endPosY = 0;
    float duration = 0;  ///< seconds
};

struct EditableScaleData {
    CADENCE_TYPE(EditableScaleData);
    float startScale = 1;
    float endScale = 1;
    float duration = 0;  ///< seconds
};

}  // namespace cadence
