#pragma once
// Pauses a running level the way its pause control does when the window loses focus or is
// minimised, and toggles the pause on Escape or a gamepad's Start.
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class Character;
class UI_Controller_Game;
class Registry;

class LevelPauseInput : public ComponentBase<LevelPauseInput> {
  public:
    CADENCE_TYPE(LevelPauseInput);
    Ref<Character> character;
    Ref<UI_Controller_Game> uI_Controller_Game;

    LevelPauseInput() = default;
    LevelPauseInput(const LevelPauseInput& o) : ComponentBase(o), character(o.character), uI_Controller_Game(o.uI_Controller_Game) {}

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// What the pause control does: both the level's controller and the character.
    void Press(bool pause);

  private:
    int subscription_ = 0;
    bool focusPausePending_ = false;
};

}  // namespace cadence
