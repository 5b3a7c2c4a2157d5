#include "gameplay/tap_input.h"

#include "gameplay/player_controller.h"
#include "platform/content/registry.h"
#include "platform/input/input.h"

namespace cadence {

CADENCE_COMPONENT(TapInput, "TapInput", Component) {
    t.Field("playerController", &TapInput::playerController);
}

TapInput::Edges TapInput::ReadTap() {
    return {Input::GetTapDown(), Input::GetTapUp()};
}

void TapInput::Update() {
    Edges tap = ReadTap();
    if (!playerController) return;
    if (tap.down) playerController->TapManage(true);
    if (tap.up) playerController->TapManage(false);
}

}  // namespace cadence
