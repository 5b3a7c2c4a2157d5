#include "editor/ui_raycaster.h"

#include "platform/ui/ui.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(UI_Raycaster, "UI_Raycaster", Component) {}

// The interface's dispatcher is the engine's own UI system: there is one per engine, so
// enabling only makes sure it exists.
void UI_Raycaster::OnEnable() { UISystem::Get(); }

bool UI_Raycaster::IsPointerOverUserInterface() { return UI::IsPointerOverInterface(); }

bool UI_Raycaster::RectangleRaycast(Vec3 pos) { return !UI::RaycastAll(Vec2{pos.x, pos.y}).empty(); }

}  // namespace cadence
