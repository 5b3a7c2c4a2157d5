#pragma once
// The commands of the editor's history. Position, rotation, colour and border commands store
// values only and act on whatever is the controller's selection when they run; selection changes
// are commands of their own, so undoing walks the selection back before older changes revert.
#include <memory>
#include <string>

#include "editor/icommand.h"
#include "platform/content/declare.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "presentation/editable_object.h"

namespace cadence {

class LevelRedactor_UI_Controller;
class SceneObject;
class Transform;
class WorldObject;

class SelectObjectCommand : public ICommand {
  public:
    SelectObjectCommand(WorldObject* newSelected, WorldObject* lastSelected, LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Select Object"; }
    void Execute() override;
    void UnExecute() override;
    /// Only the controller must still be there: a gone object leaves the selection as it is.
    bool CanExecute() const override;

    Ref<WorldObject> newSelected;
    Ref<WorldObject> lastSelected;
    Ref<LevelRedactor_UI_Controller> levelRedactor;
};

class SetPositionCommand : public ICommand {
  public:
    SetPositionCommand(Vec2 newPosition, Vec2 lastPosition, LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Set Position"; }
    void Execute() override;
    void UnExecute() override;
    bool CanExecute() const override;

    Vec2 newPosition;
    Vec2 lastPosition;
    Ref<LevelRedactor_UI_Controller> levelRedactor;
};

class SetRotationCommand : public ICommand {
  public:
    SetRotationCommand(float newRotation, float lastRotation, LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Set Rotation"; }
    void Execute() override;
    void UnExecute() override;
    bool CanExecute() const override;

    float newRotation;   ///< degrees
    float lastRotation;  ///< degrees
    Ref<LevelRedactor_UI_Controller> levelRedactor;
};

class SetColorCommand : public ICommand {
  public:
    SetColorCommand(Color newColor, Color lastColor, LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Set Color"; }
    /// Through WorldObject's SetColor: the sprite display only.
    void Execute() override;
    void UnExecute() override;
    bool CanExecute() const override;

    Color newColor;
    Color lastColor;
    Ref<LevelRedactor_UI_Controller> levelRedactor;
};

/// Position and scale together: the scale edit's entry (scale fields keep the position).
class SetScaleCommand : public ICommand {
  public:
    SetScaleCommand(Vec2 newScale, Vec2 lastScale, LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Set Scale"; }
    void Execute() override;
    void UnExecute() override;
    bool CanExecute() const override;

    Vec2 newScale;
    Vec2 lastScale;
    Ref<LevelRedactor_UI_Controller> levelRedactor;
};

class SetBorder : public ICommand {
  public:
    class BorderCommandData {
      public:
        virtual ~BorderCommandData() = default;
        virtual void Execute(WorldObject* worldObject) = 0;
        virtual void UnExecute(WorldObject* worldObject) = 0;
        /// Whether the data can act on this object (a block border needs a Block).
        virtual bool Fits(WorldObject* worldObject) const = 0;
    };
    class BlockBorderCommandData : public BorderCommandData {
      public:
        bool top = false, left = false, right = false, bottom = false;             ///< sides before
        bool newTop = false, newLeft = false, newRight = false, newBottom = false;  ///< sides after
        void Execute(WorldObject* worldObject) override;
        void UnExecute(WorldObject* worldObject) override;
        bool Fits(WorldObject* worldObject) const override;
    };
    class SpikeBorderCommandData : public BorderCommandData {
      public:
        void Execute(WorldObject*) override {}
        void UnExecute(WorldObject*) override {}
        bool Fits(WorldObject*) const override { return true; }
    };

    /// For an object whose exact type is Block, reads its sides as the old values; for any other
    /// object the command carries no data and does nothing.
    SetBorder(WorldObject* worldObject, bool newTop, bool newLeft, bool newRight, bool newBottom,
              LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Set Border"; }
    void Execute() override;
    void UnExecute() override;
    bool CanExecute() const override;

    Ref<LevelRedactor_UI_Controller> levelRedactor;
    std::unique_ptr<BorderCommandData> commandData;
};

class CreateObjectCommand : public ICommand {
  public:
    /// Snapshot of an object right after it was placed; re-applied when the creation is redone.
    class EditableObjectCommandData {
      public:
        virtual ~EditableObjectCommandData() = default;
        AnimationData animationData;
        Color color;
        Vec2 position;
        Vec3 scale;
        float rotationZ = 0;  ///< degrees
        Ref<Transform> parent;
        virtual void ApplyData(WorldObject* worldObject);
    };
    class BlockCommandData : public EditableObjectCommandData {
      public:
        bool top = false, left = false, right = false, bottom = false;
        void ApplyData(WorldObject* worldObject) override;
    };

    CreateObjectCommand(WorldObject* worldObject, TemplateRef objectTemplate, LevelRedactor_UI_Controller* levelRedactor);
    std::string Name() const override { return "Create Object"; }
    /// Re-creates the object from its template and snapshot, registers its selection and selects it.
    void Execute() override;
    /// Destroys the object through the controller.
    void UnExecute() override;
    bool CanExecute() const override;
    bool CanUnExecute() const override;

    TemplateRef objectTemplate;
    Ref<WorldObject> worldObject;
    Ref<LevelRedactor_UI_Controller> levelRedactor;
    std::unique_ptr<EditableObjectCommandData> commandData;
};

}  // namespace cadence
