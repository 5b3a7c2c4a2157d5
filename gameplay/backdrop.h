#pragma once
// The ground line under the character, the scrolling background and the background colour.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

class Material;
class Camera;

/// Keeps the ground line under the character while the ground object stays put.
class Ground : public ComponentBase<Ground> {
public:
    Ref<Transform> line;
    Ref<Transform> player;
    void Start() override;
    void LateUpdate() override;

private:
    Vec3 linePos{};
    float posX = 0;
};

/// Scrolls the background material's "_FirstTex" with the target's x.
class BackGroundScroll : public ComponentBase<BackGroundScroll> {
public:
    Ref<Transform> target;
    float speedX = 0.1f;
    std::shared_ptr<Material> material;
    void Start() override;
    void Update() override;
    /// Freezes the background where it is (bound to the character's death).
    void Stop();
    Vec2 currentOffset() const { return offset; }

private:
    Vec2 offset{};
};

/// Gives the camera the level's background colour.
class GameColored : public ComponentBase<GameColored> {
public:
    Ref<Camera> camera;
    Color camColor{0.1f, 0.1f, 0.2f, 1};
    void Awake() override;
};

}  // namespace cadence
