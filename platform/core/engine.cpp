#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/scheduler.h"

namespace cadence {

namespace {
// Never deleted at exit: objects' destructors must not run during static destruction.
Engine*& CurrentEngine() {
    static Engine* engine = nullptr;
    return engine;
}
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

Engine& Engine::Current() {
    Engine*& e = CurrentEngine();
    if (!e) e = new Engine();
    return *e;
}

void RegisterProcessReset(void (*reset)()) { Resets().push_back(reset); }

void ResetProcess() {
    // The dying engine stays current while its objects' OnDestroy calls reach for it.
    delete CurrentEngine();
    CurrentEngine() = nullptr;
    for (auto* reset : Resets()) reset();
    CurrentEngine() = new Engine();
}

Engine::Engine() : scheduler_(std::make_unique<Scheduler>(time_)) {}

Engine::~Engine() {
    // Lifecycle calls still run (OnDisable, OnDestroy) so components can release what they hold;
    // the systems outlive every object.
    tearingDown_ = true;
    while (!objects_.empty()) {
        SceneObject* root = nullptr;
        for (auto& o : objects_) {
            if (!o->transform().parent()) {
                root = o.get();
                break;
            }
        }
        if (!root) root = objects_.front().get();
        DestroyImmediate(root);
    }
    while (!templates_.empty()) DestroyImmediate(templates_.back().get());
    scheduler_->Clear();
    systems_.clear();
    systemIndex_.clear();
}

// ---- creation -----------------------------------------------------------------------------

SceneObject* Engine::NewObject(std::string name, Transform* parent, bool isTemplate) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* raw = obj.get();
    raw->name = std::move(name);
    raw->isTemplate_ = isTemplate || (parent && parent->gameObject().isTemplate());
    auto& list = raw->isTemplate_ ? templates_ : objects_;
    raw->index_ = list.size();
    list.push_back(std::move(obj));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_.get());
    }
    if (!raw->isTemplate_ && batchDepth_ > 0) {
        raw->constructing_ = true;
        batchObjects_.emplace_back(raw);
    }
    RefreshActivation(*raw);
    return raw;
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

SceneObject* Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

SceneObject* Engine::CloneTree(const SceneObject& original, Transform* parent, RefRemap& remap) {
    SceneObject* copy = NewObject(original.name, parent, false);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_->localPosition_ = original.transform_->localPosition_;
    copy->transform_->localEuler_ = original.transform_->localEuler_;
    copy->transform_->localScale_ = original.transform_->localScale_;
    remap.Map(&original, copy);
    remap.Map(original.transform_.get(), copy->transform_.get());
    for (auto& c : original.components_) {
        // Only handles copied by the components themselves belong to the copied tree; the
        // engine's own bookkeeping copies handles too and must not be re-pointed.
        RefRemap* outer = RefRemap::Active();
        RefRemap::SetActive(&remap);
        std::unique_ptr<Component> cc = c->Clone();
        RefRemap::SetActive(outer);
        remap.Map(c.get(), cc.get());
        copy->Attach(std::move(cc));  // constructing: no calls yet
    }
    for (Transform* child : original.transform_->children_) {
        CloneTree(child->gameObject(), copy->transform_.get(), remap);
    }
    return copy;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    CreationBatch batch(*this);
    RefRemap remap;
    SceneObject* copy = CloneTree(original, nullptr, remap);
    remap.Apply();
    if (worldPositionStays) {
        copy->transform_->localPosition_ = original.transform().position();
        copy->transform_->localEuler_ = original.transform().eulerAngles();
        copy->transform_->localScale_ = original.transform().lossyScale();
        if (parent) copy->transform_->SetParent(parent, true);
    } else if (parent) {
        copy->transform_->SetParent(parent, false);
    }
    return copy;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vec3 position, Vec3 eulerDegrees, Transform* parent) {
    CreationBatch batch(*this);
    SceneObject* copy = Instantiate(original, parent, false);
    copy->transform_->SetPosition(position);
    copy->transform_->SetEulerAngles(eulerDegrees);
    return copy;
}

Engine::CreationBatch::CreationBatch(Engine& e) : engine_(e) { ++engine_.batchDepth_; }

void Engine::CreationBatch::Abandon() {
    abandoned_ = true;
    for (auto& ref : engine_.batchObjects_) {
        if (SceneObject* o = ref.get(); o && !o->transform().parent()) engine_.DestroyImmediate(o);
    }
}

