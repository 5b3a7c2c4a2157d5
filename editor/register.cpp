/*
 * Adds the editor's component types to the registry the caller passes in.
 */
#include "editor/register.h"

#include "editor/block.h"
#include "editor/editor_grid.h"
#include "editor/editor_session.h"
#include "editor/icone_object.h"
#include "editor/level_redactor.h"
#include "editor/level_redactor_camera.h"
#include "editor/level_redactor_ui_controller.h"
#include "editor/object_selector.h"
#include "editor/ui_raycaster.h"
#include "editor/virtual_joystick.h"
#include "platform/content/registry.h"

namespace cadence {

// A new editor component needs its header included above and an Add line here. Marked-object
// records are not covered: RegisterEditorAssets registers them with Assets, so calling one
// function does not replace the other.
void RegisterEditorComponents(Registry& registry) {
    registry.Add<Block>();
    registry.Add<EditorGrid>();
    registry.Add<EditorSession>();
    registry.Add<IconeObject>();
    registry.Add<LevelRedactor>();
    registry.Add<LevelRedactorCamera>();
    registry.Add<LevelRedactor_UI_Controller>();
    registry.Add<ObjectSelector>();
    registry.Add<UI_Raycaster>();
    registry.Add<VirtualJoystick>();
}

}  // namespace cadence
