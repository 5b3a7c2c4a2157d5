/*
 * Implements the shared animators as pairs of calls on the object they are given. Init records or
 * sets the starting values in the object; Animate turns seconds into progress, interpolates from
 * those values or from the animator's own fields, and returns the unclamped progress so the caller
 * can see when it is done. Init must run first on each switch, or a slide or growth would start
 * from stale values.
 */
#include "presentation/object_animators.h"

#include "platform/content/registry.h"
#include "presentation/editable_object.h"

namespace cadence {

CADENCE_COMPONENT(AlphaObjectAnimator, "AlphaObjectAnimator", EditableObjectAnimator) {
    t.Field("startAlpha", &AlphaObjectAnimator::startAlpha);
    t.Field("endAlpha", &AlphaObjectAnimator::endAlpha);
}
CADENCE_COMPONENT(AlphaAndMoveObjectAnimator, "AlphaAndMoveObjectAnimator", EditableObjectAnimator) {
    t.Field("startAlpha", &AlphaAndMoveObjectAnimator::startAlpha);
    t.Field("endAlpha", &AlphaAndMoveObjectAnimator::endAlpha);
    t.Field("startPositionOffset", &AlphaAndMoveObjectAnimator::startPositionOffset);
    t.Field("positionOffsetY", &AlphaAndMoveObjectAnimator::positionOffsetY);
}
CADENCE_COMPONENT(ColorAndMoveObjectAnimator, "ColorAndMoveObjectAnimator", EditableObjectAnimator) {
    t.Field("startColor", &ColorAndMoveObjectAnimator::startColor);
    t.Field("endColor", &ColorAndMoveObjectAnimator::endColor);
    t.Field("startPositionOffset", &ColorAndMoveObjectAnimator::startPositionOffset);
    t.Field("positionOffsetY", &ColorAndMoveObjectAnimator::positionOffsetY);
}
CADENCE_COMPONENT(ColorObjectAnimator, "ColorObjectAnimator", EditableObjectAnimator) {
    t.Field("startColor", &ColorObjectAnimator::startColor);
    t.Field("endColor", &ColorObjectAnimator::endColor);
}
CADENCE_COMPONENT(MoveObjectAnimator, "MoveObjectAnimator", EditableObjectAnimator) {
    t.Field("startPositionOffset", &MoveObjectAnimator::startPositionOffset);
    t.Field("positionOffsetY", &MoveObjectAnimator::positionOffsetY);
}
CADENCE_COMPONENT(ScaleObjectAnimator, "ScaleObjectAnimator", EditableObjectAnimator) {
    t.Field("endScale", &ScaleObjectAnimator::endScale);
}

// InitAlpha takes the display's present r, g, b into lastColor; the later SetAlpha calls reuse
// them and change alpha alone.
void AlphaObjectAnimator::Init(EditableObject& o) { o.InitAlpha(startAlpha); }
float AlphaObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    o.SetAlpha(math::Lerp(startAlpha, endAlpha, p));
    return p;
}

void AlphaAndMoveObjectAnimator::Init(EditableObject& o) {
    o.InitAlpha(startAlpha);
    o.ApplyPosY(startPositionOffset);
}
float AlphaAndMoveObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    // LastPosY does not change during the slide, so both ends of the interpolation stay fixed and
    // a long frame cannot push the object past its end.
    o.ApplyOffsetPosition(math::Lerp(o.LastPosY(), o.LastPosY() + positionOffsetY, p));
    o.SetAlpha(math::Lerp(startAlpha, endAlpha, p));
    return p;
}

void ColorAndMoveObjectAnimator::Init(EditableObject& o) {
    // The whole colour is replaced, so unlike the alpha fades nothing of the display's earlier
    // colour survives.
    o.SetColor(startColor);
    o.ApplyPosY(startPositionOffset);
}
float ColorAndMoveObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    o.ApplyOffsetPosition(math::Lerp(o.LastPosY(), o.LastPosY() + positionOffsetY, p));
    o.SetColor(math::Lerp(startColor, endColor, p));
    return p;
}

void ColorObjectAnimator::Init(EditableObject& o) { o.SetColor(startColor); }
float ColorObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    // With the default colours, p 0.25 gives white at alpha 0.25.
    o.SetColor(math::Lerp(startColor, endColor, p));
    return p;
}

void MoveObjectAnimator::Init(EditableObject& o) { o.ApplyPosY(startPositionOffset); }
float MoveObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    o.ApplyOffsetPosition(math::Lerp(o.LastPosY(), o.LastPosY() + positionOffsetY, p));
    return p;
}

// Only records the present x scale and changes nothing on screen; an object already at endScale
// therefore shows no growth.
void ScaleObjectAnimator::Init(EditableObject& o) { o.ApplyScale(); }
float ScaleObjectAnimator::Animate(EditableObject& o, float time) {
    const float p = speed * time;
    // From scale 0.5 to endScale 1 at speed 2, a quarter second gives p 0.5 and scale 0.75.
    o.SetScale(math::Lerp(o.LastScale(), endScale, p));
    return p;
}

}  // namespace cadence
