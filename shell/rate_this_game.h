#pragma once
// The rating prompt of the menu: from the second launch on, 4 s after the menu starts, a window
// asks the player to rate the game on its store page, until the player either rates or closes it
// once. It lives in the menu scene only, so it never stands over a level. While it is shown, the
// window's back action (Escape, the gamepad's B) is its close button.
#include <memory>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "shell/web_links.h"

namespace cadence {

class RateThisGame : public ComponentBase<RateThisGame> {
  public:
    CADENCE_TYPE(RateThisGame);
    static constexpr const char* kShowKey = "ShowRateThisGame";  ///< "true" rated, "false" closed
    static constexpr float kDelaySeconds = 4;

    Ref<SceneObject> rateThisGameWin;     ///< the window, hidden until due
    std::shared_ptr<const WebLinks> links;  ///< the store page the rate button opens

    /// Hides this object unless the launch count is 2 or more and the player has not answered;
    /// otherwise shows the window after kDelaySeconds of game time.
    void Start() override;
    /// Bound to the rate button: remembers the answer, opens the store page, hides the prompt.
    void RateGame();
    /// Bound to the close buttons: remembers the answer and hides the prompt.
    void CloseLabel();

    /// Whether the prompt is due: "OpenCount" of 2 or more and no answer stored.
    static bool IsDue();

  private:
    Sequence ShowAfterDelay();
    void Answer(const char* value);
};

}  // namespace cadence
