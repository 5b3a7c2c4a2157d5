/*
 * Walks the list of switch points with one zone. InitController switches off the later chunks and
 * places the zone; each accepted player entry applies the pending state, advances currentState and
 * places the zone again. The transform handle stays empty until InitController has found a
 * non-empty list, and entries are ignored until then.
 */
#include "presentation/chunks_controller.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"

namespace cadence {

CADENCE_COMPONENT(Chunks_Controller, "Chunks_Controller", Component) {
    t.Field("chunks", &Chunks_Controller::chunks);
    t.Field("chunksStates", &Chunks_Controller::chunksStates);
}

void Chunks_Controller::InitController() {
    if (chunksStates.empty()) {
        gameObject().SetActive(false);
        return;
    }
    _transform = &transform();
    PlaceZone();
    for (size_t i = 1; i < chunks.size(); ++i) {
        if (SceneObject* c = chunks[i].get(); c && c->activeSelf()) c->SetActive(false);
    }
}

void Chunks_Controller::PlaceZone() {
    // currentState must be inside the list: InitController rules out an empty one, and
    // OnTriggerEnter returns before this call once the last state is spent.
    const Vec2 p = chunksStates[static_cast<size_t>(currentState)].triggerPosition;
    _transform->SetPosition({p.x, p.y, 0});
    // The zone is static geometry that hops: it must take its new place in the next step.
    for (Collider* c : gameObject().GetComponents<Collider>()) c->Sync();
}

void Chunks_Controller::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (currentState >= static_cast<int>(chunksStates.size()) || !_transform) return;
    const double now = Time::time();
    if (now == lastSwitchTime) return;
    lastSwitchTime = now;
    // Applied before the increment, because currentState still names the point just entered.
    chunksStates[static_cast<size_t>(currentState)].CheckState(chunks);
    ++currentState;
    if (currentState >= static_cast<int>(chunksStates.size())) {
        gameObject().SetActive(false);
        return;
    }
    PlaceZone();
}

}  // namespace cadence
