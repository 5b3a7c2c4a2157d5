#pragma once
// The engine: owns scene objects, runs the lifecycle and the frame loop.
#include <functional>
#include <memory>
#include <exception>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace cadence {

class Scheduler;

/// A subsystem hooked into the frame loop (physics world, renderer, audio, input, ad events).
/// Systems live as long as their engine and are destroyed after every scene object.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Start of the frame, before any component call (input, event hand-over, audio clock).
    virtual void OnFrameStart() {}
    /// After FixedUpdate of every component in a physics step: simulate, then report contacts.
    virtual void OnPhysicsStep(float /*seconds*/) {}
    /// After LateUpdate: draw and send visibility notices.
    virtual void OnDraw() {}
    /// After destructions and a scene load, last thing of the frame.
    virtual void OnFrameEnd() {}
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

/// Builds a scene's objects; returns false with an error message when the scene cannot be made.
using SceneBuilder = std::function<bool(const std::string& name, std::string& error)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process (created on first use, replaced by ResetProcess()).
    static Engine& Current();

    // ---- objects -------------------------------------------------------------------------
    /// A new active scene object under parent (root when nullptr). Under a template parent the
    /// object is part of that template.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// A template root: kept outside the scene, never active, copied by Instantiate.
    SceneObject* CreateTemplate(std::string name);
    /// Deep copy of original (children, components, field values; handles inside the copied tree
    /// point at the copies). With worldPositionStays the copy keeps original's world placement,
    /// otherwise its local values are applied under parent.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                             bool worldPositionStays = false);
    SceneObject* Instantiate(const SceneObject& original, Vec3 position, Vec3 eulerDegrees,
                             Transform* parent = nullptr);
    /// Destroys at the end of the frame (handles read as empty from then on).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    /// Destroys now; for loaders undoing a failed load and for templates.
    void DestroyImmediate(SceneObject* object);

    /// Objects created inside a batch get no lifecycle calls until the outermost batch ends;
    /// then they are activated parent first, in creation order (loaders resolve references first).
    class CreationBatch {
    public:
        explicit CreationBatch(Engine& e);
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;
        /// Destroys everything created in the batch (a failed load leaves nothing behind).
        void Abandon();

    private:
        Engine& engine_;
        bool abandoned_ = false;
    };

    // ---- look-up -------------------------------------------------------------------------
    /// First active object with the tag, or nullptr.
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
    /// First active root-or-child object with the name, or nullptr.
    SceneObject* Find(const std::string& name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (o->destroyPending()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    size_t liveComponentCount() const { return live_.size() - liveHoles_; }

    // ---- scenes --------------------------------------------------------------------------
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    /// C++-built scenes by name (tests, tools); tried before the file loader.
    void RegisterSceneBuilder(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }
    /// Fallback for names without a builder (the content loader reads scene files).
    void SetSceneLoader(SceneBuilder loader) { loader_ = std::move(loader); }
    /// Tells the loader's scenes apart from names it has none for (the content loader: is there a
    /// scene file); without a probe every name is handed to the loader.
    void SetSceneProbe(std::function<bool(const std::string& name)> probe) { probe_ = std::move(probe); }
    /// True when `name` has a builder, or the loader has it. A load of a name that is not there
    /// is refused and logged, and the current scene stays.
    bool HasScene(const std::string& name) const;
    /// Loads at the end of the frame: destroys the old scene's objects except those kept on load.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    /// Loads now (start-up, tools); false with error when the scene cannot be built.
    bool LoadSceneNow(const std::string& name, std::string& error);
    const SceneInfo& activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return pendingLoad_.has_value(); }

    // ---- time and loop -------------------------------------------------------------------
    TimeState& time() { return time_; }
    /// One frame of the documented order, with this much real time passed (seconds). The first
    /// frame after a scene was built takes at most one ordinary step (1 / targetFrameRate, or
    /// 1/60 s without a target): the time a load took never advances the new scene.
    void Frame(float unscaledDeltaTime);
    Scheduler& scheduler() { return *scheduler_; }
    /// Frames to run ahead, unseen, at the start of the next Frame call (before its own): each of
    /// these many scaled seconds, one whole frame each, with nothing drawn. A replay uses it to
    /// bring a fresh scene to where an earlier run of it stood.
    void QueueCatchUp(std::vector<float> frameSeconds) { catchUp_ = std::move(frameSeconds); }
    /// True while those frames run (the renderer draws nothing then).
    bool catchingUp() const { return catchingUp_; }
    /// Called before each catch-up frame with its number (0-based), for replays that feed input.
    void SetCatchUpHook(std::function<void(size_t frame)> hook) { catchUpHook_ = std::move(hook); }
    /// Game time the physics clock lagged the frame clock by when the current scene's first frame
    /// began; SetNextScenePhase makes the next scene start with that lag (a replay's must match).
    double scenePhase() const { return scenePhase_; }
    void SetNextScenePhase(double phase) { nextScenePhase_ = phase; }
    /// Asks the real-time loop to stop (the quit button; ignored headless).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- systems -------------------------------------------------------------------------
    template <class T>
    T* FindSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// The engine's system of type T, created on first use.
    template <class T>
    T& System() {
        if (T* s = FindSystem<T>()) return *s;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        systemIndex_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(owned));
        return *raw;
    }

    // ---- lifecycle calls -----------------------------------------------------------------
    /// Runs one lifecycle call of c (what: "Awake", "Update", "OnTriggerEnter", ...). An exception
    /// from it stops here: it is logged once per component with the object's and the component's
    /// names, and the component is switched off. False when the call threw.
    template <class F>
    static bool Call(Component& c, const char* what, F&& call) {
        try {
            call();
            return true;
        } catch (const std::exception& e) {
            Fault(c, what, e.what());
        } catch (...) {
            Fault(c, what, "an exception that is not a std::exception");
        }
        return false;
    }
    /// Reports an exception that escaped one of c's calls outside Call() (a timed sequence): the
    /// same single line, and c switched off.
    static void ReportFault(Component& c, const char* what, std::exception_ptr error);
    /// The name a log line gives a component: its class, without the namespace.
    static std::string ComponentName(const Component& c);

    // ---- used by SceneObject and Component -----------------------------------------------
    void OnSetActive(SceneObject& object);
    void OnParentChanged(SceneObject& object);
    void OnComponentAttached(Component& component);
    void OnComponentEnabledChanged(Component& component);

