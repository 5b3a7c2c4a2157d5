#pragma once
// The editor's command history for the whole process: the undo list and the redo list (oldest
// first), one registration per kind of change, Undo and Redo. Registering records a change the
// controller has already made; it performs nothing and leaves the redo list as it is.
#include <deque>
#include <memory>

#include "platform/core/math.h"

namespace cadence {

class ICommand;
class LevelRedactor_UI_Controller;
class SceneObject;
class WorldObject;
class TemplateRef;

class UndoRegistrator {
  public:
    static constexpr int maxUndoSize = 50;           ///< entries kept when a list is trimmed
    static constexpr int maxUndoSizeForRemove = 60;  ///< a list longer than this is trimmed

    using List = std::deque<std::unique_ptr<ICommand>>;
    static List& UndoList();
    static List& RedoList();

    static void RegisterSelectObject(WorldObject* newSelected, WorldObject* lastSelected,
                                     LevelRedactor_UI_Controller* levelRedactor);
    static void RegisterCreateObject(WorldObject* worldObject, const TemplateRef& objectTemplate,
                                     LevelRedactor_UI_Controller* levelRedactor);
    static void RegisterSetBorder(WorldObject* worldObject, bool newTop, bool newLeft, bool newRight, bool newBottom,
                                  LevelRedactor_UI_Controller* levelRedactor);
    static void RegisterSetPosition(LevelRedactor_UI_Controller* levelRedactor, Vec2 newPos, Vec2 lastPos);
    static void RegisterSetRotation(LevelRedactor_UI_Controller* levelRedactor, float newRotZ, float lastRotZ);
    static void RegisterSetColor(LevelRedactor_UI_Controller* levelRedactor, Color newColor, Color lastColor);
    /// A command made elsewhere (the scale edit's position-and-scale entry).
    static void Register(std::unique_ptr<ICommand> command);

    /// Takes the newest undo entry, logs "Undo: <name>", reverts it and moves it to the redo list.
    static void Undo();
    /// Takes the newest redo entry, logs "Redo: <name>", performs it and (unless it is a selection)
    /// moves it back to the undo list.
    static void Redo();

    /// Trims a list longer than maxUndoSizeForRemove to its newest maxUndoSize entries.
    static void CheckUndoSize();
    static void CheckRedoSize();
};

}  // namespace cadence
