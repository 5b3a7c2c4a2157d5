#pragma once
// The scrolling background.
#include <memory>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
// Complete type: the component's copies (instantiation) copy the handle.
#include "platform/render/material.h"

namespace cadence {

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

}  // namespace cadence
