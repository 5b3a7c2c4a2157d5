// The interface's component and record types as content files name them.
#include "platform/content/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"

namespace cadence {

// The strings are the keys content files carry and the member pointers tie them to C++. A member
// can be renamed freely while its string stays; changing a string cuts existing content off from
// the field.
CADENCE_COMPONENT(RectTransform, "RectTransform", Component) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
}

// Each key is bound on its own. The table does not check that the scaling keys, or worldCamera and
// planeDistance, make sense together with the chosen modes.
CADENCE_COMPONENT(Canvas, "Canvas", Component) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("uiScaleMode", &Canvas::uiScaleMode);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("screenMatchMode", &Canvas::screenMatchMode);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("scaleFactor", &Canvas::scaleFactor);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("worldCamera", &Canvas::worldCamera);
    t.Field("planeDistance", &Canvas::planeDistance);
}

// Keys belong to their type's table, so interactable here and interactable in Selectable are
// separate settings bound to separate members.
CADENCE_COMPONENT(CanvasGroup, "CanvasGroup", Component) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// An empty table is still needed: it gives the type its content name, and RegisterUIComponents
// adds it like the others.
CADENCE_COMPONENT(RectMask, "RectMask", Component) {}

// Shared parent of Image and TextLabel. A field added here belongs to both, so neither repeats
// color or raycastTarget.
CADENCE_COMPONENT(Graphic, "Graphic", Component) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

// The sides run left, bottom, right, top here but left, right, top, bottom in RectOffset. Go by
// the key, not by the position, when copying numbers between the two.
CADENCE_RECORD(SliceBorder, "SliceBorder") {
    t.Field("left", &SliceBorder::left);
    t.Field("bottom", &SliceBorder::bottom);
    t.Field("right", &SliceBorder::right);
    t.Field("top", &SliceBorder::top);
}

CADENCE_COMPONENT(Image, "Image", Graphic) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("preserveAspect", &Image::preserveAspect);
    // The border is a separate key from the sprite, so a picture with another corner radius needs
    // both changed. RoundedPanel(8), for example, is 2 × 8 + 4 = 20 pixels square and goes with
    // RoundedBorder(8).
    t.Field("border", &Image::border);
    t.Field("fillCenter", &Image::fillCenter);
    t.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
}

CADENCE_COMPONENT(TextLabel, "TextLabel", Graphic) {
    t.Field("text", &TextLabel::text);
    t.Field("fontSize", &TextLabel::fontSize);
    t.Field("alignment", &TextLabel::alignment);
    t.Field("wrapping", &TextLabel::wrapping);
    t.Field("bold", &TextLabel::bold);
}

// A record has no parent type and is not added in RegisterUIComponents, unlike the components that
// can be placed on an object.
CADENCE_RECORD(ColorBlock, "ColorBlock") {
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
    t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

// Shared parent of Button, Toggle, Slider and TextField: a key added or renamed here changes the
// content format of all four.
CADENCE_COMPONENT(Selectable, "Selectable", Component) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("transition", &Selectable::transition);
    t.Field("colors", &Selectable::colors);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("navigation", &Selectable::navigation);
    t.Field("firstFocus", &Selectable::firstFocus);
}

CADENCE_COMPONENT(Button, "Button", Selectable) {
    t.Field("onClick", &Button::onClick);
    // Operation publishes a method under a name, where Field publishes stored data. The string is
    // as much a part of the content format as a field key.
    t.Operation("Press", &Button::Press);
}

CADENCE_COMPONENT(Toggle, "Toggle", Selectable) {
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
    // Copying a ValueEvent keeps its authored bindings but leaves the typed listeners behind, so
    // code that listens must add itself again to each copied control.
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Operation("SetIsOn", &Toggle::SetIsOn);
}

CADENCE_COMPONENT(Slider, "Slider", Selectable) {
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    // Binds the stored number itself, so reading it from content does not go through SetValue,
    // which is published separately below.
    t.Field("value", &Slider::value);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Field("onPointerDown", &Slider::onPointerDown);
    t.Field("onPointerUp", &Slider::onPointerUp);
    t.Operation("SetValue", &Slider::SetValue);
}

