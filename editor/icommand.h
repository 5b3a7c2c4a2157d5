#pragma once
// One recorded change of the level editor, able to undo and redo itself.
#include <string>

namespace cadence {

class ICommand {
  public:
    virtual ~ICommand() = default;
    /// Display name, used in the log lines of undo and redo.
    virtual std::string Name() const = 0;
    /// Performs the change (redo).
    virtual void Execute() = 0;
    /// Reverts it (undo).
    virtual void UnExecute() = 0;
    /// False once what a redo / an undo would act on is gone (its controller, its object, the
    /// selection): such an entry is dropped without effect.
    virtual bool CanExecute() const = 0;
    virtual bool CanUnExecute() const { return CanExecute(); }
};

}  // namespace cadence
