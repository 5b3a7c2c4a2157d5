#include "presentation/register.h"

#include "platform/content/registry.h"

namespace cadence {

// One line per component type; abstract bases (Trigger, BlockEvent) are declared, not registered.
void RegisterPresentationComponents([[maybe_unused]] Registry& registry) {}

void RegisterPresentationAssets() {}

}  // namespace cadence
