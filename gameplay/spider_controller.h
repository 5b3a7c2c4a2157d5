#pragma once
// The spider mode's controller, as the character switches it. Its movement comes with the mode; until then Init and OnStart do nothing.
#include "platform/content/reflect.h"
#include "gameplay/tap_input.h"
#include "platform/core/component.h"

namespace cadence {

class Character;

class SpiderController : public ComponentBase<SpiderController> {
  public:
    CADENCE_TYPE(SpiderController);
    Ref<Character> character;
    /// Once, when the character is created.
    void Init() {}
    /// Each time the spider mode becomes the mode, after the controller is switched on.
    void OnStart() {}
    void TapFrame(const TapInput::Edges&) {}
};

}  // namespace cadence
