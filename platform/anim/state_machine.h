#pragma once
// The authored part of an animation controller: parameters, states with clips, transitions.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace cadence {

enum class ParameterType { Trigger, Bool };

struct AnimationParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultValue = false;  ///< bools only
};

/// A trigger condition holds while the trigger is set; a bool condition while the bool equals value.
struct TransitionCondition {
    int parameter = -1;  ///< index into AnimationStateMachine::parameters
    bool value = true;   ///< bools only
};

/// Leaves `from` for `to` when every condition holds and, with an exit time, once the state has
/// played that far. Firing consumes the triggers of its conditions. Transitions are instant: the
/// target state's clip starts from 0 in the same frame.
struct AnimationTransition {
    int from = -1;  ///< state index; -1 means from any state
    int to = 0;
    std::vector<TransitionCondition> conditions;
    /// In lengths of the source state's clip (1 = its end, 2 = the end of a second loop); none:
    /// the conditions alone decide.
    std::optional<float> exitTime;
    /// Any-state transitions skip their own target unless this is set (then they restart it).
    bool toSelf = false;
};

struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  ///< may be empty: the state holds still
    float speed = 1;                            ///< clip seconds per second of scaled time
};

/// Shared, immutable once loaded; one asset serves every controller that names it.
struct AnimationStateMachine {
    std::string name;
    std::vector<AnimationParameter> parameters;
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;  ///< checked any-state first, then in this order
    int defaultState = 0;

    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;
    /// Rebuilds the look-ups; call after filling parameters, states and transitions.
    void Index();
    /// Indices into `transitions`: those from any state, and those leaving one state.
    const std::vector<int>& AnyStateTransitions() const { return anyState_; }
    const std::vector<int>& TransitionsFrom(int state) const;

  private:
    std::unordered_map<std::string, int> parameterIndex_;
    std::unordered_map<std::string, int> stateIndex_;
    std::vector<int> anyState_;
    std::vector<std::vector<int>> fromState_;
};

}  // namespace cadence
