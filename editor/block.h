#pragma once
// A placeable block that can draw a border on any of its four sides. The border is one separate
// scene object, a sibling of the block, chosen from five templates and turned to fit the sides;
// every editing operation carries it along.
#include "editor/editor_types.h"
#include "platform/content/declare.h"
#include "platform/core/ref.h"
#include "presentation/editable_object.h"

namespace cadence {

class Block : public ComponentBase<Block, EditableObject> {
  public:
    CADENCE_TYPE(Block);
    // Unturned, the pieces draw: one the top side, two the top and left, three the top, left and
    // right, four every side, twoParallel the top and bottom.
    TemplateRef oneBorder;
    TemplateRef twoBorder;
    TemplateRef threeBorder;
    TemplateRef fourBorder;
    TemplateRef twoParallel;
    Ref<SceneObject> border;  ///< the current border piece, or none

    Block() = default;
    /// A copy (instantiation) has no border piece of its own.
    Block(const Block& o);

    bool Top() const { return top_; }
    bool Left() const { return left_; }
    bool Right() const { return right_; }
    bool Bottom() const { return bottom_; }
    /// Write the flags only; the border piece is not rebuilt.
    void SetTop(bool v) { top_ = v; }
    void SetLeft(bool v) { left_ = v; }
    void SetRight(bool v) { right_ = v; }
    void SetBottom(bool v) { bottom_ = v; }

    /// Sets one side; rebuilds the piece only when the side changes.
    void EnableBorder(Border side, bool enabled);
    /// Sets all four sides and rebuilds the piece, also when nothing changed.
    void SetupBorder(bool top, bool left, bool right, bool bottom);
    /// Rebuilds the piece from four sides without storing them (re-creation after a stored state).
    void RebuildBorder(bool top, bool left, bool right, bool bottom);

    /// The template and its turn (degrees) for a set of sides; false when no side is set.
    bool BorderPieceFor(bool top, bool left, bool right, bool bottom, TemplateRef& piece, float& sideOffset) const;

    using EditableObject::SetPosition;
    using EditableObject::SetScale;
    void DestroyObject() override;
    void MoveX(int direction, float step) override;
    void MoveY(int direction, float step) override;
    void SetPosition(float x, float y) override;
    void SetPosition(Vec2 postion) override;
    void SetRotation(float z) override;
    void Rotate(float angle) override;
    void SetScale(float scaleX, float scaleY) override;

  private:
    void FollowPosition();
    void FollowRotation();
    float sideOffset_ = 0;
    bool top_ = false, left_ = false, right_ = false, bottom_ = false;
};

}  // namespace cadence
