#pragma once
// The controllers of the spider and rotator modes, as the character switches them. Their
// movement comes with their own modes; until then Init and OnStart do nothing.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "gameplay/tap_input.h"

namespace cadence {

class Character;

class SpiderController : public ComponentBase<SpiderController> {
  public:
    CADENCE_TYPE(SpiderController);
    Ref<Character> character;
    void Init() {}
    void OnStart() {}
    void TapFrame(const TapInput::Edges&) {}
};

class RotatorController : public ComponentBase<RotatorController> {
  public:
    CADENCE_TYPE(RotatorController);
    Ref<Character> character;
    void Init() {}
    void OnStart() {}
    void TapFrame(const TapInput::Edges&) {}
};

}  // namespace cadence

// Complete the character for whoever includes only this header.
#include "gameplay/air_craft_controller.h"
#include "gameplay/character.h"
