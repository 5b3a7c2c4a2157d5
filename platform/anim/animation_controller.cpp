/*
 * Plays a state machine's clips on a scene object: each Update applies a newly assigned
 * controller, takes at most one transition, then advances the state's time, writes the clip's pose
 * and fires the events passed. Entering a state binds its tracks to their targets, and later poses
 * use those bindings by track index. Callbacks from poses and events can re-enter this object, so
 * entering a state, disabling or changing the machine bumps generation_, and the loops that make
 * such calls quit when it differs.
 */
#include "platform/anim/animation_controller.h"

#include <cmath>
#include <sstream>

#include "platform/anim/field_access.h"
#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cadence {

// One track's resolved target, at the track's own index in bindings_. A failed lookup stays as an
// entry with ok false, so that later tracks keep their index.
struct AnimationController::Binding {
    bool ok = false;
    Ref<Transform> target;
    std::unique_ptr<FieldTarget> field;
    std::array<float, 4> rest{};
};

namespace {

// The text is part of the key in rest_, so position and scale tracks on one path keep separate
// resting values.
const char* PropertyKey(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position:
            return "position";
        case TrackProperty::Scale:
            return "scale";
        case TrackProperty::Rotation:
            return "rotation";
        case TrackProperty::Active:
            return "active";
        case TrackProperty::Field:
            return "field";
    }
    return "";
}

// Loops whose clip is much shorter than a frame call each event at most this many times a frame.
constexpr int kMaxLoopsPerFrame = 64;

}  // namespace

// A copy keeps the bool values but starts with no trigger set. triggers_ is sized here because
// Sync returns early when machine_ already equals controller, and so would not size it.
AnimationController::AnimationController(const AnimationController& other)
    : ComponentBase<AnimationController>(other),
      keepStateOnDisable(other.keepStateOnDisable),
      unscaledTime(other.unscaledTime),
      controller(other.controller),
      machine_(other.machine_),
      bools_(other.bools_),
      triggers_(other.triggers_.size(), 0) {}

CADENCE_COMPONENT(AnimationController, "AnimationController", Component) {
    t.Field("controller", &AnimationController::controller);
    t.Field("keepStateOnDisable", &AnimationController::keepStateOnDisable);
    t.Field("unscaledTime", &AnimationController::unscaledTime);
    t.Operation("Deactivate", &AnimationController::Deactivate);
    // User-interface controls may drive a controller directly (a close button: "Hide").
    t.Operation("SetTrigger", &AnimationController::SetTrigger);
    t.Operation("ResetTrigger", &AnimationController::ResetTrigger);
    t.Operation("Play", &AnimationController::Play);
}

void RegisterAnimComponents(Registry& registry) {
    registry.Add<AnimationController>();
}

AnimationController::AnimationController() = default;
AnimationController::~AnimationController() = default;

void AnimationController::SetController(std::shared_ptr<const AnimationStateMachine> machine) {
    controller = std::move(machine);
    machine_ = nullptr;  // applied afresh even when it is the same one
    Sync();
    if (isActiveAndEnabled()) Restart();
}

// Compares pointers, so a controller assigned straight to the field is noticed without
// SetController. The state index, bindings and resting values belong to the old machine and are
// dropped; a state_ of -1 makes Update start the default state.
bool AnimationController::Sync() {
    if (controller == machine_) return false;
    machine_ = controller;
    ResetParameters();
    state_ = -1;
    ++generation_;
    bindings_.clear();
    rest_.clear();
    return true;
}

// Both vectors get one entry per parameter whatever its type, so one index serves either: after a
// bool and a trigger, a second bool is bools_[2], not bools_[1].
void AnimationController::ResetParameters() {
    bools_.clear();
    triggers_.clear();
    if (!machine_) return;
    for (const AnimationParameter& p : machine_->parameters) bools_.push_back(p.defaultValue ? 1 : 0);
    triggers_.assign(machine_->parameters.size(), 0);
}

bool AnimationController::Running() const {
    return machine_ && state_ >= 0 && isActiveAndEnabled();
}

// Callers must not index bools_ or triggers_ when this returns false.
bool AnimationController::ParameterIs(int index, ParameterType type, const std::string& name) const {
    if (!machine_) {
        Log::Error("animation controller on '" + gameObject().name + "' has no state machine (parameter '" +
                   name + "')");
        return false;
    }
    if (index < 0) {
        Log::Error("animation '" + machine_->name + "' on '" + gameObject().name + "' has no parameter '" +
                   name + "'");
        return false;
    }
    if (machine_->parameters[static_cast<size_t>(index)].type != type) {
        Log::Error("animation '" + machine_->name + "': parameter '" + name + "' is not a " +
                   (type == ParameterType::Trigger ? "trigger" : "bool"));
        return false;
    }
    return true;
}

