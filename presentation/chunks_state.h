#pragma once
// One switch point of the scenery stream: the chunks it switches on and off, and where its
// trigger zone stands while it is pending.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace cadence {

class SceneObject;

struct ChunksState {
    CADENCE_TYPE(ChunksState);
    std::vector<int> activateChunkIds;
    std::vector<int> deactivateChunkIds;
    Vec2 triggerPosition{0, 0};  ///< units; the zone stands at (x, y, 0)

    /// Switches on the listed chunks in order, then switches off the listed ones (so a chunk in
    /// both lists ends up off). Indices outside the chunk list are skipped.
    void CheckState(const std::vector<Ref<SceneObject>>& chunks) const;
};

}  // namespace cadence
