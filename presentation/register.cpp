#include "presentation/register.h"

#include "platform/content/assets.h"
#include "platform/content/registry.h"
#include "presentation/beat_data.h"
#include "presentation/beat_trigger.h"
#include "presentation/block_move.h"
#include "presentation/block_scale.h"
#include "presentation/camera_shake_trigger.h"
#include "presentation/color_trigger.h"
#include "presentation/event_object_system.h"
#include "presentation/particles_controller.h"
#include "presentation/texture_trigger.h"

namespace cadence {

// One line per component type; abstract bases (Trigger, BlockEvent) are declared, not registered.
void RegisterPresentationComponents(Registry& registry) {
    registry.Add<BeatTrigger>();
    registry.Add<ColorTrigger>();
    registry.Add<TextureTrigger>();
    registry.Add<CameraShakeTrigger>();
    registry.Add<ParticlesController>();
    registry.Add<EventObjectSystem>();
    registry.Add<BlockMove>();
    registry.Add<BlockScale>();
}

void RegisterPresentationAssets() {
    // A colour slot of a shared material: {"format": 1, "type": "music-color", "name", "material",
    // "propertyName", "animate", "baseColor"}.
    Assets::RegisterRecord<MusicColorData>("music-color");
}

}  // namespace cadence
