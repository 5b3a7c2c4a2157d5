#pragma once
// Handles to engine-owned objects that read as empty once their target is destroyed.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace cadence {

/// Base of everything the engine owns and hands out handles to (scene objects, components).
/// Copying an EngineObject gives the copy a fresh identity; handles never follow a copy.
class EngineObject {
public:
    EngineObject() : token_(std::make_shared<char>(0)) {}
    EngineObject(const EngineObject&) : token_(std::make_shared<char>(0)) {}
    EngineObject& operator=(const EngineObject&) { return *this; }
    virtual ~EngineObject() = default;

    /// True until the engine destroys the object (end of the frame after Destroy()).
    bool IsAlive() const { return token_ != nullptr; }

protected:
    friend class RefBase;
    friend class Engine;
    void ReleaseToken() { token_.reset(); }
    std::shared_ptr<char> token_;
};

class RefBase;

/// While a tree is being copied, every handle copied is recorded so that handles into the
/// copied tree can be pointed at the copies afterwards.
class RefRemap {
public:
    struct Entry {
        RefBase* ref;
        void (*retarget)(RefBase*, EngineObject*);
    };
    void Record(RefBase* ref, void (*retarget)(RefBase*, EngineObject*)) { entries_.push_back({ref, retarget}); }
    void Map(const EngineObject* original, EngineObject* copy) { pairs_.push_back({original, copy}); }
    /// Points every recorded handle whose target was copied at that copy.
    void Apply();
    static RefRemap* Active();
    static void SetActive(RefRemap* remap);

private:
    std::vector<Entry> entries_;
    std::vector<std::pair<const EngineObject*, EngineObject*>> pairs_;
};

class RefBase {
public:
    RefBase() = default;
    RefBase(const EngineObject* target) : base_(target) {
        if (target) token_ = target->token_;
    }
    bool Expired() const { return base_ == nullptr || token_.expired(); }
    const EngineObject* Base() const { return Expired() ? nullptr : base_; }

protected:
    friend class RefRemap;
    /// Points the handle at `copy`, the copy of its target.
    static void Retarget(RefBase* self, EngineObject* copy) {
        self->base_ = copy;
        self->token_ = copy->token_;
    }
    const EngineObject* base_ = nullptr;
    std::weak_ptr<char> token_;
};

/// Weak, generation-safe handle: reads as nullptr once the target is destroyed.
/// Handles copied while a tree is instantiated are re-pointed at the copies, so a component's
/// copy constructor must copy its handles in place (members, containers), not through temporaries.
/// Copying a handle does not need T complete, so two components may hold handles to each other
/// with only a declaration of the other's class.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) : RefBase(other) {
        if (RefRemap* remap = RefRemap::Active()) remap->Record(this, &RefBase::Retarget);
    }
    Ref& operator=(const Ref& other) {
        base_ = other.base_;
        token_ = other.token_;
        return *this;
    }
    Ref& operator=(T* target) { return *this = Ref(target); }

    // A copy has its original's type, so the handle's target is always a T.
    T* get() const { return static_cast<T*>(const_cast<EngineObject*>(Base())); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !Expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return Expired(); }
};

}  // namespace cadence
