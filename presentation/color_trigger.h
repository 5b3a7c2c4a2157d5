#pragma once
// Palette changes at authored positions: each entry asks the beat trigger for a cross-fade.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "presentation/trigger.h"

namespace cadence {

class BeatTrigger;
class BoxCollider;

/// One palette change: the palette index, and where the zone stands for it (world position,
/// Euler angles in degrees, box size in units).
struct ColorTriggerData {
    CADENCE_TYPE(ColorTriggerData);
    int index = 0;
    Vec3 pos{};
    Vec3 rot{};
    Vec2 colSize{1, 1};
};

/// At start only the first record's position is taken: the zone keeps its authored rotation and
/// size until the first entry; from then on each record places it whole.
class ColorTrigger : public ComponentBase<ColorTrigger, Trigger> {
  public:
    CADENCE_TYPE(ColorTrigger);
    Ref<BeatTrigger> beatTrigger;
    Ref<BoxCollider> boxCollider;
    std::vector<ColorTriggerData> colorTriggerDatas;

    void InitTrigger() override;
    void Triggered() override;
    int currentIndex() const { return index; }

  private:
    Ref<Transform> colorTriggerTransform;
    int index = 0;
};

}  // namespace cadence
