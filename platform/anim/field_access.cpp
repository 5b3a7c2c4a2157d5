#include "platform/anim/field_access.h"

namespace cadence {

// Until the component registry is in the tree, field tracks and events report that they cannot
// be resolved (logged by the controller).
std::unique_ptr<FieldTarget> FindField(SceneObject&, const std::string& component, const std::string& field,
                                       std::string& error) {
    error = "no component registry to find " + component + "." + field;
    return nullptr;
}

bool CallOperation(SceneObject&, const std::string& component, const std::string& operation,
                   const std::optional<EventArgument>&, std::string& error) {
    error = "no component registry to call " + component + "." + operation;
    return false;
}

}  // namespace cadence
