#pragma once
// The ground line under the character, the scrolling background and the background colour.
#include <memory>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
// Complete types: the components' copies (instantiation) copy the handles.
#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace cadence {

/// Keeps the ground line under the character while the ground object stays put.
class Ground : public ComponentBase<Ground> {
  public:
    CADENCE_TYPE(Ground);
    Ref<Transform> line;    ///< the ground line, a child of this object
    Ref<Transform> player;  ///< the character
    void Start() override;
    /// After every per-frame update: the line's local x := player x − the ground's x at start.
    void LateUpdate() override;

  private:
    Vec3 linePos{};
    float posX = 0;
};

/// Scrolls the background material's "_FirstTex" with the target's x.
class BackGroundScroll : public ComponentBase<BackGroundScroll> {
  public:
    CADENCE_TYPE(BackGroundScroll);
    static constexpr const char* kTextureProperty = "_FirstTex";

    Ref<Transform> target;
    float speedX = 0.1f;                 ///< texture offset (texture widths) per unit of the target's x
    std::shared_ptr<Material> material;  ///< the shared background material
    void Start() override;
    /// While enabled, every frame: the offset's x := target x × speedX, written to the material.
    void Update() override;
    /// Freezes the background where it is (bound to the character's death).
    void Stop();
    Vec2 currentOffset() const { return offset; }

  private:
    Vec2 offset{};
};

/// Gives the camera the level's background colour when created.
class GameColored : public ComponentBase<GameColored> {
  public:
    CADENCE_TYPE(GameColored);
    Ref<Camera> camera;
    Color camColor{0.1f, 0.1f, 0.2f, 1};
    void Awake() override;
};

}  // namespace cadence