// The parent is Component, not Selectable, so a scroll view has no interactable, colors or
// navigation keys.
CADENCE_COMPONENT(ScrollView, "ScrollView", Component) {
    t.Field("content", &ScrollView::content);
    t.Field("viewport", &ScrollView::viewport);
    t.Field("horizontal", &ScrollView::horizontal);
    t.Field("vertical", &ScrollView::vertical);
    t.Field("movementType", &ScrollView::movementType);
    t.Field("elasticity", &ScrollView::elasticity);
    t.Field("inertia", &ScrollView::inertia);
    t.Field("decelerationRate", &ScrollView::decelerationRate);
    t.Field("onBeginDrag", &ScrollView::onBeginDrag);
    t.Field("onEndDrag", &ScrollView::onEndDrag);
    t.Field("onValueChanged", &ScrollView::onValueChanged);
    t.Operation("StopMovement", &ScrollView::StopMovement);
}

CADENCE_COMPONENT(TextField, "TextField", Selectable) {
    t.Field("text", &TextField::text);
    t.Field("textComponent", &TextField::textComponent);
    t.Field("placeholder", &TextField::placeholder);
    t.Field("characterLimit", &TextField::characterLimit);
    t.Field("contentType", &TextField::contentType);
    t.Field("readOnly", &TextField::readOnly);
    t.Field("caretColor", &TextField::caretColor);
    t.Field("caretWidth", &TextField::caretWidth);
    t.Field("caretBlinkRate", &TextField::caretBlinkRate);
    t.Field("onValueChanged", &TextField::onValueChanged);
    t.Field("onEndEdit", &TextField::onEndEdit);
    // The text key and this operation are two ways in: the key fills the member while content is
    // read, the operation runs the method.
    t.Operation("SetText", &TextField::SetText);
    t.Operation("ActivateInputField", &TextField::ActivateInputField);
    t.Operation("DeactivateInputField", &TextField::DeactivateInputField);
}

// One entry pairs an event with its callback. The table does not require eventID to be unique
// among a receiver's triggers.
CADENCE_RECORD(PointerEntry, "PointerEntry") {
    t.Field("eventID", &PointerEntry::eventID);
    t.Field("callback", &PointerEntry::callback);
}

CADENCE_COMPONENT(PointerEventReceiver, "PointerEventReceiver", Component) {
    t.Field("triggers", &PointerEventReceiver::triggers);
}

CADENCE_RECORD(RectOffset, "RectOffset") {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

// Holds just what line and grid layouts have in common. Spacing is left to the children, which
// each declare their own spacing key.
CADENCE_COMPONENT(LayoutGroup, "LayoutGroup", Component) {
    t.Field("padding", &LayoutGroup::padding);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
}

CADENCE_COMPONENT(HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup", LayoutGroup) {
    t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    t.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

// Neither direction adds a key, so a content file can swap one type name for the other and every
// field stays valid.
CADENCE_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup", HorizontalOrVerticalLayoutGroup) {}
CADENCE_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup", HorizontalOrVerticalLayoutGroup) {}

CADENCE_COMPONENT(GridLayoutGroup, "GridLayoutGroup", LayoutGroup) {
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("startCorner", &GridLayoutGroup::startCorner);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

// A new component needs both a table and an Add line here. The parents Graphic, Selectable,
// LayoutGroup and HorizontalOrVerticalLayoutGroup are not added by this function; their concrete
// children are.
void RegisterUIComponents(Registry& r) {
    r.Add<RectTransform>();
    r.Add<Canvas>();
    r.Add<CanvasGroup>();
    r.Add<RectMask>();
    r.Add<Image>();
    r.Add<TextLabel>();
    r.Add<Button>();
    r.Add<Toggle>();
    r.Add<Slider>();
    r.Add<ScrollView>();
    r.Add<TextField>();
    r.Add<PointerEventReceiver>();
    r.Add<HorizontalLayoutGroup>();
    r.Add<VerticalLayoutGroup>();
    r.Add<GridLayoutGroup>();
    r.Add<BackAction>();
    r.Add<ArrowKeysToScene>();
}

}  // namespace cadence
