#pragma once
// Keyboard and gamepad use of the interface: which control has the focus, how keys move it, and
// what "back" does on a screen.
//
// Every Button, Toggle, Slider and TextField takes part by itself (Selectable::navigation says
// otherwise). Keys, read by the interface at the frame start, before any component:
//   arrows / D-pad / left stick   move the focus to the nearest control that way (on a focused
//                                 slider, along its axis they move its value instead)
//   Tab, Shift+Tab                next / previous control in reading order (wrapping)
//   Enter, Space, gamepad A       press the focused control (a button clicks, a toggle flips)
//   Escape, gamepad B             the screen's BackAction
// The first key with nothing focused focuses the screen's first control (reading order: top to
// bottom, then left to right) without acting on it; while keys drive the interface, a control
// that disappears or is covered hands the focus to the first control that can be reached (a panel
// that opens gets it). Keys used this way are consumed (Input::ConsumeKey), so Space pressing
// a button does not also jump. Only controls a click could reach take part: a panel over the
// screen keeps the focus inside the panel. A text field being edited keeps its own keys (all but
// Tab, Up and Down).
#include <vector>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/draw_list.h"
#include "platform/render/types.h"
#include "platform/ui/ui.h"

namespace cadence {

class Button;

/// A screen's "back": Escape or the gamepad's B presses `button` (when it is set, active and
/// interactable) or else runs `onBack`. Put it on the screen's canvas (or on a panel: it counts
/// only while its object is active). With several active, the highest priority wins, then the
/// one enabled last, so a panel that opens over a screen takes "back" while it is shown.
class BackAction : public ComponentBase<BackAction> {
  public:
    CADENCE_TYPE(BackAction);
    Ref<Button> button;
    Event onBack;
    int priority = 0;

    BackAction() = default;
    BackAction(const BackAction& o) : ComponentBase(o), button(o.button), onBack(o.onBack), priority(o.priority) {}

    /// What Escape does: the button's click, else onBack.
    void Back();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UISystem;
    uint64_t enableSerial_ = 0;
};

/// While enabled, the arrow keys belong to the scene (a view that pans with them, as the level
/// editor's does) instead of moving the focus; Tab, Shift+Tab and the D-pad still move it.
class ArrowKeysToScene : public ComponentBase<ArrowKeysToScene> {
  public:
    CADENCE_TYPE(ArrowKeysToScene);
    void OnEnable() override;
    void OnDisable() override;
};

namespace focus {

/// Candidates in reading order: rows top to bottom (boxes whose middles lie within half the
/// smaller height of each other share a row), left to right within a row.
std::vector<const FocusCandidate*> ReadingOrder(const std::vector<FocusCandidate>& candidates);

/// The candidate nearest to `from` in direction (dx, dy) (screen axes, y down), or nullptr:
/// only candidates whose middle lies beyond `from`'s middle that way count; distance along the
/// way plus twice the gap across it (so a control straight ahead beats a nearer one off to the side).
const FocusCandidate* InDirection(const std::vector<FocusCandidate>& candidates, const FocusCandidate& from,
                                  int dx, int dy);

/// The focus ring around a screen box, in screen pixels: a bright line a little outside the box
/// with a soft glow around it, corners rounded like the game's buttons. `scale` is pixels per
/// canvas unit of the control's canvas (the ring keeps its look on any screen), `pulse` 0..1
/// brightens the glow.
void RingMesh(const Rect2& box, float scale, float pulse, std::vector<Vertex>& vertices, std::vector<int>& indices);

}  // namespace focus

}  // namespace cadence
