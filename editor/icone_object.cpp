/*
 * Fills one palette icon from a marked object and reports clicks on it to the controller.
 * InitIcone sets picture, click handler and grey frame; the controller later switches the frame
 * through Activate and Deactivate.
 */
#include "editor/icone_object.h"

#include "editor/level_redactor_ui_controller.h"
#include "platform/render/sprite_display.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(IconeObject, "IconeObject", Component) {
    t.Field("button", &IconeObject::button);
    t.Field("image", &IconeObject::image);
}

void IconeObject::InitIcone(LevelRedactor_UI_Controller* levelRedactor, const std::shared_ptr<MarkedObject>& markedObject,
                            int index) {
    // Must come before InitTrigger, which copies the index into the click handler.
    index_ = index;
    if (Image* picture = image.get()) {
        SceneObject* original = markedObject ? markedObject->gameObject.get() : nullptr;
        auto* display = original ? original->GetComponentInChildren<SpriteDisplay>() : nullptr;
        // Without a display the picture is cleared, while its colour stays as the icon template
        // had it.
        picture->sprite = display ? display->sprite : nullptr;
        if (display) picture->color = display->color;
    }
    InitTrigger(levelRedactor);
    Deactivate();
}

void IconeObject::InitTrigger(LevelRedactor_UI_Controller* levelRedactor) {
    // A Ref, not the raw pointer, goes into the handler, so a click after the controller is gone
    // does nothing.
    Ref<LevelRedactor_UI_Controller> controller = levelRedactor;
    const int index = index_;
    auto choose = [controller, index]() {
        if (LevelRedactor_UI_Controller* c = controller.get()) c->SelectObject(index);
    };
    // A button frame takes the keyboard and gamepad too; otherwise a pointer-event hub.
    if (auto* frame = GetComponent<Button>()) {
        frame->onClick.AddListener(choose);
        return;
    }
    auto* receiver = GetComponent<PointerEventReceiver>();
    // The receiver is added only when the icon lacks one.
    if (!receiver) receiver = gameObject().AddComponent<PointerEventReceiver>();
    receiver->AddListener(PointerEventType::PointerClick, choose);
}

void IconeObject::Activate() {
    if (Image* frame = button.get()) frame->color = Color{1, 1, 1, 1};
}

void IconeObject::Deactivate() {
    if (Image* frame = button.get()) frame->color = Color{0.5f, 0.5f, 0.5f, 1};
}

}  // namespace cadence
