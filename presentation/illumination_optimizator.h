#pragma once
// Flashes groups of lights at authored seconds of frame time since the level began.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "presentation/illumination_data.h"

namespace cadence {

/// At most one group fires per frame; with no groups left (or none at all) the component's scene
/// object switches itself off.
class IlluminationOptimizator : public ComponentBase<IlluminationOptimizator> {
  public:
    CADENCE_TYPE(IlluminationOptimizator);
    std::vector<IlluminationData> illuminationDatas;  ///< ascending time, seconds

    void Init();
    /// Fires the next group once `time` has reached it.
    void CheckActivate();
    void Awake() override;
    void Update() override;

  private:
    float time = 0;
    int activateIndex = 0;
    int activateLength = 0;
    bool activateObjectExist = false;
};

}  // namespace cadence
