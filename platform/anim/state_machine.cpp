/*
 * Index builds name maps and per-state transition lists from the public vectors, and the other
 * methods read only those, so a change to the vectors goes unnoticed until Index runs again.
 */
#include "platform/anim/state_machine.h"

namespace cadence {

int AnimationStateMachine::FindParameter(const std::string& parameterName) const {
    auto it = parameterIndex_.find(parameterName);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimationStateMachine::FindState(const std::string& stateName) const {
    auto it = stateIndex_.find(stateName);
    return it == stateIndex_.end() ? -1 : it->second;
}

void AnimationStateMachine::Index() {
    parameterIndex_.clear();
    stateIndex_.clear();
    // If a name occurs twice, the later entry wins.
    for (size_t i = 0; i < parameters.size(); ++i) parameterIndex_[parameters[i].name] = static_cast<int>(i);
    for (size_t i = 0; i < states.size(); ++i) stateIndex_[states[i].name] = static_cast<int>(i);
    anyState_.clear();
    fromState_.assign(states.size(), {});
    // Going through in ascending order keeps each list in authored order. A from beyond the last
    // state lands in neither list.
    for (size_t i = 0; i < transitions.size(); ++i) {
        int from = transitions[i].from;
        if (from < 0) {
            anyState_.push_back(static_cast<int>(i));
        } else if (static_cast<size_t>(from) < states.size()) {
            fromState_[static_cast<size_t>(from)].push_back(static_cast<int>(i));
        }
    }
}

const std::vector<int>& AnimationStateMachine::TransitionsFrom(int state) const {
    // Gives callers a valid empty list to refer to when the state is out of range, such as -1.
    static const std::vector<int> none;
    if (state < 0 || static_cast<size_t>(state) >= fromState_.size()) return none;
    return fromState_[static_cast<size_t>(state)];
}

}  // namespace cadence
