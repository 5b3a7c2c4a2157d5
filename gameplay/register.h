#pragma once
// Every component type of the gameplay layer, under the names content files give them.

namespace cadence {

class Registry;

/// Adds the character, its mode controllers and tap input, the camera, backdrop and dust, the pads,
/// orbs and spikes, and level play (interface, end of level, attempts, pause input).
void RegisterGameplayComponents(Registry& registry);

}  // namespace cadence
