#pragma once
// The level's touch surface: the one place the level reads the pointer, keys and pad for taps. It
// hands the tap to the run mode whatever mode is active (the run mode keeps the held state across
// mode changes), and the tap, the hold and the release to the controller of the mode in force.
#include <functional>

#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class Character;
class PlayerController;

class TapInput : public ComponentBase<TapInput> {
  public:
    CADENCE_TYPE(TapInput);
    Ref<PlayerController> playerController;
    /// The character whose mode controllers get the tap; the run mode's character when unset.
    Ref<Character> character;

    /// This frame's tap.
    struct Edges {
        bool down = false;  ///< went down this frame
        bool up = false;    ///< went up this frame (and nothing else holds it)
        bool held = false;  ///< held now
    };
    /// This frame's edges, without the held state: a press on the interface (the pause button, a
    /// panel) is not a tap; keys and pads always are; releases always pass.
    static Edges ReadTap();
    /// The same with the held state, which leaves out a pointer that went down on the interface.
    Edges Sample();

    void Update() override;

    /// Sees (and may replace) every frame's tap after the pause has had its say: practice records
    /// the taps of a run and feeds them back when it replays the run up to a checkpoint.
    static std::function<void(Edges&)>& Hook();

  private:
    bool pointerOnInterface_ = false;  // the pointer held now went down on the interface
};

}  // namespace cadence
