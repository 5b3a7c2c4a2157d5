#include "gameplay/tap_input.h"

#include "gameplay/player_controller.h"
#include "platform/content/registry.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace cadence {

CADENCE_COMPONENT(TapInput, "TapInput", Component) {
    t.Field("playerController", &TapInput::playerController);
}

TapInput::Edges TapInput::ReadTap() {
    // A press on the interface (the pause button, a panel) is not a jump; keys and pads always are.
    // Releases always pass, so a held jump ends.
    const bool keyDown = Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Up) ||
                         Input::GetButtonDown(PadButton::A);
    const bool pointerOnInterface = Input::GetPointerDown() && UI::IsPointerOverInterface();
    const bool down = Input::GetTapDown() && (keyDown || !pointerOnInterface);
    return {down, Input::GetTapUp()};
}

void TapInput::Update() {
    Edges tap = ReadTap();
    if (!playerController) return;
    if (tap.down) playerController->TapManage(true);
    if (tap.up) playerController->TapManage(false);
}

}  // namespace cadence