Engine::CreationBatch::~CreationBatch() {
    if (--engine_.batchDepth_ > 0) return;
    std::vector<Ref<SceneObject>> made = std::move(engine_.batchObjects_);
    engine_.batchObjects_.clear();
    for (auto& ref : made) {
        if (SceneObject* o = ref.get()) o->constructing_ = false;
    }
    if (abandoned_) return;
    for (auto& ref : made) {
        if (SceneObject* o = ref.get()) engine_.RefreshActivation(*o);
    }
}

// ---- activation ---------------------------------------------------------------------------

void Engine::RefreshActivation(SceneObject& o) {
    Transform* p = o.transform_->parent_;
    bool parentActive = !p || p->owner_->activeInHierarchy_;
    bool now = parentActive && o.activeSelf_ && !o.constructing_ && !o.isTemplate_ && !tearingDown_;
    if (now != o.activeInHierarchy_) SetHierarchyActive(o, now);
}

void Engine::SetHierarchyActive(SceneObject& o, bool active) {
    o.activeInHierarchy_ = active;
    Ref<SceneObject> alive(&o);
    if (active) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            if (!o.activeInHierarchy_) return;  // an Awake switched it off again
            ActivateComponent(*o.components_[i]);
            if (!alive) return;
        }
    } else {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            scheduler_->StopAll(&c);
            if (c.live_) DisableComponent(c);
        }
    }
    if (o.activeInHierarchy_ != active) return;
    // Children in order; a callback above may have re-parented some, so walk a snapshot.
    std::vector<Ref<SceneObject>> kids;
    for (Transform* t : o.transform_->children_) kids.emplace_back(t->owner_);
    for (auto& k : kids) {
        if (SceneObject* c = k.get()) RefreshActivation(*c);
    }
}

void Engine::ActivateComponent(Component& c) {
    if (c.destroyPending_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Call(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.live_ && c.owner_->activeInHierarchy_) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
    c.live_ = true;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    Call(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.live_) return;  // switched off again by its own OnEnable
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.emplace_back(&c);
    }
}

void Engine::DisableComponent(Component& c) {
    c.live_ = false;
    live_[c.liveIndex_] = nullptr;
    ++liveHoles_;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
}

std::string Engine::ComponentName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    // The class's own name: namespaces (anonymous ones too) say nothing in a log line.
    if (name.find('<') == std::string::npos) {
        if (size_t cut = name.rfind("::"); cut != std::string::npos) name.erase(0, cut + 2);
    }
    return name;
}

void Engine::Fault(Component& c, const char* what, const char* message) {
    if (c.faulted_) return;  // one line per component, whatever else it throws on the way out
    c.faulted_ = true;
    std::string object = c.owner_ ? c.owner_->name : std::string();
    Log::Error("object '" + object + "', component " + ComponentName(c) + ": " + what + " threw (" +
               message + "); the component is switched off");
    c.SetEnabled(false);
}

void Engine::ReportFault(Component& c, const char* what, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Fault(c, what, e.what());
    } catch (...) {
        Fault(c, what, "an exception that is not a std::exception");
    }
}

void Engine::OnSetActive(SceneObject& o) { RefreshActivation(o); }
void Engine::OnParentChanged(SceneObject& o) { RefreshActivation(o); }

void Engine::OnComponentAttached(Component& c) {
    if (c.owner_->activeInHierarchy_) ActivateComponent(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    if (!c.awoken_ || !c.owner_->activeInHierarchy_ || c.destroyPending_) return;
    if (c.enabled_ && !c.live_) EnableComponent(c);
    if (!c.enabled_ && c.live_) DisableComponent(c);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    if (enabled && faulted_) return;
    enabled_ = enabled;
    if (owner_) Engine::Current().OnComponentEnabledChanged(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!owner_ || !owner_->activeInHierarchy() || destroyPending_) {
        Log::Error("a timed sequence cannot start on inactive object '" + (owner_ ? owner_->name : "") + "'");
        return {};
    }
    return Engine::Current().scheduler().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle& handle) {
    if (handle) Engine::Current().scheduler().Stop(handle.id);
    handle = {};
}

void Component::StopAllSequences() { Engine::Current().scheduler().StopAll(this); }

// ---- destruction --------------------------------------------------------------------------

void Engine::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    if (object->isTemplate_) {
        DestroyImmediate(object);
        return;
    }
    object->destroyPending_ = true;
    pendingDestroyObjects_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    pendingDestroyComponents_.push_back(component);
}

