#pragma once
// The abstract shared animator: it sets an object's start state and its state at a progress,
// keeping nothing per object, so one animator serves any number of objects at once.
#include <string>

#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class EditableObject;

class EditableObjectAnimator : public Component {
  public:
    CADENCE_TYPE(EditableObjectAnimator);
    std::string name = "Animator";
    float speed = 1;  ///< progress per second: an animation lasts 1 / speed seconds

    /// Puts the object in the animation's start state.
    virtual void Init(EditableObject& editableObject) = 0;
    /// Applies the state at progress p = speed × time (seconds since the switch) and returns p;
    /// 1 or more means done (the end state exactly).
    virtual float Animate(EditableObject& editableObject, float time) = 0;
};

}  // namespace cadence
