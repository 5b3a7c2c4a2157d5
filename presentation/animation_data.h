#pragma once
// Which shared animators a level object uses to appear and disappear.
#include "platform/content/reflect.h"
#include "platform/core/ref.h"
// Complete type: copies (instantiation) copy the handle.
#include "presentation/animator_container.h"

namespace cadence {

class EditableObject;

/// Plain record. With no container (IsNull) the object switches at once both ways. The offset
/// indices are authoring data for the level builder (OffsetGroupController), not read in play.
struct AnimationData {
    CADENCE_TYPE(AnimationData);
    Ref<AnimatorContainer> animatorContainer;
    int activateAnimator = 0;    ///< index in the container of the appear animator
    int deactivateAnimator = 0;  ///< index in the container of the disappear animator
    int activateOffsetIndex = 0;
    int deactivateOffsetIndex = 0;

    /// True when there is no container (or its component no longer exists).
    bool IsNull() const;
    /// Progress (1 or more: done) of the appear animator at `time` seconds.
    float Activate(EditableObject& editableObject, float time) const;
    /// Progress of the disappear animator at `time` seconds.
    float Deactivate(EditableObject& editableObject, float time) const;

    void SetContainer(AnimatorContainer* container);
    void SetActivateAnimator(int index) { activateAnimator = index; }
    void SetDeactivateAnimator(int index) { deactivateAnimator = index; }
    void SetActivateOffsetIndex(int index) { activateOffsetIndex = index; }
    void SetDeactivateOffsetIndex(int index) { deactivateOffsetIndex = index; }
};

}  // namespace cadence
