/*
 * Turns a pointer press on a placed object into an editor selection. Update converts the press to
 * world space and tests it against the object's own collider; a hit goes to Pick, which records
 * the change and then hands the object to the controller.
 */
#include "editor/object_selector.h"

#include "editor/level_redactor_ui_controller.h"
#include "editor/undo_registrator.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "presentation/world_object.h"
#include "platform/content/registry.h"

namespace cadence {

// The controller link is not a declared field: Initialize supplies it, and without it Update and
// Pick do nothing.
CADENCE_COMPONENT(ObjectSelector, "ObjectSelector", Component) { t.Field("templatePath", &ObjectSelector::templatePath); }

void ObjectSelector::Initialize(LevelRedactor_UI_Controller* levelRedactor) { levelRedactor_ = levelRedactor; }

void ObjectSelector::Update() {
    if (!Input::GetPointerDown()) return;
    LevelRedactor_UI_Controller* controller = levelRedactor_.get();
    Camera* camera = controller ? controller->cam.get() : nullptr;
    auto* collider = GetComponent<Collider>();
    if (!camera || !collider) return;
    const Vec2 screen = Input::pointerPosition();
    const Vec3 world = camera->ScreenToWorldPoint(Vec3{screen.x, screen.y, 0});
    if (collider->OverlapPoint(Vec2{world.x, world.y})) Pick();
}

void ObjectSelector::Pick() {
    LevelRedactor_UI_Controller* controller = levelRedactor_.get();
    auto* worldObject = GetComponent<WorldObject>();
    if (!controller || !worldObject) return;
    // Must run before SelectObject, while GetWorldObject still returns the previous selection,
    // which the history entry receives.
    UndoRegistrator::RegisterSelectObject(worldObject, controller->GetWorldObject(), controller);
    controller->SelectObject(worldObject);
}

}  // namespace cadence