private:
    static void Fault(Component& c, const char* what, const char* message);
    SceneObject* NewObject(std::string name, Transform* parent, bool isTemplate);
    SceneObject* CloneTree(const SceneObject& original, Transform* parent, class RefRemap& remap);
    void RefreshActivation(SceneObject& object);
    void SetHierarchyActive(SceneObject& object, bool active);
    void ActivateComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunPendingStarts();
    void FlushDestructions();
    void Teardown(SceneObject& object);
    void RemoveObject(SceneObject& object);
    void PerformSceneLoad();
    bool BuildScene(const std::string& name, int index, std::string& error);
    void CompactLive();
    template <class F>
    void ForEachLive(F&& f);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::vector<Component*> live_;
    size_t liveHoles_ = 0;
    std::vector<Ref<Component>> pendingStarts_;  // handles: a destroyed one is skipped, not searched for
    std::vector<SceneObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    int batchDepth_ = 0;
    std::vector<Ref<SceneObject>> batchObjects_;

    std::vector<std::string> buildList_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    SceneBuilder loader_;
    std::function<bool(const std::string&)> probe_;
    std::optional<std::string> pendingLoad_;
    SceneInfo activeScene_;

    TimeState time_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool sceneJustBuilt_ = false;  // the next frame is a new scene's first
    void RunFrame(float unscaledDeltaTime);
    std::vector<float> catchUp_;
    bool catchingUp_ = false;
    std::function<void(size_t)> catchUpHook_;
    double scenePhase_ = 0;
    std::optional<double> nextScenePhase_;
};

/// Resets every process-wide store: a fresh engine, and each registered reset function run.
void ResetProcess();
/// Registers a reset for a process-wide store (data store, ad service, music player, ...).
void RegisterProcessReset(void (*reset)());

}  // namespace cadence
