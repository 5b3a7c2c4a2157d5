#include "presentation/register.h"

#include "platform/content/registry.h"
#include "presentation/animator_container.h"
#include "presentation/arrow.h"
#include "presentation/bg_light.h"
#include "presentation/chunks_controller.h"
#include "presentation/dynamic_object.h"
#include "presentation/optimize_cleaner.h"
#include "presentation/particle_optimizer.h"
#include "presentation/rotate_object.h"
#include "presentation/combined_mesh.h"
#include "presentation/editable_object.h"
#include "presentation/illumination.h"
#include "presentation/illumination_optimizator.h"
#include "presentation/offset_group_controller.h"
#include "presentation/time_optimizator.h"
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
    // The time line and its lights.
    registry.Add<TimeOptimizator>();
    registry.Add<IlluminationOptimizator>();
    registry.Add<Illumination>();
    registry.Add<OffsetGroupController>();
    // Scenery streaming and decoration.
    registry.Add<Chunks_Controller>();
    registry.Add<OptimizeCleaner>();
    registry.Add<ParticleOptimizer>();
    registry.Add<BG_Light>();
    registry.Add<DynamicObject>();
    registry.Add<Arrow>();
    registry.Add<RotateObject>();
}

void RegisterPresentationAssets() {}

}  // namespace cadence
