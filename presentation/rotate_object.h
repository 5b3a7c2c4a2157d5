#pragma once
// Decoration that turns at a constant rate.
#include "platform/content/reflect.h"
#include "presentation/dynamic_object.h"

namespace cadence {

class RotateObject : public ComponentBase<RotateObject, DynamicObject> {
  public:
    CADENCE_TYPE(RotateObject);
    float speed = 10;  ///< degrees per second, counter-clockwise
    Ref<Transform> t;  ///< editor-set; what is turned (its own transform when empty)

    /// Turns `t` about its own z axis by speed × frame time.
    void Update() override;
};

}  // namespace cadence
