#include "presentation/register.h"

#include "platform/content/registry.h"
#include "presentation/animator_container.h"
#include "presentation/combined_mesh.h"
#include "presentation/editable_object.h"
#include "presentation/object_animators.h"

namespace cadence {

// One line per component type; abstract bases (Trigger, BlockEvent) are declared, not registered.
void RegisterPresentationComponents([[maybe_unused]] Registry& registry) {
    // Level objects and their animation (WorldObject and EditableObjectAnimator are abstract).
    registry.Add<EditableObject>();
    registry.Add<AnimatorContainer>();
    registry.Add<AlphaObjectAnimator>();
    registry.Add<AlphaAndMoveObjectAnimator>();
    registry.Add<ColorAndMoveObjectAnimator>();
    registry.Add<ColorObjectAnimator>();
    registry.Add<MoveObjectAnimator>();
    registry.Add<ScaleObjectAnimator>();
    registry.Add<CombinedMesh>();
}

void RegisterPresentationAssets() {}

}  // namespace cadence
