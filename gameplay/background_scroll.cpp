/*
 * Derives the background's texture offset from the target's x each frame, so it stands still
 * whenever the target does.
 */
#include "gameplay/background_scroll.h"

#include "platform/content/registry.h"
#include "platform/render/material.h"

namespace cadence {

CADENCE_COMPONENT(BackGroundScroll, "BackGroundScroll", Component) {
    t.Field("target", &BackGroundScroll::target);
    t.Field("speedX", &BackGroundScroll::speedX);
    t.Field("material", &BackGroundScroll::material);
    t.Operation("Stop", &BackGroundScroll::Stop);
}

void BackGroundScroll::Start() {
    offset = {0, 0};
}

void BackGroundScroll::Update() {
    if (!target) return;
    // Taken from the position, not accumulated: x = 50 at speedX 0.1 gives 5 at any frame rate.
    offset.x = target->position().x * speedX;
    if (material) material->SetTextureOffset(kTextureProperty, offset);
}

void BackGroundScroll::Stop() {
    SetEnabled(false);
}

}  // namespace cadence
