#pragma once
// The process-wide layer table (internal to platform/physics).
#include <array>
#include <cstdint>
#include <string>

#include "platform/physics/physics.h"

namespace cadence {

struct LayerTable {
    std::array<std::string, kLayerCount> names;
    /// masks[a] bit b: layer a touches layer b (symmetric).
    std::array<uint32_t, kLayerCount> masks{};
};

/// The table in force, loaded on first use.
const LayerTable& Layers();

}  // namespace cadence
