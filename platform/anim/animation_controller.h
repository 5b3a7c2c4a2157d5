#pragma once
// The animation controller component: named trigger and bool parameters drive an authored state
// machine whose clips animate the object and its children.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/state_machine.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class FieldTarget;
class Registry;

/// Plays `controller` on its scene object. Each frame (Update) it first takes at most one
/// transition, then advances the current state's clip by the frame time (scaled seconds, or real
/// seconds with `unscaledTime`) times the state's speed, writes the tracks and calls the events
/// passed. A paused game (time scale 0) holds scaled clips. Inactive or switched off, it costs
/// nothing and ignores triggers.
///
/// On being switched on again (object activated, component enabled) it restarts from the default
/// state with no trigger pending, unless `keepStateOnDisable` is set: then it resumes where it
/// stopped. Bools keep their values either way. The pose of the state entered is written at once
/// on enabling, so the first drawn frame already shows it.
class AnimationController : public ComponentBase<AnimationController> {
  public:
    CADENCE_TYPE(AnimationController);
    AnimationController();
    /// Copies the configuration and the bools; the copy starts afresh.
    AnimationController(const AnimationController& other);

    /// Resume the current state across a disable instead of restarting from the default state.
    bool keepStateOnDisable = false;
    /// Run in real time, so that menus shown while the game is paused still animate.
    bool unscaledTime = false;

    /// The authored state machine (shared asset). A different one takes effect at the next call
    /// or frame: parameters back to their defaults, restart in its default state.
    std::shared_ptr<const AnimationStateMachine> controller;
    /// Sets `controller` and applies it at once.
    void SetController(std::shared_ptr<const AnimationStateMachine> machine);

    /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger. Ignored while
    /// the controller is inactive or switched off. Unknown names are logged.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    /// Jumps to a state, its clip from the start (code-driven changes, tools).
    void Play(const std::string& stateName);
    /// Name of the current state, or "" before the controller first ran.
    std::string currentState() const;
    /// Seconds the current state's clip has played (not wrapped).
    float stateTime() const { return stateTime_; }
    /// stateTime() in lengths of the current clip; a state without length reads 1 once it ran a frame.
    float normalizedTime() const;

    /// Switches the animated object off (for exit clips: a panel's "Hide" ends by calling it).
    void Deactivate();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~AnimationController() override;

  private:
    struct Binding;

    bool Sync();
    void Restart();
    void ResetParameters();
    bool Running() const;
    bool TakeTransition();
    void EnterState(int state);
    void BindState();
    void Advance(float seconds);
    void WritePose(float clipTime);
    void FireEvents(float from, float to);
    void CallEvent(const ClipEvent& event);
    SceneObject* ResolvePath(const std::string& path, const char* what);
    bool ParameterIs(int index, ParameterType type, const std::string& name) const;

    std::shared_ptr<const AnimationStateMachine> machine_;
    std::vector<char> bools_;
    std::vector<char> triggers_;
    int state_ = -1;
    float stateTime_ = 0;
    float eventTime_ = -1;     // clip time up to which events have been called
    bool advanced_ = false;    // the current state has had a frame
    unsigned generation_ = 0;  // bumped whenever the state changes or the controller stops
    std::vector<std::unique_ptr<Binding>> bindings_;  // per track of the current state's clip
    // Resting values of relative tracks, by target path and property, read at first touch.
    std::map<std::string, std::array<float, 4>> rest_;
};

/// Registers this layer's components by name: AnimationController (fields `controller` (asset
/// path of a controller record), `keepStateOnDisable`, `unscaledTime`; operations `Deactivate`,
/// `SetTrigger`(name), `ResetTrigger`(name), `Play`(state)).
void RegisterAnimComponents(Registry& registry);

}  // namespace cadence
