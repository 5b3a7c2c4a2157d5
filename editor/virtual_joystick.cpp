/*
 * Turns pointer positions on a pad image into an input vector and moves a knob image to match.
 * Press and drag both go through CalculateInputVector, and release zeroes the vector. In each case
 * the vector and knob are updated before the listeners run, so a listener reading InputVector sees
 * the new value.
 */
#include "editor/virtual_joystick.h"

#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(VirtualJoystick, "VirtualJoystick", Component) {}

void VirtualJoystick::Start() {
    bgImage_ = GetComponent<Image>();
    Transform& self = transform();
    // The knob is looked up on the first child only, so child order matters; with no child the
    // vector still works and no knob is moved.
    joystickImage_ = self.childCount() > 0 ? self.GetChild(0)->gameObject().GetComponent<Image>() : nullptr;
    PlaceKnob();
    // Listeners added before Start get one release call here, with the vector still at its initial
    // zero.
    onPointerUp.Invoke();
}

bool VirtualJoystick::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp ||
           type == PointerEventType::InitializePotentialDrag || type == PointerEventType::BeginDrag ||
           type == PointerEventType::Drag || type == PointerEventType::EndDrag;
}

void VirtualJoystick::CalculateInputVector(Vec2 screen) {
    Image* pad = bgImage_.get();
    RectTransform* rect = pad ? pad->rectTransform() : nullptr;
    if (!rect) return;
    Vec2 local;
    if (!rect->ScreenPointToLocalPoint(screen, local)) return;
    const Vec2 size = rect->size();
    // Guards the divisions below; on this and the earlier returns the previous vector stays in
    // place.
    if (size.x <= 0 || size.y <= 0) return;
    // Half the pad's size maps to 1: on a 200-unit-wide pad, a local x of 50 gives 0.5.
    Vec3 v{2 * local.x / size.x, 2 * local.y / size.y, 0};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Scaling both parts keeps the direction: (1, 1) becomes about (0.71, 0.71).
    if (length > 1) v = Vec3{v.x / length, v.y / length, 0};
    inputVector_ = v;
    PlaceKnob();
}

void VirtualJoystick::PlaceKnob() {
    Image* pad = bgImage_.get();
    Image* knob = joystickImage_.get();
    RectTransform* padRect = pad ? pad->rectTransform() : nullptr;
    RectTransform* knobRect = knob ? knob->rectTransform() : nullptr;
    if (!padRect || !knobRect) return;
    const Vec2 size = padRect->size();
    knobRect->SetAnchoredPosition(Vec2{inputVector_.x * size.x * 0.5f, inputVector_.y * size.y * 0.5f});
}

void VirtualJoystick::OnPointerDown(PointerEventData& data) {
    CalculateInputVector(data.position);
    onPointerDown.Invoke();
}

void VirtualJoystick::OnDrag(PointerEventData& data) {
    CalculateInputVector(data.position);
    onPointerDrag.Invoke();
}

void VirtualJoystick::OnPointerUp(PointerEventData&) {
    inputVector_ = Vec3{0, 0, 0};
    PlaceKnob();
    onPointerUp.Invoke();
}

}  // namespace cadence
