/*
 * Draws a block's border as one separate piece and keeps that piece in step with the block.
 * Changes of sides end in RebuildBorder, which asks BorderPieceFor for a template and a turn and
 * replaces the old piece. Because the piece is a sibling, it does not inherit the block's
 * transform, so each editing override calls the base first and then updates the piece from the
 * result.
 */
#include "editor/block.h"

#include "platform/core/engine.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(Block, "Block", EditableObject) {
    t.Field("oneBorder", &Block::oneBorder);
    t.Field("twoBorder", &Block::twoBorder);
    t.Field("threeBorder", &Block::threeBorder);
    t.Field("fourBorder", &Block::fourBorder);
    t.Field("twoParallel", &Block::twoParallel);
}

// border, sideOffset_ and the four side flags keep their defaults, so the copy reports no sides
// until they are set again. Copying border would leave two blocks sharing one piece, and
// destroying one block would strip the other. A new template field has to be added to this list by
// hand.
Block::Block(const Block& o)
    : ComponentBase(o),
      oneBorder(o.oneBorder),
      twoBorder(o.twoBorder),
      threeBorder(o.threeBorder),
      fourBorder(o.fourBorder),
      twoParallel(o.twoParallel) {}

bool Block::BorderPieceFor(bool t, bool l, bool r, bool b, TemplateRef& piece, float& offset) const {
    struct Row {
        bool t, l, r, b;
        const TemplateRef Block::*piece;
        float offset;
    };
    // Fifteen of the sixteen combinations are listed; without sides the search fails and leaves
    // piece and offset untouched. Positive turns carry top to left and left to bottom, so left
    // plus bottom is twoBorder, drawn for top and left, turned by 90. Opposite sides need
    // twoParallel, since no turn of the corner piece covers them.
    static const Row rows[] = {
        {true, false, false, false, &Block::oneBorder, 0},     {false, true, false, false, &Block::oneBorder, 90},
        {false, false, true, false, &Block::oneBorder, -90},   {false, false, false, true, &Block::oneBorder, 180},
        {true, true, false, false, &Block::twoBorder, 0},      {true, false, true, false, &Block::twoBorder, -90},
        {false, true, false, true, &Block::twoBorder, 90},     {false, false, true, true, &Block::twoBorder, 180},
        {true, false, false, true, &Block::twoParallel, 0},    {false, true, true, false, &Block::twoParallel, 90},
        {true, true, true, false, &Block::threeBorder, 0},     {true, true, false, true, &Block::threeBorder, 90},
        {true, false, true, true, &Block::threeBorder, -90},   {false, true, true, true, &Block::threeBorder, 180},
        {true, true, true, true, &Block::fourBorder, 0},
    };
    for (const Row& row : rows) {
        if (row.t == t && row.l == l && row.r == r && row.b == b) {
            piece = this->*row.piece;
            offset = row.offset;
            return true;
        }
    }
    return false;
}

void Block::EnableBorder(Border side, bool enabled) {
    bool* flag = side == Border::Top ? &top_ : side == Border::Left ? &left_ : side == Border::Right ? &right_ : &bottom_;
    // The comparison is with the stored flag, not with what is drawn: after SetTop(true), enabling
    // the top here builds nothing, whereas SetupBorder would.
    if (*flag == enabled) return;
    *flag = enabled;
    RebuildBorder(top_, left_, right_, bottom_);
}

void Block::SetupBorder(bool t, bool l, bool r, bool b) {
    top_ = t;
    left_ = l;
    right_ = r;
    bottom_ = b;
    RebuildBorder(t, l, r, b);
}

void Block::RebuildBorder(bool t, bool l, bool r, bool b) {
    Engine& engine = Engine::Current();
    // The old piece goes before the lookup, so a block without sides or with a missing template
    // ends up with no border.
    if (SceneObject* old = border.get()) engine.Destroy(old);
    border = nullptr;
    TemplateRef piece;
    float offset = 0;
    if (!BorderPieceFor(t, l, r, b, piece, offset)) return;
    SceneObject* original = piece.get();
    if (!original) return;  // a missing template is logged by the reference
    SceneObject* made = engine.Instantiate(*original);
    Transform& self = Place();
    Transform& tr = made->transform();
    tr.SetPosition(self.position());
    tr.SetLocalEulerAngles(Vec3{0, 0, offset} + self.eulerAngles());
    tr.SetLocalScale(self.localScale());
    tr.SetParent(self.parent(), true);
    // Kept for FollowRotation, which has to add the same turn whenever the block rotates.
    sideOffset_ = offset;
    border = made;
}

void Block::FollowPosition() {
    if (SceneObject* piece = border.get()) piece->transform().SetPosition(Place().position());
}

void Block::FollowRotation() {
    SceneObject* piece = border.get();
    if (!piece) return;
    Vec3 euler = Place().eulerAngles();
    // A block turned to 45 with only its left side set has an offset of 90, so its piece stands at
    // 135.
    piece->transform().SetEulerAngles(Vec3{0, 0, euler.z + sideOffset_});
}

void Block::DestroyObject() {
    // As a sibling, the piece would not go away with the block's own object.
    if (SceneObject* piece = border.get()) Engine::Current().Destroy(piece);
    border = nullptr;
    EditableObject::DestroyObject();
}

void Block::MoveX(int direction, float step) {
    // The base moves first; FollowPosition then copies the resulting position instead of repeating
    // the step, so the two cannot drift apart.
    EditableObject::MoveX(direction, step);
    FollowPosition();
}

void Block::MoveY(int direction, float step) {
    EditableObject::MoveY(direction, step);
    FollowPosition();
}

void Block::SetPosition(float x, float y) {
    EditableObject::SetPosition(x, y);
    FollowPosition();
}

void Block::SetPosition(Vec2 postion) {
    EditableObject::SetPosition(postion);
    FollowPosition();
}

void Block::SetRotation(float z) {
    EditableObject::SetRotation(z);
    FollowRotation();
}

void Block::Rotate(float angle) {
    EditableObject::Rotate(angle);
    FollowRotation();
}

void Block::SetScale(float scaleX, float scaleY) {
    EditableObject::SetScale(scaleX, scaleY);
    // Without a piece nothing is lost, because RebuildBorder reads the scale from the block.
    if (SceneObject* piece = border.get()) piece->transform().SetLocalScale(Vec3{scaleX, scaleY, 1});
}

}  // namespace cadence
