#pragma once
// The level's touch surface: hands the player's tap to the run mode, held or not, whatever mode
// is active (the run mode keeps the held state across mode changes).
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class PlayerController;

class TapInput : public ComponentBase<TapInput> {
  public:
    CADENCE_TYPE(TapInput);
    Ref<PlayerController> playerController;

    /// This frame's tap edges. The one place the level reads the pointer, keys and pad for taps
    /// (taps over interface elements are to be filtered here).
    struct Edges {
        bool down = false;
        bool up = false;
    };
    static Edges ReadTap();

    void Update() override;
};

}  // namespace cadence
