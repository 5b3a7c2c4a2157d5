#pragma once
// The parameters and once-only state of jump pads and orbs, read by the run mode.
#include "gameplay/boost.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

/// A jump pad ("Jumper") or jump orb ("JumpBoost"): the jump it gives, fired at most once per
/// attempt (the scene is loaded anew for every attempt, so isJumped is never cleared).
class JumpBoost : public ComponentBase<JumpBoost, Boost> {
  public:
    CADENCE_TYPE(JumpBoost);
    float jumpHeight = 2;          ///< units; negative gives upward gravity and a downward take-off
    float timeToJumpApex = 0.22f;  ///< seconds from take-off to the top
    bool IsJumped() const { return isJumped; }
    void Jump() { isJumped = true; }

  private:
    bool isJumped = false;
};

}  // namespace cadence
