#pragma once
// Answers whether the pointer is over an interface element, so that a tap on the editor's
// controls does not place an object.
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

class UI_Raycaster : public ComponentBase<UI_Raycaster> {
  public:
    CADENCE_TYPE(UI_Raycaster);
    void OnEnable() override;
    /// The primary pointer is over an interface element.
    static bool IsPointerOverUserInterface();
    /// Some interface element lies under screen point (pos.x, pos.y).
    static bool RectangleRaycast(Vec3 pos);
};

}  // namespace cadence
