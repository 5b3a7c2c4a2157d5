/*
 * Turns pointer events and key steps into presses, toggles and slider values, and shows the
 * outcome through tints and anchors. Dispatch routes an event to one handler without asking
 * HandlesPointerEvent, which leaves that question to the caller. Selectable keeps the pointer
 * flags that decide the tint; Slider calls its handlers first, so the flags are current before its
 * own work. Refresh takes in whether the groups allow interaction and redraws from the present
 * fields, so a value assigned directly shows at the next Refresh.
 */
#include "platform/ui/controls.h"
#include "platform/content/registry.h"

#include <algorithm>
#include <cmath>

namespace cadence {

// ---- PointerHandler ---------------------------------------------------------------------

void PointerHandler::Dispatch(PointerEventType type, PointerEventData& d) {
    switch (type) {
        case PointerEventType::PointerEnter:
            OnPointerEnter(d);
            break;
        case PointerEventType::PointerExit:
            OnPointerExit(d);
            break;
        case PointerEventType::PointerDown:
            OnPointerDown(d);
            break;
        case PointerEventType::PointerUp:
            OnPointerUp(d);
            break;
        case PointerEventType::PointerClick:
            OnPointerClick(d);
            break;
        case PointerEventType::InitializePotentialDrag:
            OnInitializePotentialDrag(d);
            break;
        case PointerEventType::BeginDrag:
            OnBeginDrag(d);
            break;
        case PointerEventType::Drag:
            OnDrag(d);
            break;
        case PointerEventType::EndDrag:
            OnEndDrag(d);
            break;
        case PointerEventType::Select:
            OnSelect(d);
            break;
        case PointerEventType::Deselect:
            OnDeselect(d);
            break;
    }
}

// ---- PointerEventReceiver ---------------------------------------------------------------

void PointerEventReceiver::AddListener(PointerEventType type, std::function<void()> listener) {
    listeners_.push_back({type, [fn = std::move(listener)](PointerEventData&) { fn(); }});
}

void PointerEventReceiver::AddListener(PointerEventType type,
                                       std::function<void(PointerEventData&)> listener) {
    listeners_.push_back({type, std::move(listener)});
}

void PointerEventReceiver::RemoveAllListeners() {
    listeners_.clear();
    // The entries themselves stay and only their callbacks are emptied, so HandlesPointerEvent
    // still answers true for their types.
    for (auto& t : triggers) t.callback.RemoveAllListeners();
}

bool PointerEventReceiver::HandlesPointerEvent(PointerEventType type) const {
    for (const auto& t : triggers) {
        if (t.eventID == type) return true;
    }
    for (const auto& l : listeners_) {
        if (l.type == type) return true;
    }
    return false;
}

void PointerEventReceiver::Run(PointerEventType type, PointerEventData& data) {
    // Entries may add entries while running: walk by index over the ones present now.
    const size_t entries = triggers.size();
    for (size_t i = 0; i < entries && i < triggers.size(); ++i) {
        if (triggers[i].eventID == type) triggers[i].callback.Invoke();
    }
    // Runs over a copy, so a listener may add or clear listeners: those added wait for the next
    // event, and those cleared still get this one. The copy is made after the triggers ran, so
    // listeners they add are already included.
    auto listeners = listeners_;
    for (auto& l : listeners) {
        if (l.type == type) l.fn(data);
    }
}

// ---- Selectable -------------------------------------------------------------------------

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Needs both flags: dragging off a held control shows Normal, and coming back shows Pressed
    // again, because leaving does not clear pointerDown_.
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::Refresh(bool groupsAllowInteraction) {
    groupsAllow_ = groupsAllowInteraction;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentState()) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier can brighten a colour, but each channel stops at 1: 0.5 times 1.5 gives 0.75,
    // while 0.8 times 1.5 is cut from 1.2 to 1.
    g->SetTint(
        {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)});
}

bool Selectable::HandlesPointerEvent(PointerEventType type) const {
    switch (type) {
        case PointerEventType::PointerEnter:
        case PointerEventType::PointerExit:
        case PointerEventType::PointerDown:
        case PointerEventType::PointerUp:
        case PointerEventType::Deselect:
            return true;
        case PointerEventType::Select:
            return IsInteractable();
        default:
            return false;
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pointerDown_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    // Clears both flags so that a control disabled while held does not come back Highlighted or
    // Pressed.
    pointerDown_ = false;
    pointerInside_ = false;
    ApplyTint();
}

// ---- Button -----------------------------------------------------------------------------

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

bool Button::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::PointerClick || Selectable::HandlesPointerEvent(type);
}

// ---- Toggle -----------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
    // Listeners hear changes only, and one that sets the same value again does not loop. isOn is
    // written before the call, so listeners read the new state.
    if (isOn == on) return;
    isOn = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    // When graphic is also targetGraphic, its tint belongs to ApplyTint, and writing it here would
    // replace the state colour.
    if (Graphic* g = graphic.get(); g && g != targetGraphic.get()) g->SetTint({1, 1, 1, isOn ? 1.0f : 0.0f});
}

bool Toggle::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::PointerClick || Selectable::HandlesPointerEvent(type);
}

void Toggle::OnPointerClick(PointerEventData&) {
    Submit();
}

