#pragma once
// A group of lights flashed together at one distance (or, under the light clock, one second).
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/ref.h"
#include "presentation/illumination.h"

namespace cadence {

struct IlluminationData {
    CADENCE_TYPE(IlluminationData);
    float time = 0;  ///< units past the segment's start x, or seconds under IlluminationOptimizator
    std::vector<Ref<Illumination>> illuminations;

    IlluminationData() = default;
    IlluminationData(float at, Illumination* illumination) : time(at) {
        illuminations.emplace_back(illumination);
    }
    void AddIlluminationData(Illumination* illumination) { illuminations.emplace_back(illumination); }
    /// Activate() of every light of the group, in order (lights that no longer exist are skipped).
    void Activate() const;
};

}  // namespace cadence
