/*
 * Places transforms in the world and links them into a tree. World values are worked out on each
 * read by walking up the parents, with nothing cached, so a change to a parent's local values
 * shows in its descendants at the next read. Setters for world values convert into the parent's
 * space and store only local ones. Changes of parent, active switch or components are first
 * recorded here and then reported to the current Engine.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cadence {

// ---- Transform ----------------------------------------------------------------------------

Affine Transform::localToWorld() const {
    Affine local = Affine::TRS(localPosition_, Quat::FromEuler(localEuler_), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

// Only the parent's matrix matters, because an object's own rotation and scale do not move its
// origin.
Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->localToWorld().Point(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->worldToLocal().Point(world) : world;
}

Quat Transform::rotation() const {
    Quat local = Quat::FromEuler(localEuler_);
    return parent_ ? parent_->rotation() * local : local;
}

// The stored angles come from ToEuler, so they can differ from those the caller started with while
// meaning the same rotation.
void Transform::SetRotation(const Quat& world) {
    Quat local = parent_ ? parent_->rotation().Inverse() * world : world;
    localEuler_ = local.ToEuler();
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // Scale left after taking the world rotation out of the world matrix (its diagonal).
    Affine m = localToWorld();
    // Undoing the rotation leaves the scale on the diagonal, with its sign; any skew off the
    // diagonal is dropped.
    Quat inv = rotation().Inverse();
    Vec3 cx = inv.Rotate({m.m[0][0], m.m[1][0], m.m[2][0]});
    Vec3 cy = inv.Rotate({m.m[0][1], m.m[1][1], m.m[2][1]});
    Vec3 cz = inv.Rotate({m.m[0][2], m.m[1][2], m.m[2][2]});
    return {cx.x, cy.y, cz.z};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A loop in the parent links would make localToWorld recurse without end.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("SetParent refused: '" + owner_->name + "' cannot go under its own descendant");
        return;
    }
    if (parent && parent->owner_->isTemplate() != owner_->isTemplate()) {
        Log::Error("SetParent refused: templates and scene objects do not mix");
        return;
    }
    // World values are computed through parent_, so they must be read before the links change.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // Under a parent of scale 2, a world scale of 6 is stored as 3. A parent scale of almost
        // zero keeps the world value instead of dividing.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Comes last, so the engine sees the final links and local values.
    Engine::Current().OnParentChanged(*owner_);
}

// Inactive children are found too, and the first in sibling order wins when names repeat.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_) {
        if (c->owner_->name == name) return c;
    }
    return nullptr;
}

// The walk starts at this transform, so it counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    // The list is already one shorter here, so index is the final position: moving A of A, B, C to
    // 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

// ---- SceneObject --------------------------------------------------------------------------

SceneObject::SceneObject() : transform_(std::make_unique<Transform>()) { transform_->owner_ = this; }

// Defined here because destroying the components needs the full Component type, which the header
// only declares.
SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine::Current().OnSetActive(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner must be set before the engine is told, since lifecycle calls may follow at once.
    c.owner_ = this;
    components_.push_back(std::move(component));
    Engine::Current().OnComponentAttached(c);
}

}  // namespace cadence
