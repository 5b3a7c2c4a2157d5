/*
 * Gives content names to three kinds of level object, which take all their behaviour from
 * EditableObject, and to the records that describe a colour, height or scale change over a
 * duration.
 */
#include "presentation/animated_editable_objects.h"

#include "platform/content/registry.h"

namespace cadence {

// The tables are empty because the kinds differ in type name alone.
CADENCE_COMPONENT(ColorAnimatedEditableObject, "ColorAnimatedEditableObject", EditableObject) {}
CADENCE_COMPONENT(PositionAnimatedEditableObject, "PositionAnimatedEditableObject", EditableObject) {}
CADENCE_COMPONENT(ScaleAnimatedEditableObject, "ScaleAnimatedEditableObject", EditableObject) {}

CADENCE_RECORD(EditableColorData, "EditableColorData") {
    t.Field("startColor", &EditableColorData::startColor);
    t.Field("endColor", &EditableColorData::endColor);
    t.Field("duration", &EditableColorData::duration);
}
// Only the height is recorded; there are no keys for x or z.
CADENCE_RECORD(EditablePositionData, "EditablePositionData") {
    t.Field("startPosY", &EditablePositionData::startPosY);
    t.Field("endPosY", &EditablePositionData::endPosY);
    t.Field("duration", &EditablePositionData::duration);
}
CADENCE_RECORD(EditableScaleData, "EditableScaleData") {
    t.Field("startScale", &EditableScaleData::startScale);
    t.Field("endScale", &EditableScaleData::endScale);
    t.Field("duration", &EditableScaleData::duration);
}

}  // namespace cadence
