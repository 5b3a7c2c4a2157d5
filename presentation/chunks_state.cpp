/*
 * Applies one switch point to the controller's chunk list, turning ids into objects through a
 * lookup that tolerates bad entries.
 */
#include "presentation/chunks_state.h"

#include "platform/content/registry.h"
#include "platform/core/object.h"

namespace cadence {

CADENCE_RECORD(ChunksState, "ChunksState") {
    t.Field("activateChunkIds", &ChunksState::activateChunkIds);
    t.Field("deactivateChunkIds", &ChunksState::deactivateChunkIds);
    t.Field("triggerPosition", &ChunksState::triggerPosition);
}

namespace {
SceneObject* ChunkAt(const std::vector<Ref<SceneObject>>& chunks, int id) {
    // With three chunks, ids 0 to 2 pass while -1 and 3 give null. An empty handle inside the
    // range gives null too, so callers need only one test.
    if (id < 0 || static_cast<size_t>(id) >= chunks.size()) return nullptr;
    return chunks[static_cast<size_t>(id)].get();
}
}  // namespace

void ChunksState::CheckState(const std::vector<Ref<SceneObject>>& chunks) const {
    for (int id : activateChunkIds) {
        if (SceneObject* c = ChunkAt(chunks, id)) c->SetActive(true);
    }
    for (int id : deactivateChunkIds) {
        if (SceneObject* c = ChunkAt(chunks, id)) c->SetActive(false);
    }
}

}  // namespace cadence
