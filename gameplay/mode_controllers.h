#pragma once
// The controllers of the fly, spider and rotator modes, as the character switches them. Their
// movement comes with their own modes; until then Init and OnStart do nothing.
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

class SpiderController : public ComponentBase<SpiderController> {
  public:
    CADENCE_TYPE(SpiderController);
    Ref<Character> character;
    void Init() {}
    void OnStart() {}
};

class RotatorController : public ComponentBase<RotatorController> {
  public:
    CADENCE_TYPE(RotatorController);
    Ref<Character> character;
    void Init() {}
    void OnStart() {}
};

}  // namespace cadence

// Complete the character for whoever includes only this header.
#include "gameplay/character.h"
