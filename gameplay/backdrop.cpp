/*
 * Ties level visuals to other objects: a line follows the player's x, a texture offset follows a
 * target's x, and a camera takes its background colour once in Awake. The two followers compute
 * from the current position each frame instead of adding up steps, so no error accumulates.
 */
#include "gameplay/backdrop.h"

#include "platform/content/registry.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace cadence {

CADENCE_COMPONENT(Ground, "Ground", Component) {
    t.Field("line", &Ground::line);
    t.Field("player", &Ground::player);
}

CADENCE_COMPONENT(BackGroundScroll, "BackGroundScroll", Component) {
    t.Field("target", &BackGroundScroll::target);
    t.Field("speedX", &BackGroundScroll::speedX);
    t.Field("material", &BackGroundScroll::material);
    t.Operation("Stop", &BackGroundScroll::Stop);
}

CADENCE_COMPONENT(GameColored, "GameColored", Component) {
    t.Field("camera", &GameColored::camera);
    t.Field("camColor", &GameColored::camColor);
}

void Ground::Start() {
    // Read once, as the fixed origin for the line's local x: with the ground at 10 and the player
    // at 25, the line goes to 15.
    posX = transform().position().x;
    if (!line) return;
    Vec3 local = line->localPosition();
    linePos = {player ? player->position().x - posX : local.x, local.y, local.z};
    line->SetLocalPosition(linePos);
}

void Ground::LateUpdate() {
    if (!player || !line) return;
    linePos.x = player->position().x - posX;
    line->SetLocalPosition(linePos);
}

void BackGroundScroll::Start() {
    offset = {0, 0};
}

void BackGroundScroll::Update() {
    if (!target) return;
    // A target at x 30 with speedX 0.1 gives an offset of 3.
    offset.x = target->position().x * speedX;
    if (material) material->SetTextureOffset(kTextureProperty, offset);
}

void BackGroundScroll::Stop() {
    // Disabling ends the updates, and the material keeps the last offset written to it.
    SetEnabled(false);
}

void GameColored::Awake() {
    if (camera) camera->backgroundColor = camColor;
}

}  // namespace cadence