void Engine::Teardown(SceneObject& o) {
    // Children first, so a parent's OnDestroy still finds its own components intact.
    while (!o.transform_->children_.empty()) {
        Teardown(o.transform_->children_.back()->gameObject());
    }
    o.activeInHierarchy_ = false;
    for (auto& c : o.components_) {
        scheduler_->StopAll(c.get());
        if (c->live_) DisableComponent(*c);
    }
    for (auto& c : o.components_) {
        if (c->awoken_) {
            c->awoken_ = false;
            Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    RemoveObject(o);
}

void Engine::RemoveObject(SceneObject& o) {
    for (auto& c : o.components_) c->ReleaseToken();
    o.transform_->ReleaseToken();
    o.ReleaseToken();
    if (Transform* p = o.transform_->parent_) {
        // Teardown removes children from the back: keep that O(1) for big groups.
        auto& kids = p->children_;
        if (!kids.empty() && kids.back() == o.transform_.get())
            kids.pop_back();
        else
            std::erase(kids, o.transform_.get());
    }
    o.transform_->parent_ = nullptr;
    std::erase(pendingDestroyObjects_, &o);
    auto& list = o.isTemplate_ ? templates_ : objects_;
    size_t i = o.index_;
    std::unique_ptr<SceneObject> dead = std::move(list[i]);
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index_ = i;
    }
    list.pop_back();
    // Components' own destructors run here, after every token is gone.
    dead.reset();
}

void Engine::DestroyImmediate(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    Teardown(*object);
}

void Engine::FlushDestructions() {
    // Destroying may queue more (OnDestroy destroying others): loop until quiet.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (Component* c : comps) {
            SceneObject* o = c->owner_;
            if (!o || !o->IsAlive() || o->destroyPending_) continue;  // goes with its object
            scheduler_->StopAll(c);
            if (c->live_) DisableComponent(*c);
            if (c->awoken_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
            c->ReleaseToken();
            auto it = std::find_if(o->components_.begin(), o->components_.end(),
                                   [c](const auto& p) { return p.get() == c; });
            if (it != o->components_.end()) o->components_.erase(it);
        }
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        std::vector<Ref<SceneObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs) {
            if (SceneObject* o = r.get()) Teardown(*o);
        }
    }
}

// ---- look-up ------------------------------------------------------------------------------

SceneObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag == tag) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag == tag) out.push_back(o.get());
    }
    return out;
}

SceneObject* Engine::Find(const std::string& name) const {
    for (auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name == name) return o.get();
    }
    return nullptr;
}

// ---- scenes -------------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) { pendingLoad_ = name; }

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("scene index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    pendingLoad_ = buildList_[static_cast<size_t>(buildIndex)];
}

bool Engine::BuildScene(const std::string& name, int index, std::string& error) {
    auto it = builders_.find(name);
    if (it == builders_.end() && !loader_) {
        error = "no scene named '" + name + "'";
        return false;
    }
    // The old scene goes first, except what is kept across loads.
    std::vector<Ref<SceneObject>> doomed;
    for (auto& o : objects_) {
        if (!o->transform().parent() && !o->keepOnLoad_) doomed.emplace_back(o.get());
    }
    for (auto& r : doomed) {
        if (SceneObject* o = r.get()) Teardown(*o);
    }
    activeScene_ = SceneInfo{name, index};
    CreationBatch batch(*this);
    bool ok = false;
    try {
        ok = it != builders_.end() ? it->second(name, error) : loader_(name, error);
    } catch (const std::exception& e) {
        error = "scene '" + name + "': " + e.what();
    }
    if (!ok) {
        batch.Abandon();
        activeScene_ = SceneInfo{};
    }
    sceneJustBuilt_ = sceneJustBuilt_ || ok;
    return ok;
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
    int index = -1;
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == name) index = static_cast<int>(i);
    }
    return BuildScene(name, index, error);
}

bool Engine::HasScene(const std::string& name) const {
    if (builders_.count(name) != 0) return true;
    if (!loader_) return false;
    return !probe_ || probe_(name);
}

void Engine::PerformSceneLoad() {
    if (!pendingLoad_) return;
    std::string name = *pendingLoad_;
    pendingLoad_.reset();
    // Tearing the old scene down for a name nobody can build would leave the player on nothing.
    if (!HasScene(name)) {
        Log::Error("no scene named '" + name + "'; staying on '" + activeScene_.name + "'");
        return;
    }
    std::string error;
    if (!LoadSceneNow(name, error)) Log::Error("scene load failed: " + error);
}

// ---- the frame ----------------------------------------------------------------------------

template <class F>
void Engine::ForEachLive(F&& f) {
    // Components enabled during the pass join on the next one; started ones only.
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) f(*c);
    }
}

