#pragma once
// Scene objects and their transforms.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace cadence {

class Component;
class SceneObject;
class Engine;

/// Placement of a scene object: local position, Euler angles (degrees) and scale under a parent.
class Transform : public EngineObject {
public:
    SceneObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    /// World position in units.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    /// World rotation.
    Quat rotation() const;
    void SetRotation(const Quat& world);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
    /// World scale (exact without rotation under non-uniform scale, approximate otherwise).
    Vec3 lossyScale() const;

    Affine localToWorld() const;
    Affine worldToLocal() const { return localToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().Point(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().Point(world); }
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    Transform* parent() const { return parent_; }
    /// Moves this transform under parent (nullptr: to the root). With worldPositionStays the world
    /// placement is kept and the local values change; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    /// Direct child by name, or nullptr.
    Transform* Find(const std::string& name) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;  // kept in sync with parent_ by SetParent and destruction
    Vec3 localPosition_{0, 0, 0};
    Vec3 localEuler_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

/// An object of the scene: name, tag, layer, active switch, transform and components.
class SceneObject : public EngineObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    /// Adds a component of type T; Awake/OnEnable run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    /// First T on this object or any descendant (active or not), depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void Attach(std::unique_ptr<Component> component);

    /// Marks the object to survive scene loads (only root objects can).
    void DontDestroyOnLoad() { keepOnLoad_ = true; }
    bool keptOnLoad() const { return keepOnLoad_; }
    bool isTemplate() const { return isTemplate_; }
    bool destroyPending() const { return destroyPending_; }

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

private:
    friend class Engine;
    friend class Transform;
    SceneObject();
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // inside a creation batch: no callbacks until the batch ends
    bool keepOnLoad_ = false;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    size_t index_ = 0;  // slot in the engine's object list
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_->childCount(); ++i) {
        SceneObject& child = transform_->GetChild(i)->gameObject();
        if (!includeInactive && !child.activeInHierarchy()) continue;
        if (auto* t = child.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

}  // namespace cadence
