/*
 * Adds the level selection's two component types to the given registry, so that content files can
 * name them.
 */
#include "data/level_select/register.h"

#include "data/level_select/level_item.h"
#include "data/level_select/level_ui_controller.h"
#include "platform/content/registry.h"

namespace cadence {

void RegisterLevelSelectComponents(Registry& registry) {
    registry.Add<Level_UI_Controller>();
    registry.Add<LevelItem>();
}

}  // namespace cadence
