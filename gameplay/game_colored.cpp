/*
 * Copies the authored colour to the camera once, at creation; changing camColor later does not
 * reach the camera.
 */
#include "gameplay/game_colored.h"

#include "platform/content/registry.h"
#include "platform/render/camera.h"

namespace cadence {

CADENCE_COMPONENT(GameColored, "GameColored", Component) {
    t.Field("camera", &GameColored::camera);
    t.Field("camColor", &GameColored::camColor);
}

void GameColored::Awake() {
    if (camera) camera->backgroundColor = camColor;
}

}  // namespace cadence
