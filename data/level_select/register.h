#pragma once
// The level selection's component types, for content files.
namespace cadence {

class Registry;

/// Level_UI_Controller and LevelItem.
void RegisterLevelSelectComponents(Registry& registry);

}  // namespace cadence
