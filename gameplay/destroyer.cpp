/*
 * Exposes the removal of the component's own scene object as an operation, carried out by the
 * current engine.
 */
#include "gameplay/destroyer.h"

#include "platform/content/registry.h"
#include "platform/core/engine.h"

namespace cadence {

CADENCE_COMPONENT(Destroyer, "Destroyer", Component) {
    t.Operation("Destroy", &Destroyer::Destroy);
}

void Destroyer::Destroy() {
    Engine::Current().Destroy(&gameObject());
}

}  // namespace cadence
