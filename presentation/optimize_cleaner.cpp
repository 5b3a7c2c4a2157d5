/*
 * Switches the object off on leaving view, but only once OnBecameVisible has set isShow.
 */
#include "presentation/optimize_cleaner.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(OptimizeCleaner, "OptimizeCleaner", Component) {}

void OptimizeCleaner::OnBecameInvisible() {
    if (isShow) gameObject().SetActive(false);
}

}  // namespace cadence