// The name is checked before the active test, so a wrong one is logged even while the controller
// is off.
void AnimationController::SetTrigger(const std::string& name) {
    Sync();
    int i = machine_ ? machine_->FindParameter(name) : -1;
    if (!ParameterIs(i, ParameterType::Trigger, name)) return;
    // Nothing runs to consume it: keeping it would fire a stale transition on the next showing.
    if (!isActiveAndEnabled()) return;
    triggers_[static_cast<size_t>(i)] = 1;
}

void AnimationController::ResetTrigger(const std::string& name) {
    Sync();
    int i = machine_ ? machine_->FindParameter(name) : -1;
    if (!ParameterIs(i, ParameterType::Trigger, name)) return;
    triggers_[static_cast<size_t>(i)] = 0;
}

bool AnimationController::IsTriggerSet(const std::string& name) const {
    const_cast<AnimationController*>(this)->Sync();  // a newly assigned controller applies lazily
    int i = machine_ ? machine_->FindParameter(name) : -1;
    if (!ParameterIs(i, ParameterType::Trigger, name)) return false;
    return triggers_[static_cast<size_t>(i)] != 0;
}

// Unlike a trigger, a bool is also stored while disabled, so it can be set before the object is
// shown.
void AnimationController::SetBool(const std::string& name, bool value) {
    Sync();
    int i = machine_ ? machine_->FindParameter(name) : -1;
    if (!ParameterIs(i, ParameterType::Bool, name)) return;
    bools_[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool AnimationController::GetBool(const std::string& name) const {
    const_cast<AnimationController*>(this)->Sync();  // a newly assigned controller applies lazily
    int i = machine_ ? machine_->FindParameter(name) : -1;
    if (!ParameterIs(i, ParameterType::Bool, name)) return false;
    return bools_[static_cast<size_t>(i)] != 0;
}

// Bypasses conditions and exit times, and restarts the state if it is already current. When called
// while disabled, the choice survives enabling only with keepStateOnDisable; otherwise Restart
// enters the default state.
void AnimationController::Play(const std::string& stateName) {
    Sync();
    int s = machine_ ? machine_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Error("animation controller on '" + gameObject().name + "' has no state '" + stateName + "'");
        return;
    }
    EnterState(s);
}

std::string AnimationController::currentState() const {
    if (!machine_ || state_ < 0) return "";
    return machine_->states[static_cast<size_t>(state_)].name;
}

// Whole loops count too: 5 seconds into a looping 2-second clip gives 2.5. Without a clip, or with
// length 0, the result goes from 0 to 1 at the first Advance, so an exit time of 1 is still
// reached.
float AnimationController::normalizedTime() const {
    if (!machine_ || state_ < 0) return 0;
    const auto& clip = machine_->states[static_cast<size_t>(state_)].clip;
    if (clip && clip->length > 0) return stateTime_ / clip->length;
    return advanced_ ? 1.0f : 0.0f;
}

void AnimationController::Deactivate() {
    gameObject().SetActive(false);
}

void AnimationController::OnEnable() {
    Sync();
    Restart();
}

// Writes the pose at once, so the object does not show old values until the next Update. Events,
// even one at time 0, are left to Advance.
void AnimationController::Restart() {
    if (!machine_ || machine_->states.empty()) return;
    if (!keepStateOnDisable || state_ < 0) {
        EnterState(machine_->defaultState);
    } else {
        BindState();  // targets may have come or gone while it was off
    }
    // This copy keeps the machine and its clip alive if a callback during WritePose assigns
    // another controller.
    auto machine = machine_;
    const auto& clip = machine->states[static_cast<size_t>(state_)].clip;
    if (clip) WritePose(clip->LocalTime(stateTime_));
}

void AnimationController::OnDisable() {
    // Stops a WritePose or FireEvents loop further up the call stack when one of its own callbacks
    // caused the disable.
    ++generation_;
    if (!keepStateOnDisable) std::fill(triggers_.begin(), triggers_.end(), 0);
}

void AnimationController::Update() {
    Sync();
    if (state_ < 0) Restart();  // a controller assigned since the last frame
    if (!Running()) return;
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Exit times are judged by the time reached last frame. A state entered here gets this frame's
    // full dt, so its pose appears without a frame's delay.
    TakeTransition();
    if (Running()) Advance(dt);
}

// Order decides between transitions that could both fire: any-state ones come first, then those of
// the current state, and the first that passes wins.
bool AnimationController::TakeTransition() {
    const AnimationStateMachine& m = *machine_;
    auto tryTake = [&](int index) {
        const AnimationTransition& t = m.transitions[static_cast<size_t>(index)];
        // A negative from marks an any-state transition. Without this test, a bool that stays true
        // would re-enter its target each frame and hold it near its start.
        if (t.from < 0 && t.to == state_ && !t.toSelf) return false;
        if (t.exitTime && normalizedTime() < *t.exitTime) return false;
        for (const TransitionCondition& c : t.conditions) {
            auto p = static_cast<size_t>(c.parameter);
            bool holds = m.parameters[p].type == ParameterType::Trigger ? triggers_[p] != 0
                                                                        : (bools_[p] != 0) == c.value;
            if (!holds) return false;
        }
        // Triggers are cleared in a second pass, once all conditions hold, so a transition that
        // fails on a later condition leaves them set for others.
        for (const TransitionCondition& c : t.conditions) {
            auto p = static_cast<size_t>(c.parameter);
            if (m.parameters[p].type == ParameterType::Trigger) triggers_[p] = 0;
        }
        EnterState(t.to);
        return true;
    };
    for (int i : m.AnyStateTransitions()) {
        if (tryTake(i)) return true;
    }
    for (int i : m.TransitionsFrom(state_)) {
        if (tryTake(i)) return true;
    }
    return false;
}

void AnimationController::EnterState(int state) {
    state_ = state;
    stateTime_ = 0;
    // FireEvents skips times at or before its start, so starting from 0 would lose an event at
    // time 0.
    eventTime_ = -1;
    advanced_ = false;
    ++generation_;
    BindState();
}

// Walks down one child per segment: "Panel/Title" finds Panel, then Title below it. An empty path
// gives the object itself; a missing child is logged and gives null.
SceneObject* AnimationController::ResolvePath(const std::string& path, const char* what) {
    Transform* t = &transform();
    std::string segment;
    std::istringstream in(path);
    while (!path.empty() && std::getline(in, segment, '/')) {
        Transform* next = t->Find(segment);
        if (!next) {
            Log::Error("animation '" + machine_->name + "' on '" + gameObject().name + "': " + what +
                       " path '" + path + "' has no child '" + segment + "' under '" + t->gameObject().name +
                       "'");
            return nullptr;
        }
        t = next;
    }
    return &t->gameObject();
}

void AnimationController::BindState() {
    bindings_.clear();
    const auto& clip = machine_->states[static_cast<size_t>(state_)].clip;
    if (!clip) return;
    for (const AnimationTrack& track : clip->tracks) {
        auto b = std::make_unique<Binding>();
        SceneObject* object = ResolvePath(track.path, "track");
        if (object) {
            b->target = &object->transform();
            b->ok = true;
            std::array<float, 4> now{};
            Transform& t = object->transform();
            switch (track.property) {
                case TrackProperty::Position:
                    now = {t.localPosition().x, t.localPosition().y, t.localPosition().z, 0};
                    break;
                case TrackProperty::Scale:
                    now = {t.localScale().x, t.localScale().y, t.localScale().z, 0};
                    break;
                case TrackProperty::Rotation:
                    now = {t.localEulerAngles().z, 0, 0, 0};
                    break;
                case TrackProperty::Active:
                    break;
                case TrackProperty::Field: {
                    std::string error;
                    b->field = FindField(*object, track.component, track.field, error);
                    if (!b->field) {
                        Log::Error("animation '" + machine_->name + "' clip '" + clip->name + "': " + error);
                        b->ok = false;
                    } else if (track.first + track.width > b->field->width()) {
                        // A track with first 3 and width 1 needs four values, so it fits a
                        // four-value field but is refused on a two-value one.
                        Log::Error("animation '" + machine_->name + "' clip '" + clip->name + "': field '" +
                                   track.component + "." + track.field + "' has " +
                                   std::to_string(b->field->width()) + " values, the track writes " +
                                   std::to_string(track.first + track.width));
                        b->ok = false;
                    } else {
                        b->field->Read(now.data());
                    }
                    break;
                }
            }
            if (b->ok && track.relative) {
                std::string key = track.path + "|" + PropertyKey(track.property) + "|" + track.component +
                                  "." + track.field;
                // The first reading is kept: with a rest of 10 and an offset of 5 the object
                // stands at 15, and binding again still uses 10, so offsets do not pile up. The
                // key omits first because the stored array holds all components, which lets x and
                // y tracks share it.
                b->rest = rest_.try_emplace(key, now).first->second;
            }
        }
        bindings_.push_back(std::move(b));
    }
}

void AnimationController::WritePose(float clipTime) {
    auto machine = machine_;
    auto clip = machine->states[static_cast<size_t>(state_)].clip;
    unsigned generation = generation_;
    for (size_t i = 0; i < clip->tracks.size() && i < bindings_.size(); ++i) {
        const AnimationTrack& track = clip->tracks[i];
        Binding& b = *bindings_[i];
        Transform* t = b.target.get();
        if (!b.ok || !t) continue;
        float v[4] = {0, 0, 0, 0};
        track.Sample(clipTime, v);
        // Relative values offset the resting value: added, multiplied for scale and colours.
        bool multiply = track.property == TrackProperty::Scale ||
                        (track.property == TrackProperty::Field && b.field && b.field->width() == 4);
        // Overwrites just the track's components. For position (3, 4, 5) and a y track sampled at
        // 2, the result is (3, 2, 5), or (3, 12, 5) when relative to a resting y of 10.
        auto apply = [&](float* whole) {
            for (int k = 0; k < track.width; ++k) {
                auto j = static_cast<size_t>(track.first + k);
                whole[j] = !track.relative ? v[k] : multiply ? b.rest[j] * v[k] : b.rest[j] + v[k];
            }
        };
        switch (track.property) {
            case TrackProperty::Position: {
                Vec3 p = t->localPosition();
                float w[3] = {p.x, p.y, p.z};
                apply(w);
                t->SetLocalPosition({w[0], w[1], w[2]});
                break;
            }
            case TrackProperty::Scale: {
                Vec3 s = t->localScale();
                float w[3] = {s.x, s.y, s.z};
                apply(w);
                t->SetLocalScale({w[0], w[1], w[2]});
                break;
            }
            case TrackProperty::Rotation: {
                Vec3 e = t->localEulerAngles();
                float w[1] = {e.z};
                apply(w);
                t->SetLocalEulerAngles({e.x, e.y, w[0]});
                break;
            }
            case TrackProperty::Active: {
                bool on = v[0] >= 0.5f;
                // Switching on a change alone keeps the callbacks from running with each frame's
                // pose.
                if (t->gameObject().activeSelf() != on) {
                    t->gameObject().SetActive(on);
                    // Switching objects runs their callbacks, which may stop or restart this one.
                    if (generation != generation_) return;
                }
                break;
            }
            case TrackProperty::Field: {
                float w[4] = {0, 0, 0, 0};
                // Reading first preserves the components the track does not write, such as the
                // colour under an alpha track.
                b.field->Read(w);
                apply(w);
                b.field->Write(w);
                break;
            }
        }
    }
}

void AnimationController::CallEvent(const ClipEvent& event) {
    SceneObject* object = ResolvePath(event.path, "event");
    if (!object) return;
    std::string error;
    if (!CallOperation(*object, event.component, event.operation, event.argument, error)) {
        Log::Error("animation '" + machine_->name + "' event " + event.component + "." + event.operation +
                   ": " + error);
    }
}

// Fires events with from < time <= to, so consecutive steps neither repeat nor drop one on their
// shared boundary. Both times are unwrapped: with a 2-second loop and an event at 0.5, a step from
// 2.4 to 2.6 fires it at 2.5, in loop 1.
void AnimationController::FireEvents(float from, float to) {
    auto machine = machine_;
    auto clip = machine->states[static_cast<size_t>(state_)].clip;
    if (clip->events.empty()) return;
    unsigned generation = generation_;
    auto fire = [&](float offset) {
        for (const ClipEvent& e : clip->events) {
            float at = offset + e.time;
            if (at <= from || at > to) continue;
            CallEvent(e);
            // The event changed or stopped the state, so the remaining ones no longer apply.
            if (generation != generation_) return false;
        }
        return true;
    };
    if (!clip->loop || clip->length <= 0) {
        fire(0);
        return;
    }
    // Event times of loop k sit at k * length + time; an event at the very end belongs to the
    // loop it ends, so the loop before `from` is visited too.
    long first = std::max(0L, static_cast<long>(std::floor(from / clip->length)) - 1);
    long last = static_cast<long>(std::floor(to / clip->length));
    // After a very long step the oldest loops are dropped and the latest still fire.
    first = std::max(first, last - kMaxLoopsPerFrame);
    for (long k = first; k <= last; ++k) {
        if (!fire(static_cast<float>(k) * clip->length)) return;
    }
}

void AnimationController::Advance(float seconds) {
    auto machine = machine_;
    const AnimationState& state = machine->states[static_cast<size_t>(state_)];
    float from = eventTime_;
    stateTime_ += seconds * state.speed;
    advanced_ = true;
    if (!state.clip) return;
    unsigned generation = generation_;
    WritePose(state.clip->LocalTime(stateTime_));
    // The pose may have switched this object off. eventTime_ then keeps its old value, so a kept
    // state fires the skipped events once it advances again.
    if (generation != generation_ || !Running()) return;
    // Set before the events run: one that calls Play resets eventTime_ to -1, and assigning
    // afterwards would lose the new state's event at time 0.
    eventTime_ = stateTime_;
    FireEvents(from, stateTime_);
}

}  // namespace cadence
