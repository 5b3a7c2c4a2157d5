/*
 * Switches a level object on and off and holds the state its shared animators work from. With an
 * animation, Activate resets the clock, has the animator set its start state and enables the
 * component; Update then advances the clock until the returned progress reaches 1. lastPosY and
 * lastScale stay fixed during a slide or growth, so each frame's result follows from elapsed time
 * alone and errors do not build up. Moves, turns and scales end in SyncColliders.
 */
#include "presentation/editable_object.h"

#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"

namespace cadence {

CADENCE_COMPONENT(EditableObject, "EditableObject", WorldObject) {
    t.Field("combinedMesh", &EditableObject::combinedMesh);
    t.Field("animationData", &EditableObject::animationData);
}

void EditableObject::Activate(bool on) {
    activate = on;
    const bool animated = !animationData.IsNull();
    if (on) {
        if (animated) {
            animate = true;
            time = 0;
            SetEnabled(true);
            animationData.animatorContainer->Init(*this, animationData.activateAnimator);
        }
        // Shown after Init, so the object first appears in the animation's start state.
        Object().SetActive(true);
        if (CombinedMesh* mesh = combinedMesh.get()) mesh->Activate();
    } else if (!animated) {
        Object().SetActive(false);
        if (CombinedMesh* mesh = combinedMesh.get()) mesh->Deactivate();
    } else {
        // Stays visible until the disappear animation ends.
        animate = true;
        time = 0;
        SetEnabled(true);
        animationData.animatorContainer->Init(*this, animationData.deactivateAnimator);
    }
}

// Activate may run before Start; testing animate keeps an animation begun that early from being
// stopped.
void EditableObject::Start() {
    // Objects do no per-frame work unless they animate.
    if (!animate) SetEnabled(false);
}

void EditableObject::Update() {
    if (!animate) {
        SetEnabled(false);
        return;
    }
    time += Time::deltaTime();
    const float p = activate ? animationData.Activate(*this, time) : animationData.Deactivate(*this, time);
    if (p < 1) return;
    animate = false;
    SetEnabled(false);
    // An appear leaves the object on; a disappear now does the hiding and the mesh count that
    // Activate(false) put off.
    if (!activate) {
        Object().SetActive(false);
        if (CombinedMesh* mesh = combinedMesh.get()) mesh->Deactivate();
    }
}

void EditableObject::InitAlpha(float alpha) {
    SpriteDisplay* display = Sprite();
    // Without a display, r, g and b come from lastColor, so the fade still has a colour to work
    // on.
    Color c = display ? display->color : lastColor;
    lastColor = {c.r, c.g, c.b, alpha};
    if (display) display->color = lastColor;
}

void EditableObject::SetAlpha(float alpha) {
    lastColor.a = alpha;
    if (SpriteDisplay* display = Sprite()) display->color = lastColor;
}

void EditableObject::SetColor(Color color) {
    WorldObject::SetColor(color);
    lastColor = color;
}

// The sum becomes the base of the slide: from y 5 with offset -2, lastPosY is 3. It starts from
// the current y, so repeated calls add up.
void EditableObject::ApplyPosY(float offset) {
    Vec3 p = Place().position();
    lastPosY = p.y + offset;
    Place().SetPosition({p.x, lastPosY, 0});
    SyncColliders();
}

// Leaves lastPosY alone, because the animators interpolate from it on every frame.
void EditableObject::ApplyOffsetPosition(float posY) {
    Place().SetPosition({Place().position().x, posY, 0});
    SyncColliders();
}

void EditableObject::ApplyScale() {
    lastScale = Place().localScale().x;
}

void EditableObject::SetScale(float scale) {
    Place().SetLocalScale({scale, scale, 1});
    SyncColliders();
}

void EditableObject::Apply(SceneObject& object) {
    _gameObject = &object;
    _transform = &object.transform();
}

void EditableObject::Apply(SceneObject& object, CombinedMesh* mesh) {
    Apply(object);
    combinedMesh = mesh;
}

void EditableObject::DestroyObject() {
    Engine::Current().Destroy(&Object());
}

// The sign comes from direction: -1 with step 0.5 moves by -0.5.
void EditableObject::MoveX(int direction, float step) {
    Place().Translate({static_cast<float>(direction) * step, 0, 0});
    SyncColliders();
}

void EditableObject::MoveY(int direction, float step) {
    Place().Translate({0, static_cast<float>(direction) * step, 0});
    SyncColliders();
}

void EditableObject::SetPosition(float x, float y) {
    Place().SetPosition({x, y, 0});
    SyncColliders();
}

void EditableObject::SetPosition(Vec2 postion) {
    SetPosition(postion.x, postion.y);
}

void EditableObject::SetRotation(float z) {
    Place().SetEulerAngles({0, 0, z});
    SyncColliders();
}

void EditableObject::Rotate(float angle) {
    Transform& t = Place();
    // Adds to the current rotation where SetRotation replaces it: an object at z 30 turned by 15
    // stands at 45.
    t.SetRotation(t.rotation() * Quat::FromEuler({0, 0, angle}));
    SyncColliders();
}

void EditableObject::SetScale(float scaleX, float scaleY) {
    Place().SetLocalScale({scaleX, scaleY, 1});
    SyncColliders();
}

void EditableObject::SyncColliders() {
    // Level geometry is static: a moved or scaled collider must be told to take its new place.
    for (Collider* c : Object().GetComponents<Collider>()) c->Sync();
}

}  // namespace cadence
