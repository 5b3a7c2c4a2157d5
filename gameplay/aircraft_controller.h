#pragma once
// The fly mode's controller, as the character switches it. Its movement comes with the mode; until then Init and OnStart do nothing.
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class Character;

class AirCraftController : public ComponentBase<AirCraftController> {
  public:
    CADENCE_TYPE(AirCraftController);
    Ref<Character> character;
    /// Once, when the character is created.
    void Init() {}
    /// Each time the fly mode becomes the mode, after the controller is switched on.
    void OnStart() {}
};

}  // namespace cadence
