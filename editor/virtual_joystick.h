#pragma once
// On-screen joystick: a pointer held on its pad gives an input vector inside the unit circle
// (the knob follows the finger up to the pad's inscribed ellipse) and announces press, drag and
// release.
#include <functional>
#include <vector>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace cadence {

class Image;

/// Listeners of one joystick event, added in code.
class OnPointerDownCallback {
  public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void Invoke() const {
        for (auto& l : listeners_) l();
    }

  private:
    std::vector<std::function<void()>> listeners_;
};
using OnPointerUpCallback = OnPointerDownCallback;
using OnPointerDragCallback = OnPointerDownCallback;

class VirtualJoystick : public ComponentBase<VirtualJoystick>, public PointerHandler {
  public:
    CADENCE_TYPE(VirtualJoystick);
    OnPointerDownCallback onPointerDown;
    OnPointerUpCallback onPointerUp;
    OnPointerDragCallback onPointerDrag;

    VirtualJoystick() = default;
    /// Listeners are added in code by each copy's users; a copy starts with none.
    VirtualJoystick(const VirtualJoystick& o) : ComponentBase(o) {}

    Vec3 InputVector() const { return inputVector_; }

    void Start() override;
    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    /// The input for a screen point; what a press or a drag does.
    void CalculateInputVector(Vec2 screen);

  private:
    void PlaceKnob();
    Ref<Image> bgImage_;
    Ref<Image> joystickImage_;
    Vec3 inputVector_{0, 0, 0};
};

}  // namespace cadence
