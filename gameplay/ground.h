#pragma once
// The ground line under the character.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

/// Keeps the ground line under the character while the ground object stays put.
class Ground : public ComponentBase<Ground> {
  public:
    CADENCE_TYPE(Ground);
    Ref<Transform> line;    ///< the ground line, a child of this object
    Ref<Transform> player;  ///< the character
    void Start() override;
    /// After every per-frame update: the line's local x := player x − the ground's x at start.
    void LateUpdate() override;

  private:
    Vec3 linePos{};
    float posX = 0;
};

}  // namespace cadence
