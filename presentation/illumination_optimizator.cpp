/*
 * Steps through light groups by a clock of summed frame times. Only the group at activateIndex is
 * tested, so a late entry placed early holds back those behind it.
 */
#include "presentation/illumination_optimizator.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(IlluminationOptimizator, "IlluminationOptimizator", Component) {
    t.Field("illuminationDatas", &IlluminationOptimizator::illuminationDatas);
}

void IlluminationOptimizator::Awake() {
    activateLength = static_cast<int>(illuminationDatas.size());
    Init();
}

void IlluminationOptimizator::Init() {
    if (activateLength == 0) {
        gameObject().SetActive(false);
        return;
    }
    activateObjectExist = true;
}

void IlluminationOptimizator::Update() {
    if (!activateObjectExist) {
        gameObject().SetActive(false);
        return;
    }
    time += Time::deltaTime();
    CheckActivate();
}

void IlluminationOptimizator::CheckActivate() {
    // The flag is tested first because after the last group activateIndex equals the length and
    // must not be used to index.
    if (!activateObjectExist || time < illuminationDatas[static_cast<size_t>(activateIndex)].time) return;
    illuminationDatas[static_cast<size_t>(activateIndex)].Activate();
    // Two groups both at second 1 fire on successive frames; the object goes off in the Update
    // after the last.
    if (++activateIndex >= activateLength) activateObjectExist = false;
}

}  // namespace cadence
