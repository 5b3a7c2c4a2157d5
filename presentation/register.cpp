#include "presentation/register.h"

#include "platform/content/assets.h"
#include "platform/content/registry.h"
#include "presentation/alpha_and_move_object_animator.h"
#include "presentation/alpha_object_animator.h"
#include "presentation/animated_editable_objects.h"
#include "presentation/animator_container.h"
#include "presentation/animator_setter.h"
#include "presentation/beat_data.h"
#include "presentation/beat_trigger.h"
#include "presentation/block_move.h"
#include "presentation/block_scale.h"
#include "presentation/camera_shake_trigger.h"
#include "presentation/color_and_move_object_animator.h"
#include "presentation/color_object_animator.h"
#include "presentation/color_trigger.h"
#include "presentation/combined_mesh.h"
#include "presentation/editable_object.h"
#include "presentation/event_object_system.h"
#include "presentation/move_object_animator.h"
#include "presentation/particles_controller.h"
#include "presentation/scale_object_animator.h"
#include "presentation/texture_trigger.h"

namespace cadence {

// One line per component type; abstract bases (Trigger, BlockEvent, WorldObject,
// EditableObjectAnimator) are declared, not registered.
void RegisterPresentationComponents(Registry& registry) {
    // Beat engine, positional triggers and block events.
    registry.Add<BeatTrigger>();
    registry.Add<ColorTrigger>();
    registry.Add<TextureTrigger>();
    registry.Add<CameraShakeTrigger>();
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
    registry.Add<ScaleObjectAnimator>();
    registry.Add<CombinedMesh>();
    registry.Add<ColorAnimatedEditableObject>();
    registry.Add<PositionAnimatedEditableObject>();
    registry.Add<ScaleAnimatedEditableObject>();
    registry.Add<AnimatorSetter>();
}

void RegisterPresentationAssets() {
    // A colour slot of a shared material: {"format": 1, "type": "music-color", "name", "material",
    // "propertyName", "animate", "baseColor"}.
    Assets::RegisterRecord<MusicColorData>("music-color");
}

}  // namespace cadence
