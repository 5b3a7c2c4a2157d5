#pragma once
// Components: behaviour attached to a scene object, with the engine's lifecycle calls.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cadence {

class Collider;
struct Collision;

/// Base of every component. Lifecycle, in order: Awake (once, when the object is first active),
/// OnEnable, Start (once, before the first frame call), then FixedUpdate per physics step,
/// Update and LateUpdate per frame, contact/trigger and visibility calls, OnDisable, OnDestroy.
/// Contact and trigger calls reach disabled components too: check enabled() where it matters.
/// An exception out of any of these calls is caught by the engine at that call, logged once with
/// the object's and the component's names, and the component is switched off for good.
class Component : public EngineObject {
public:
    Component() = default;
    /// Copies carry the enabled switch only; the engine gives the copy its own lifecycle.
    Component(const Component& o) : EngineObject(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& tag() const { return owner_->tag; }
    bool CompareTag(const std::string& t) const { return owner_->tag == t; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && awoken_; }
    /// One of its lifecycle calls threw: it stays switched off (SetEnabled(true) is ignored).
    bool faulted() const { return faulted_; }

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Contacts with a solid collider; called after the physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    /// Overlaps with a trigger zone (or of this trigger zone with another collider); other is
    /// the collider on the far side.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// A display of this object became visible to a camera / is no longer visible to any.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    /// Runs the sequence at once up to its first wait. Refused (empty handle) on an inactive object.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

    /// Deep copy used by instantiation; implemented by ComponentBase.
    virtual std::unique_ptr<Component> Clone() const = 0;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    bool faulted_ = false;
    size_t liveIndex_ = 0;
};

/// Gives a component type its copy for instantiation: class Foo : public ComponentBase<Foo> {...};
/// derived game types chain it: class JumpBoost : public ComponentBase<JumpBoost, Boost> {...};
template <class Derived, class Base = Component>
class ComponentBase : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace cadence
