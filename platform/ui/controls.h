#pragma once
// The interface's controls: the shared selectable behaviour (interactable, state colours),
// button, toggle and slider.
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace cadence {

/// Tints of a control's target graphic per state (multiplied by colorMultiplier).
struct ColorBlock {
    CADENCE_TYPE(ColorBlock);
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

enum class Transition { None = 0, ColorTint = 1 };
CADENCE_ENUM(Transition, {"None", 0}, {"ColorTint", 1});

/// Whether keyboard and gamepad focus can reach a control. Automatic: arrows, Tab and the D-pad
/// move to it by its place on screen. None: the pointer only (a button whose key is handled
/// elsewhere, so that the game's own keys never focus it).
enum class Navigation { Automatic = 0, None = 1 };
CADENCE_ENUM(Navigation, {"Automatic", 0}, {"None", 1});

/// Base of the controls. A control is interactable when `interactable` is set and no canvas
/// group above it says otherwise; a control that is not takes no clicks, drags or focus and shows
/// disabledColor. States: Disabled, Pressed (pointer went down on it and is over it), Highlighted
/// (pointer over it), Normal. The tint is applied to targetGraphic when the interface lays out.
class Selectable : public Component, public PointerHandler {
  public:
    CADENCE_TYPE(Selectable);
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    Navigation navigation = Navigation::Automatic;
    /// Where keys start on its screen or panel: when the focus has to be placed (a new screen, a
    /// panel opening), a reachable control marked so is taken before the first in reading order.
    bool firstFocus = false;

    enum class State { Normal, Highlighted, Pressed, Disabled };
    bool IsInteractable() const { return interactable && groupsAllow_; }
    State currentState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    /// Applies the state tint (and what a control shows of its value); run by the interface
    /// every layout pass.
    virtual void Refresh(bool groupsAllowInteraction);

    /// Enter, Space or the gamepad's A on the focused control (a button clicks, a toggle flips).
    virtual void Submit() {}
    /// An arrow or D-pad direction on the focused control (dx, dy: -1, 0 or 1, y up); true when
    /// the control used it (a slider moves its value along its own axis), false to move the focus.
    virtual bool Step(int /*dx*/, int /*dy*/) { return false; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnDisable() override;

  protected:
    /// Puts the state colour on targetGraphic now.
    void ApplyTint();
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool groupsAllow_ = true;
};

/// Runs onClick when the pointer goes down and comes up on it (and no drag of another object
/// took the press).
class Button : public ComponentBase<Button, Selectable> {
  public:
    CADENCE_TYPE(Button);
    Event onClick;

    /// The click, from code (nothing when not interactable).
    void Press();
    void Submit() override { Press(); }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerClick(PointerEventData&) override { Press(); }
};

/// On/off switch: a click flips isOn; onValueChanged gets the new state whenever it changes
/// through a click or SetIsOn. `graphic` (the check mark) is shown exactly while on.
class Toggle : public ComponentBase<Toggle, Selectable> {
  public:
    CADENCE_TYPE(Toggle);
    bool isOn = true;
    Ref<Graphic> graphic;
    ValueEvent<bool> onValueChanged;

    void SetIsOn(bool on);
    /// Changes the state without running onValueChanged (screens set saved values this way).
    void SetIsOnWithoutNotify(bool on);
    void Submit() override;

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerClick(PointerEventData&) override;
    void Refresh(bool groupsAllowInteraction) override;

  private:
    void ShowGraphic();
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
CADENCE_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3});

/// A value between minValue and maxValue (whole numbers when wholeNumbers), set by pressing and
/// dragging along the slider: the pointer's position across the handle's parent rectangle (else
/// the fill's parent, else the slider's own) gives the value. fillRect is stretched from the start
/// to the value and handleRect stands at it. onValueChanged gets each new value; onPointerDown
/// and onPointerUp run when the pointer goes down on the slider and comes up again.
class Slider : public ComponentBase<Slider, Selectable> {
  public:
    CADENCE_TYPE(Slider);
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    ValueEvent<float> onValueChanged;
    Event onPointerDown;
    Event onPointerUp;

    /// Clamps (and rounds with wholeNumbers); runs onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    /// One key step: 1 with wholeNumbers, else a tenth of the range.
    float keyStep() const;
    bool Step(int dx, int dy) override;

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& data) override;
    void Refresh(bool groupsAllowInteraction) override;

  private:
    float Constrained(float v) const;
    void UpdateDrag(const PointerEventData& data);
    RectTransform* ClickRect() const;
    Vec2 offset_{0, 0};
    bool downAccepted_ = false;
};

}  // namespace cadence
