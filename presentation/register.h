#pragma once
// Registration of the presentation layer's component and asset types with the content layer; the
// app calls both once at start-up (tests and tools call them too).

namespace cadence {

class Registry;

/// Every component type of the presentation layer that content files may name: the positional
/// triggers, the beat engine, the block events, the time line and the level-object animation.
void RegisterPresentationComponents(Registry& registry);

/// The presentation layer's asset record types (colour slots of shared materials).
void RegisterPresentationAssets();

}  // namespace cadence
