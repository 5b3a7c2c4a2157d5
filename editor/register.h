#pragma once
// Registration of the level editor's component and asset types; the app calls both at start-up.

namespace cadence {

class Registry;

void RegisterEditorComponents(Registry& registry);
/// The palette's marked-object records ("marked-object").
void RegisterEditorAssets();

}  // namespace cadence
