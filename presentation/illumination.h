#pragma once
// One light that fades in and out when the time line (or the light clock) flashes it.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
// Complete type: copies (instantiation) copy the handle.
#include "platform/render/sprite_display.h"

namespace cadence {

/// A flash: `_gameObject` goes on, the display's alpha rises from 0 to beatForce at speedUp
/// (progress per second), falls back to 0 at speedDown, and `_gameObject` goes off. `delay` is
/// waited once per level load, before the first rise only. Left empty, `_gameObject` and
/// `spriteRenderer` stand for the light's own object and its sprite display.
class Illumination : public ComponentBase<Illumination> {
  public:
    CADENCE_TYPE(Illumination);
    Ref<SceneObject> _gameObject;
    Ref<SpriteDisplay> spriteRenderer;
    int activateOffsetIndex = 0;  ///< authoring: the OffsetGroup of its flash distance
    float beatForce = 0.25f;      ///< peak alpha
    float speedUp = 1;
    float speedDown = 1;
    float delay = 0;  ///< seconds

    /// Starts a flash (again from alpha 0, with the display's colour as it is now).
    void Activate();
    void Update() override;

    bool IsRising() const { return beat && activate; }

  private:
    SceneObject& Target() const;
    SpriteDisplay* Display() const;

    bool beat = false;
    bool activate = false;
    Color color = Color::White();
    float time = 0;
};

}  // namespace cadence
