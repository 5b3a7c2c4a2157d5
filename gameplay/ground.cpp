/*
 * Start captures the line's local y and z once and LateUpdate rewrites only x, so both share
 * linePos and Start has to run first.
 */
#include "gameplay/ground.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(Ground, "Ground", Component) {
    t.Field("line", &Ground::line);
    t.Field("player", &Ground::player);
}

void Ground::Start() {
    posX = transform().position().x;
    if (!line) return;
    Vec3 local = line->localPosition();
    // Without a player the authored x stays.
    linePos = {player ? player->position().x - posX : local.x, local.y, local.z};
    line->SetLocalPosition(linePos);
}

void Ground::LateUpdate() {
    if (!player || !line) return;
    linePos.x = player->position().x - posX;
    line->SetLocalPosition(linePos);
}

}  // namespace cadence
