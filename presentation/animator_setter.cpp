/*
 * Registers authoring choices for a set of level objects.
 */
#include "presentation/animator_setter.h"

#include "platform/content/registry.h"

namespace cadence {

// Names and numbers must stay in step with the AnimatorType enum in the header.
CADENCE_ENUM(AnimatorType, {"None", 0}, {"Scale", 1}, {"Color", 2}, {"Position", 3});

CADENCE_COMPONENT(AnimatorSetter, "AnimatorSetter", Component) {
    t.Field("editableObjects", &AnimatorSetter::editableObjects);
    t.Field("combinedMesh", &AnimatorSetter::combinedMesh);
    t.Field("animatorType", &AnimatorSetter::animatorType);
}

}  // namespace cadence
