#pragma once
// A decoration arrow that pulses its size while in view and switches itself off once it has
// left the view.
#include "platform/content/reflect.h"
#include "presentation/dynamic_object.h"

namespace cadence {

/// Grows from minScale to maxScale in animationTime seconds, shrinks back in as long, and so on
/// (local scale (s, s, 1)). Needs a display on its object for the visibility notices.
class Arrow : public ComponentBase<Arrow, DynamicObject> {
  public:
    CADENCE_TYPE(Arrow);
    float minScale = 0.8f;
    float maxScale = 1;
    float animationTime = 0.5f;  ///< seconds

    void Start() override;
    void Update() override;
    void OnBecameVisible() override { animate = true; }
    void OnBecameInvisible() override;

    float Scale() const { return scale; }

  private:
    float scale = 1;
    bool animate = false;
    float time = 0;
    Ref<Transform> _transform;
    bool isIncrease = true;
};

}  // namespace cadence
