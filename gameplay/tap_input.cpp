/*
 * Turns pointer, key and pad input into one tap per frame and passes it on. Update samples it,
 * strips presses during a pause, lets the hook see or replace it, and only then gives it to the
 * run controller and the controller of the current mode. That order makes a recording hold exactly
 * what the controllers received.
 */
#include "gameplay/tap_input.h"

#include "gameplay/aircraft_controller.h"
#include "gameplay/character.h"
#include "gameplay/rotator_controller.h"
#include "gameplay/spider_controller.h"
#include "gameplay/player_controller.h"
#include "platform/content/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace cadence {

CADENCE_COMPONENT(TapInput, "TapInput", Component) {
    t.Field("playerController", &TapInput::playerController);
    t.Field("character", &TapInput::character);
}

TapInput::Edges TapInput::ReadTap() {
    const bool keyDown = Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Up) ||
                         Input::GetButtonDown(PadButton::A);
    const bool pointerOnInterface = Input::GetPointerDown() && UI::IsPointerOverInterface();
    // A key or pad press counts even when the pointer goes down on the interface in the same
    // frame.
    const bool down = Input::GetTapDown() && (keyDown || !pointerOnInterface);
    return {down, Input::GetTapUp(), false};
}

TapInput::Edges TapInput::Sample() {
    Edges tap = ReadTap();
    // Decided once, at the press, and kept until the pointer lifts: a touch that starts on the
    // pause button and slides off it never becomes a hold.
    if (Input::GetPointerDown()) pointerOnInterface_ = UI::IsPointerOverInterface();
    const bool keysHeld = Input::GetKey(Key::Space) || Input::GetKey(Key::Up) || Input::GetButton(PadButton::A);
    const bool pointerHeld = Input::GetPointer() && !pointerOnInterface_;
    if (!Input::GetPointer()) pointerOnInterface_ = false;
    tap.held = keysHeld || pointerHeld;
    return tap;
}

std::function<void(TapInput::Edges&)>& TapInput::Hook() {
    static std::function<void(Edges&)> hook;
    return hook;
}

void TapInput::Update() {
    Edges tap = Sample();
    // A paused level takes no presses (nor a held touch as one); releases still pass, so a hold
    // let go during the pause does not go on afterwards.
    if (Time::timeScale() == 0) tap.down = tap.held = false;
    // The hook gets the tap by reference, so a replayed tap replaces the live one for everything
    // below.
    if (Hook()) Hook()(tap);
    // Comes before the attemptOver check, so the run controller hears of presses and releases even
    // after the attempt has ended.
    if (playerController) {
        if (tap.down) playerController->TapManage(true);
        if (tap.up) playerController->TapManage(false);
    }
    Character* owner = character ? character.get() : (playerController ? playerController->character.get() : nullptr);
    if (!owner || owner->attemptOver()) return;
    switch (owner->gameMode) {
        // Nothing to do, as TapManage has already delivered the tap.
        case GameMode::Run:
            break;
        case GameMode::Fly:
            if (AirCraftController* fly = owner->airCraftController.get()) {
                if (fly->enabled()) fly->TapFrame(tap);
                else if (tap.up) fly->MouseUp();
            }
            break;
        case GameMode::Spider:
            if (SpiderController* spider = owner->spiderController.get(); spider && spider->enabled())
                spider->TapFrame(tap);
            break;
        case GameMode::Rotator:
            if (RotatorController* rotator = owner->rotatorController.get(); rotator && rotator->enabled())
                rotator->TapFrame(tap);
            break;
    }
}

}  // namespace cadence
