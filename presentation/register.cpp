/*
 * Makes the presentation types known to the content layer in two steps: component types go into
 * the registry passed in, and one record type goes to Assets. A new component type that content
 * should be able to name needs its header included above and a line here. Records such as
 * ParticlesData, TextureTriggerData and TimePointData have no line, since they are held inside the
 * fields of a component.
 */
#include "presentation/register.h"

#include "platform/content/assets.h"
#include "platform/content/registry.h"
#include "presentation/alpha_and_move_object_animator.h"
#include "presentation/alpha_object_animator.h"
#include "presentation/animated_editable_objects.h"
#include "presentation/animator_container.h"
#include "presentation/animator_setter.h"
#include "presentation/arrow.h"
#include "presentation/beat_data.h"
#include "presentation/beat_trigger.h"
#include "presentation/bg_light.h"
#include "presentation/block_move.h"
#include "presentation/block_scale.h"
#include "presentation/camera_shake_trigger.h"
#include "presentation/chunks_controller.h"
#include "presentation/color_and_move_object_animator.h"
#include "presentation/color_object_animator.h"
#include "presentation/color_trigger.h"
#include "presentation/combined_mesh.h"
#include "presentation/dynamic_object.h"
#include "presentation/editable_object.h"
#include "presentation/event_object_system.h"
#include "presentation/illumination.h"
#include "presentation/illumination_optimizator.h"
#include "presentation/move_object_animator.h"
#include "presentation/offset_group_controller.h"
#include "presentation/optimize_cleaner.h"
#include "presentation/particle_optimizer.h"
#include "presentation/particles_controller.h"
#include "presentation/rotate_object.h"
#include "presentation/scale_object_animator.h"
#include "presentation/texture_trigger.h"
#include "presentation/time_optimizator.h"

namespace cadence {

// One line per component type; abstract bases (Trigger, BlockEvent, WorldObject,
// EditableObjectAnimator) are declared, not registered.
void RegisterPresentationComponents(Registry& registry) {
    // Beat engine, positional triggers and block events.
    registry.Add<BeatTrigger>();
    registry.Add<ColorTrigger>();
    registry.Add<TextureTrigger>();
    registry.Add<CameraShakeTrigger>();
    // Can be created because it overrides InitTrigger and Triggered; both are pure virtual in
    // Trigger, which is why that base has no line.
    registry.Add<ParticlesController>();
    registry.Add<EventObjectSystem>();
    registry.Add<BlockMove>();
    registry.Add<BlockScale>();
    // Level objects and their animation.
    registry.Add<EditableObject>();
    registry.Add<AnimatorContainer>();
    registry.Add<AlphaObjectAnimator>();
    registry.Add<AlphaAndMoveObjectAnimator>();
    registry.Add<ColorAndMoveObjectAnimator>();
    registry.Add<ColorObjectAnimator>();
    registry.Add<MoveObjectAnimator>();
    // Brings its own Init and Animate; the base named in its CADENCE_COMPONENT block stays off the
    // list.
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
    // Its base DynamicObject is listed as well: being a base does not keep a type off this list,
    // being abstract does.
    registry.Add<RotateObject>();
}

// Takes no Registry because it goes through a static function of Assets. The string must match the
// "type" value in the asset files, so renaming it here means changing those files too.
void RegisterPresentationAssets() {
    // A colour slot of a shared material: {"format": 1, "type": "music-color", "name", "material",
    // "propertyName", "animate", "baseColor"}.
    Assets::RegisterRecord<MusicColorData>("music-color");
}

}  // namespace cadence
