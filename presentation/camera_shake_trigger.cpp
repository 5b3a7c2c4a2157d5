/*
 * Fires a list of camera shakes in order, using one zone that hops between their positions.
 * InitTrigger stands it at the first, and each entry plays the pending shake and moves the zone
 * on. After the last, the object goes inactive.
 */
#include "presentation/camera_shake_trigger.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(CameraShakeTrigger, "CameraShakeTrigger", Trigger) {
    t.Field("cameraFollow", &CameraShakeTrigger::cameraFollow);
    t.Field("cameraShakeDatas", &CameraShakeTrigger::cameraShakeDatas);
}

void CameraShakeTrigger::InitTrigger() {
    if (cameraShakeDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    _transform = &transform();
    const Vec2 p = cameraShakeDatas[0].triggerPosition;
    _transform->SetPosition(Vec3{p.x, p.y, 0});
    ArmZone();
}

void CameraShakeTrigger::Triggered() {
    const int count = static_cast<int>(cameraShakeDatas.size());
    if (index >= count || !_transform) return;
    // Without a camera the entry is still spent and the zone still advances.
    if (cameraFollow) cameraFollow->Shake(cameraShakeDatas[static_cast<size_t>(index)]);
    ++index;
    if (index >= count) {
        gameObject().SetActive(false);
        return;
    }
    const Vec2 p = cameraShakeDatas[static_cast<size_t>(index)].triggerPosition;
    _transform->SetPosition(Vec3{p.x, p.y, 0});
    ArmZone();
}

}  // namespace cadence
