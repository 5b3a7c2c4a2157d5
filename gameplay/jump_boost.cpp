/*
 * Binds the jump height and apex time to content; the fired flag stays runtime-only.
 */
#include "gameplay/jump_boost.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(JumpBoost, "JumpBoost", Boost) {
    t.Field("jumpHeight", &JumpBoost::jumpHeight);
    t.Field("timeToJumpApex", &JumpBoost::timeToJumpApex);
}

}  // namespace cadence
