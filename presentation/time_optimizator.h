#pragma once
// The level's time line: switches level objects and lights on and off, segment by segment, as
// the character's x advances. Per frame it costs a few comparisons per watched segment (usually
// one or two), however large the level.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "presentation/offset_group_controller.h"
#include "presentation/time_point_data.h"

namespace cadence {

/// The next segment is started as soon as the current one has no activations left (its
/// deactivations and lights still pending); a finished segment is dropped. With no segments, or
/// once every segment has finished, the component's scene object switches itself off.
class TimeOptimizator : public ComponentBase<TimeOptimizator> {
  public:
    CADENCE_TYPE(TimeOptimizator);
    Ref<OffsetGroupController> offsetGroupController;  ///< authoring; not read in play
    Ref<Transform> player;  ///< the character; when empty, the object tagged "Player" at creation
    std::vector<TimePointData> timePointDatas;  ///< in level order; entry i has index i

    /// Run at creation (Awake).
    void Init();
    /// Switches the per-frame update off.
    void Stop() { SetEnabled(false); }

    void Awake() override { Init(); }
    void Update() override;

    /// Number of segments being watched.
    int AnimatedCount() const { return animatedCount; }

  private:
    int currentTimeData = 0;
    int dataLenght = 0;
    int animatedCount = 0;
    std::vector<size_t> animatedDatas;  // positions in timePointDatas, in the order started
};

}  // namespace cadence