// Holds the guard for clicks too, since HandlesPointerEvent claims a click even when the toggle is
// disabled.
void Toggle::Submit() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::Refresh(bool groupsAllowInteraction) {
    Selectable::Refresh(groupsAllowInteraction);
    ShowGraphic();
}

// ---- Slider -----------------------------------------------------------------------------

namespace {
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

float Slider::Constrained(float v) const {
    // minValue may be larger than maxValue, and std::clamp needs its bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);  // halves go to the even number
    return v;
}

void Slider::SetValue(float v) {
    const float c = Constrained(v);
    // Compared after the constraint, so a request past the end does not notify again: at 10 on a 0
    // to 10 slider, asking for 12 gives 10 and returns.
    if (c == value) return;
    value = c;
    onValueChanged.Invoke(c);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Constrained(v);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. With swapped ends the signs cancel: from 10 to 0, the value
    // 7 gives -3 / -10 = 0.3.
    if (std::fabs(maxValue - minValue) < 1e-12f) return 0;
    return math::Clamp01((Constrained(value) - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * math::Clamp01(t));
}

float Slider::keyStep() const {
    return wholeNumbers ? 1.0f : std::fabs(maxValue - minValue) / 10.0f;
}

bool Slider::Step(int dx, int dy) {
    const int axis = AxisOf(direction);
    const int along = axis == 0 ? dx : dy;
    if (along == 0) return false;  // across the slider: the focus moves on
    // Returning true claims a step along the axis even when the slider cannot move, so the focus
    // stays.
    if (!isActiveAndEnabled() || !IsInteractable()) return true;
    const float sign = Reversed(direction) ? -1.0f : 1.0f;
    // Turns a direction on screen into one in value: on a left-to-right slider from 10 to 0, a
    // step right gives -1, so 7 becomes 6, nearer maxValue.
    const float towardsMax = static_cast<float>(along) * sign * (maxValue >= minValue ? 1.0f : -1.0f);
    SetValue(value + towardsMax * keyStep());
    return true;
}

bool Slider::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::InitializePotentialDrag || type == PointerEventType::Drag ||
           Selectable::HandlesPointerEvent(type);
}

RectTransform* Slider::ClickRect() const {
    // The parent of the handle, or else of the fill, is the area their anchors are fractions of,
    // so a pointer position measured in it matches what Refresh draws.
    for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
        if (!part) continue;
        if (Transform* p = part->transform().parent()) {
            if (auto* rt = p->gameObject().GetComponent<RectTransform>()) return rt;
        }
    }
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& data) {
    RectTransform* area = ClickRect();
    if (!area) return;
    Vec2 local;
    if (!area->ScreenPointToLocalPoint(data.position, local)) return;
    const Rect2 r = area->rect();
    const int axis = AxisOf(direction);
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // Distance from the low edge, less the grip offset: a 200 wide area starting at -100 with the
    // pointer at 50 gives 150, so t is 0.75. A reversed direction turns that into 0.25.
    const float fromStart = At(local, axis) - (axis == 0 ? r.x : r.y) - At(offset_, axis);
    const float t = math::Clamp01(fromStart / length);
    SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    offset_ = {0, 0};
    Vec2 local;
    RectTransform* handle = handleRect.get();
    // Pressing the handle leaves the value alone until a drag; pressing elsewhere moves it at
    // once, so onValueChanged can fire before onPointerDown.
    if (handle && handle->ContainsScreenPoint(data.position) &&
        handle->ScreenPointToLocalPoint(data.position, local)) {
        offset_ = local;  // grabbing the handle keeps the grip point under the pointer
    } else {
        UpdateDrag(data);
    }
    downAccepted_ = true;
    onPointerDown.Invoke();
}

void Slider::OnPointerUp(PointerEventData& data) {
    Selectable::OnPointerUp(data);
    offset_ = {0, 0};
    // Only an accepted press is answered by onPointerUp. Interactability is not asked again, so a
    // slider made non-interactable during the hold still reports the release.
    if (!downAccepted_) return;
    downAccepted_ = false;
    onPointerUp.Invoke();
}

void Slider::OnDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(data);
}

void Slider::Refresh(bool groupsAllowInteraction) {
    Selectable::Refresh(groupsAllowInteraction);
    const int axis = AxisOf(direction);
    const float t = normalizedValue();
    const bool reverse = Reversed(direction);
    // The anchors carry the value, so the parts follow the area's size. At t = 0.25 a normal fill
    // spans 0 to 0.25 and a reversed one 0.75 to 1.
    if (RectTransform* fill = fillRect.get()) {
        Vec2 amin{0, 0}, amax{1, 1};
        if (reverse) {
            At(amin, axis) = 1 - t;
        } else {
            At(amax, axis) = t;
        }
        if (!(fill->anchorMin == amin) || !(fill->anchorMax == amax)) fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 amin{0, 0}, amax{1, 1};
        // Both anchors meet at one point along the axis, so the handle is not stretched that way;
        // across it they span the area.
        At(amin, axis) = At(amax, axis) = reverse ? 1 - t : t;
        if (!(handle->anchorMin == amin) || !(handle->anchorMax == amax)) handle->SetAnchors(amin, amax);
    }
}

}  // namespace cadence
