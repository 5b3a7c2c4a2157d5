#pragma once
// Camera shakes at authored positions (the zone is the object's own box trigger).
#include <vector>

#include "gameplay/camera_follow.h"
#include "platform/core/ref.h"
#include "presentation/trigger.h"

namespace cadence {

class CameraShakeTrigger : public ComponentBase<CameraShakeTrigger, Trigger> {
  public:
    CADENCE_TYPE(CameraShakeTrigger);
    Ref<CameraFollow> cameraFollow;  ///< the level camera
    std::vector<CameraShakeData> cameraShakeDatas;

    void InitTrigger() override;
    void Triggered() override;
    int currentIndex() const { return index; }

  private:
    Ref<Transform> _transform;
    int index = 0;
};

}  // namespace cadence
