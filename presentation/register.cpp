#include "presentation/register.h"

#include "platform/content/registry.h"
#include "presentation/animator_container.h"
#include "presentation/combined_mesh.h"
#include "presentation/editable_object.h"
#include "presentation/alpha_and_move_object_animator.h"
#include "presentation/alpha_object_animator.h"
#include "presentation/animated_editable_objects.h"
#include "presentation/animator_setter.h"
#include "presentation/color_and_move_object_animator.h"
#include "presentation/color_object_animator.h"
#include "presentation/move_object_animator.h"
#include "presentation/scale_object_animator.h"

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
    registry.Add<ColorAnimatedEditableObject>();
    registry.Add<PositionAnimatedEditableObject>();
    registry.Add<ScaleAnimatedEditableObject>();
    registry.Add<AnimatorSetter>();
}

void RegisterPresentationAssets() {}

}  // namespace cadence
