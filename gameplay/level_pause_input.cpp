#include "gameplay/level_pause_input.h"

#include "gameplay/character.h"
#include "gameplay/ui_controller_game.h"
#include "platform/content/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/window.h"

namespace cadence {

CADENCE_COMPONENT(LevelPauseInput, "LevelPauseInput", Component) {
    t.Field("character", &LevelPauseInput::character);
    t.Field("uI_Controller_Game", &LevelPauseInput::uI_Controller_Game);
    t.Operation("Press", &LevelPauseInput::Press);
}

void LevelPauseInput::OnEnable() {
    subscription_ = WindowEvents::Get().Subscribe([this](WindowEvent e) {
        if (e == WindowEvent::FocusLost || e == WindowEvent::Minimized) focusPausePending_ = true;
    });
}

void LevelPauseInput::OnDisable() {
    if (subscription_) WindowEvents::Get().Unsubscribe(subscription_);
    subscription_ = 0;
}

void LevelPauseInput::Press(bool pause) {
    UI_Controller_Game* ui = uI_Controller_Game.get();
    if (!ui) return;
    const bool wasRunning = Time::timeScale() > 0;
    ui->OnPausePressed(pause);
    // The controller refuses a pause once an end panel is open; the character follows it only
    // when the game really paused or resumed.
    const bool running = Time::timeScale() > 0;
    if (running == wasRunning) return;
    if (Character* c = character.get()) c->OnPausePressed(pause);
}

void LevelPauseInput::Update() {
    if (focusPausePending_) {
        focusPausePending_ = false;
        if (Time::timeScale() > 0) Press(true);  // resuming is the player's choice
    }
    if (Input::GetPauseDown()) Press(Time::timeScale() > 0);
}

}  // namespace cadence
