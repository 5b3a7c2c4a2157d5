/*
 * Holds editor commands in two lists and moves them from one to the other as changes are reverted
 * and repeated. The typed registration functions wrap their arguments in a command and hand it to
 * Register, which appends it to the undo list. Undo and Redo take from the back, the newest end,
 * while trimming cuts from the front. Both lists sit in one process-wide History that a process
 * reset empties.
 */
#include "editor/undo_registrator.h"

#include "editor/commands.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cadence {

namespace {

struct History {
    UndoRegistrator::List undo;
    UndoRegistrator::List redo;
};

// The reset callback is registered inside the one-time initialization, so it is registered once
// however often this is called. It must not run during that initialization, because it calls back
// into this function. The History is never deleted; clearing the lists destroys the commands they
// own.
History& TheHistory() {
    static History* history = [] {
        RegisterProcessReset([] {
            TheHistory().undo.clear();
            TheHistory().redo.clear();
        });
        return new History;
    }();
    return *history;
}

// The gap between the two limits spares a cut on every push: 60 entries stay untouched, while a
// 61st drops the oldest 11 and leaves 50.
void Trim(UndoRegistrator::List& list) {
    if (static_cast<int>(list.size()) <= UndoRegistrator::maxUndoSizeForRemove) return;
    // The return above guarantees a size over maxUndoSize, so the unsigned subtraction cannot
    // wrap.
    const size_t drop = list.size() - UndoRegistrator::maxUndoSize;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
}

}  // namespace

UndoRegistrator::List& UndoRegistrator::UndoList() { return TheHistory().undo; }
UndoRegistrator::List& UndoRegistrator::RedoList() { return TheHistory().redo; }

void UndoRegistrator::CheckUndoSize() { Trim(UndoList()); }
void UndoRegistrator::CheckRedoSize() { Trim(RedoList()); }

void UndoRegistrator::Register(std::unique_ptr<ICommand> command) {
    UndoList().push_back(std::move(command));
    CheckUndoSize();
}

void UndoRegistrator::RegisterSelectObject(WorldObject* newSelected, WorldObject* lastSelected,
                                           LevelRedactor_UI_Controller* levelRedactor) {
    Register(std::make_unique<SelectObjectCommand>(newSelected, lastSelected, levelRedactor));
}

void UndoRegistrator::RegisterCreateObject(WorldObject* worldObject, const TemplateRef& objectTemplate,
                                           LevelRedactor_UI_Controller* levelRedactor) {
    Register(std::make_unique<CreateObjectCommand>(worldObject, objectTemplate, levelRedactor));
}

void UndoRegistrator::RegisterSetBorder(WorldObject* worldObject, bool newTop, bool newLeft, bool newRight,
                                        bool newBottom, LevelRedactor_UI_Controller* levelRedactor) {
    Register(std::make_unique<SetBorder>(worldObject, newTop, newLeft, newRight, newBottom, levelRedactor));
}

void UndoRegistrator::RegisterSetPosition(LevelRedactor_UI_Controller* levelRedactor, Vec2 newPos, Vec2 lastPos) {
    Register(std::make_unique<SetPositionCommand>(newPos, lastPos, levelRedactor));
}

void UndoRegistrator::RegisterSetRotation(LevelRedactor_UI_Controller* levelRedactor, float newRotZ, float lastRotZ) {
    Register(std::make_unique<SetRotationCommand>(newRotZ, lastRotZ, levelRedactor));
}

void UndoRegistrator::RegisterSetColor(LevelRedactor_UI_Controller* levelRedactor, Color newColor, Color lastColor) {
    Register(std::make_unique<SetColorCommand>(newColor, lastColor, levelRedactor));
}

void UndoRegistrator::Undo() {
    List& undo = UndoList();
    if (undo.empty()) return;
    // Ownership leaves the list before the command is checked, so an entry that cannot be reverted
    // is destroyed on return and the next call reaches the one before it.
    std::unique_ptr<ICommand> command = std::move(undo.back());
    undo.pop_back();
    Log::Info("Undo: " + command->Name());
    // An entry whose object, selection or controller is gone is dropped without effect.
    if (!command->CanUnExecute()) return;
    command->UnExecute();
    RedoList().push_back(std::move(command));
    CheckRedoSize();
}

void UndoRegistrator::Redo() {
    List& redo = RedoList();
    if (redo.empty()) return;
    std::unique_ptr<ICommand> command = std::move(redo.back());
    redo.pop_back();
    Log::Info("Redo: " + command->Name());
    if (!command->CanExecute()) return;
    command->Execute();
    // A redone selection is in neither list afterwards.
    if (dynamic_cast<SelectObjectCommand*>(command.get())) return;
    UndoList().push_back(std::move(command));
    CheckUndoSize();
}

}  // namespace cadence