void Engine::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->live_ && !c->started_) {
                c->started_ = true;
                Call(*c, "Start", [&] { c->Start(); });
            } else if (!c->started_ && c->awoken_) {
                // Disabled before its Start: it starts when enabled again.
            }
        }
    }
}

void Engine::CompactLive() {
    if (liveHoles_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r) {
        if (Component* c = live_[r]) {
            c->liveIndex_ = w;
            live_[w++] = c;
        }
    }
    live_.resize(w);
    liveHoles_ = 0;
}

/// One frame, in this order (kept by every caller: headless runs, the window loop, tests):
///  1. input and the frame's clock          5. resumed timed sequences (waits and next frame)
///  2. Start of new components              6. LateUpdate
///  3. physics steps at 0.02 s: FixedUpdate 7. draw and visibility notices
///     of every component, simulate,        8. end-of-frame sequences
///     contact and trigger calls            9. destructions
///  4. Update                              10. scene load
/// Every component call of every stage (and Awake, OnEnable, OnDisable, OnDestroy wherever they
/// come) goes through Call(): an exception is caught at that call, logged once with the object's
/// and component's names, and that component is switched off; the frame goes on. A scene builder
/// that throws counts as a failed load: what it made is destroyed.
void Engine::Frame(float unscaledDeltaTime) {
    if (!catchUp_.empty()) {
        std::vector<float> frames = std::move(catchUp_);
        catchUp_.clear();
        catchingUp_ = true;
        const float scale = time_.timeScale;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (catchUpHook_) catchUpHook_(i);
            time_.timeScale = 1;
            RunFrame(frames[i]);
        }
        time_.timeScale = scale;
        catchingUp_ = false;
        catchUpHook_ = nullptr;
        sceneJustBuilt_ = false;  // the scene's first frame was among them
    }
    RunFrame(unscaledDeltaTime);
}

void Engine::RunFrame(float unscaledDeltaTime) {
    float dt = std::clamp(unscaledDeltaTime, 0.0f, time_.maximumDeltaTime);
    if (sceneJustBuilt_) {
        // The real time a scene load took is not game time: the new scene's first frame is one
        // ordinary step, so its world and its music (started in that frame) begin together.
        sceneJustBuilt_ = false;
        const float normal = time_.targetFrameRate > 0 ? 1.0f / static_cast<float>(time_.targetFrameRate) : 1.0f / 60.0f;
        dt = std::min(dt, normal);
        // Where the physics clock stands against the frames as the scene starts; a replay of the
        // scene asks for the same, so it runs the same physics steps in the same frames.
        if (nextScenePhase_) time_.fixedTime = time_.time - *nextScenePhase_;
        nextScenePhase_.reset();
        scenePhase_ = time_.time - time_.fixedTime;
    }
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.inFrame = true;

    // 1
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();
    // 2
    RunPendingStarts();
    // 3
    const double step = time_.fixedDeltaTime;
    while (time_.fixedTime + step <= time_.time + 1e-9) {
        time_.fixedTime += step;
        time_.inFixedStep = true;
        ForEachLive([](Component& c) { Call(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        RunPendingStarts();
    }
    // 4
    RunPendingStarts();
    ForEachLive([](Component& c) { Call(c, "Update", [&] { c.Update(); }); });
    // 5
    scheduler_->ResumeFrame();
    // 6
    ForEachLive([](Component& c) { Call(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    // 7
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnDraw();
    // 8
    scheduler_->ResumeEndOfFrame();
    // 9
    FlushDestructions();
    // 10
    PerformSceneLoad();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd();
    CompactLive();
    time_.inFrame = false;
    ++time_.frameCount;
}

// ---- Time ---------------------------------------------------------------------------------

static TimeState& Clock() { return Engine::Current().time(); }
float Time::deltaTime() { return Clock().inFixedStep ? Clock().fixedDeltaTime : Clock().deltaTime; }
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
float Time::time() {
    return static_cast<float>(Clock().inFixedStep ? Clock().fixedTime : Clock().time);
}
float Time::unscaledTime() { return static_cast<float>(Clock().unscaledTime); }
float Time::timeScale() { return Clock().timeScale; }
void Time::SetTimeScale(float scale) { Clock().timeScale = std::max(0.0f, scale); }
int64_t Time::frameCount() { return Clock().frameCount; }
int Time::targetFrameRate() { return Clock().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Clock().targetFrameRate = fps; }
float Time::maximumDeltaTime() { return Clock().maximumDeltaTime; }

}  // namespace cadence
