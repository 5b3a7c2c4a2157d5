#pragma once
// The level's background colour.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
// Complete type: the component's copies (instantiation) copy the handle.
#include "platform/render/camera.h"

namespace cadence {

/// Gives the camera the level's background colour when created.
class GameColored : public ComponentBase<GameColored> {
  public:
    CADENCE_TYPE(GameColored);
    Ref<Camera> camera;
    Color camColor{0.1f, 0.1f, 0.2f, 1};
    void Awake() override;
};

}  // namespace cadence
