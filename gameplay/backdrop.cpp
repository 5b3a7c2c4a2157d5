#include "gameplay/backdrop.h"

#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace cadence {

void Ground::Start() {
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
    offset.x = target->position().x * speedX;
    if (material) material->SetTextureOffset(kTextureProperty, offset);
}

void BackGroundScroll::Stop() {
    SetEnabled(false);
}

void GameColored::Awake() {
    if (camera) camera->backgroundColor = camColor;
}

}  // namespace cadence
