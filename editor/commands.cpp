/*
 * Applies and reverts the entries of the editor's history. An edit of position, rotation, colour,
 * scale or borders keeps a before and an after state and looks its target up through the
 * controller on every run, so nothing in it points at the edited object. Creation instead keeps a
 * template and a snapshot: running it builds a new object, copies the snapshot in, records the
 * selection change and then selects the result. CanExecute has to be asked first, because the
 * value edits use the selection without checking it again.
 */
#include "editor/commands.h"

#include <typeinfo>

#include "editor/block.h"
#include "editor/level_redactor_ui_controller.h"
#include "editor/undo_registrator.h"
#include "platform/render/sprite_display.h"
#include "presentation/world_object.h"
#include "platform/content/registry.h"

namespace cadence {

namespace {

// Null both when the controller is gone and when it has nothing selected, so a single test in
// CanExecute covers the two cases.
WorldObject* SelectionOf(const Ref<LevelRedactor_UI_Controller>& controller) {
    LevelRedactor_UI_Controller* c = controller.get();
    return c ? c->GetWorldObject() : nullptr;
}

}  // namespace

// ---- selection ------------------------------------------------------------------------------------

SelectObjectCommand::SelectObjectCommand(WorldObject* newSel, WorldObject* lastSel, LevelRedactor_UI_Controller* c)
    : newSelected(newSel), lastSelected(lastSel), levelRedactor(c) {}

bool SelectObjectCommand::CanExecute() const { return levelRedactor.get() != nullptr; }

void SelectObjectCommand::Execute() { levelRedactor->SelectObject(newSelected.get()); }
void SelectObjectCommand::UnExecute() { levelRedactor->SelectObject(lastSelected.get()); }

// ---- values on the selection --------------------------------------------------------------------

SetPositionCommand::SetPositionCommand(Vec2 newPos, Vec2 lastPos, LevelRedactor_UI_Controller* c)
    : newPosition(newPos), lastPosition(lastPos), levelRedactor(c) {}
bool SetPositionCommand::CanExecute() const { return SelectionOf(levelRedactor) != nullptr; }
// Uses the selection unchecked, as do the rotation, colour and scale commands: CanExecute must
// hold at the moment of the call, not just when the entry was recorded.
void SetPositionCommand::Execute() { SelectionOf(levelRedactor)->SetPosition(newPosition); }
void SetPositionCommand::UnExecute() { SelectionOf(levelRedactor)->SetPosition(lastPosition); }

// Both angles come from the caller and nothing is read from the object, so lastRot must be the
// angle held before the edit, or undo turns the object somewhere else.
SetRotationCommand::SetRotationCommand(float newRot, float lastRot, LevelRedactor_UI_Controller* c)
    : newRotation(newRot), lastRotation(lastRot), levelRedactor(c) {}
bool SetRotationCommand::CanExecute() const { return SelectionOf(levelRedactor) != nullptr; }
void SetRotationCommand::Execute() { SelectionOf(levelRedactor)->SetRotation(newRotation); }
void SetRotationCommand::UnExecute() { SelectionOf(levelRedactor)->SetRotation(lastRotation); }

SetColorCommand::SetColorCommand(Color newC, Color lastC, LevelRedactor_UI_Controller* c)
    : newColor(newC), lastColor(lastC), levelRedactor(c) {}
bool SetColorCommand::CanExecute() const { return SelectionOf(levelRedactor) != nullptr; }
// The qualified call bypasses virtual dispatch: an override of SetColor in the selected object's
// own class is not run, neither here nor on undo.
void SetColorCommand::Execute() { SelectionOf(levelRedactor)->WorldObject::SetColor(newColor); }
void SetColorCommand::UnExecute() { SelectionOf(levelRedactor)->WorldObject::SetColor(lastColor); }

SetScaleCommand::SetScaleCommand(Vec2 newS, Vec2 lastS, LevelRedactor_UI_Controller* c)
    : newScale(newS), lastScale(lastS), levelRedactor(c) {}
bool SetScaleCommand::CanExecute() const { return SelectionOf(levelRedactor) != nullptr; }
// Only the x and y factors are stored and handed over; the entry carries no position.
void SetScaleCommand::Execute() { SelectionOf(levelRedactor)->SetScale(newScale.x, newScale.y); }
void SetScaleCommand::UnExecute() { SelectionOf(levelRedactor)->SetScale(lastScale.x, lastScale.y); }

// ---- borders ------------------------------------------------------------------------------------

namespace {
// Finds the block through the scene object's components instead of casting the pointer. Null in
// gives null out, so callers need one test for both no object and not a block.
Block* BlockOf(WorldObject* o) { return o ? o->Object().GetComponent<Block>() : nullptr; }
}  // namespace

// All four sides are written, not just the changed one. Switching top on for a block with only
// left set goes from (false, true, false, false) to (true, true, false, false), in the order top,
// left, right, bottom.
void SetBorder::BlockBorderCommandData::Execute(WorldObject* o) {
    if (Block* b = BlockOf(o)) b->SetupBorder(newTop, newLeft, newRight, newBottom);
}
void SetBorder::BlockBorderCommandData::UnExecute(WorldObject* o) {
    if (Block* b = BlockOf(o)) b->SetupBorder(top, left, right, bottom);
}
bool SetBorder::BlockBorderCommandData::Fits(WorldObject* o) const { return BlockOf(o) != nullptr; }

SetBorder::SetBorder(WorldObject* worldObject, bool newTop, bool newLeft, bool newRight, bool newBottom,
                     LevelRedactor_UI_Controller* c)
    : levelRedactor(c) {
    // The typeid test compares the dynamic type exactly, so a class derived from Block gets no
    // data either. It also makes the static_cast below valid.
    if (worldObject && typeid(*worldObject) == typeid(Block)) {
        auto* block = static_cast<Block*>(worldObject);
        auto data = std::make_unique<BlockBorderCommandData>();
        // The old sides are read from the block here, so the command must be constructed before
        // the new border is applied; otherwise undo would restore the new sides.
        data->top = block->Top();
        data->left = block->Left();
        data->right = block->Right();
        data->bottom = block->Bottom();
        data->newTop = newTop;
        data->newLeft = newLeft;
        data->newRight = newRight;
        data->newBottom = newBottom;
        commandData = std::move(data);
    }
}

bool SetBorder::CanExecute() const {
    // Without data the entry does nothing but still moves between the lists.
    if (!commandData) return levelRedactor.get() != nullptr;
    // The selection may differ from the object the command was made for. If it has no Block
    // component the command refuses to run.
    WorldObject* selected = SelectionOf(levelRedactor);
    return selected && commandData->Fits(selected);
}

void SetBorder::Execute() {
    if (commandData) commandData->Execute(SelectionOf(levelRedactor));
}

void SetBorder::UnExecute() {
    if (commandData) commandData->UnExecute(SelectionOf(levelRedactor));
}

// ---- creation -----------------------------------------------------------------------------------

void CreateObjectCommand::EditableObjectCommandData::ApplyData(WorldObject* worldObject) {
    // Null and objects of other kinds both fail the cast and are left untouched.
    auto* editable = dynamic_cast<EditableObject*>(worldObject);
    if (!editable) return;
    if (SpriteDisplay* sprite = editable->Sprite()) sprite->color = color;
    editable->animationData = animationData;
    Transform& tr = editable->Place();
    // The snapshot keeps x and y only, so the re-made object stands at z 0 and is turned about z
    // alone.
    tr.SetPosition(Vec3{position.x, position.y, 0});
    tr.SetLocalScale(scale);
    tr.SetEulerAngles(Vec3{0, 0, rotationZ});
    Transform* under = parent.get();
    tr.SetParent(under, true);
    // Counted after SetParent, so the object counts itself: joining a parent that had four
    // children gives WorldObject_5. If the parent is gone the suffix is 0.
    editable->Object().name = "WorldObject_" + std::to_string(under ? under->childCount() : 0);
}

// The shared values go in first, then the sides, which are stored one by one before the border is
// rebuilt from the same four.
void CreateObjectCommand::BlockCommandData::ApplyData(WorldObject* worldObject) {
    EditableObjectCommandData::ApplyData(worldObject);
    Block* block = BlockOf(worldObject);
    if (!block) return;
    block->SetTop(top);
    block->SetLeft(left);
    block->SetRight(right);
    block->SetBottom(bottom);
    block->RebuildBorder(top, left, right, bottom);
}

// Copies the object's state as it is now; later edits are not in the snapshot and come back
// through their own entries. With a null object or another exact type, commandData stays empty and
// Execute applies nothing on top of the template.
CreateObjectCommand::CreateObjectCommand(WorldObject* object, TemplateRef tmpl, LevelRedactor_UI_Controller* c)
    : objectTemplate(std::move(tmpl)), worldObject(object), levelRedactor(c) {
    if (!object) return;
    std::unique_ptr<EditableObjectCommandData> data;
    if (typeid(*object) == typeid(Block)) {
        auto* block = static_cast<Block*>(object);
        auto blockData = std::make_unique<BlockCommandData>();
        blockData->top = block->Top();
        blockData->left = block->Left();
        blockData->right = block->Right();
        blockData->bottom = block->Bottom();
        data = std::move(blockData);
    } else if (typeid(*object) == typeid(EditableObject)) {
        data = std::make_unique<EditableObjectCommandData>();
    } else {
        return;  // other kinds are re-made from their template alone
    }
    auto* editable = static_cast<EditableObject*>(object);
    data->animationData = editable->animationData;
    // White stands in when there is no sprite; ApplyData likewise writes a colour only if the new
    // object has one.
    data->color = editable->Sprite() ? editable->Sprite()->color : Color{1, 1, 1, 1};
    const Transform& tr = editable->Place();
    const Vec3 p = tr.position();
    data->position = Vec2{p.x, p.y};
    data->scale = tr.localScale();
    data->rotationZ = tr.eulerAngles().z;
    data->parent = tr.parent();
    commandData = std::move(data);
}

bool CreateObjectCommand::CanExecute() const { return levelRedactor.get() && objectTemplate.get(); }
// Undo needs the live object but not the template, the reverse of CanExecute, hence a separate
// test.
bool CreateObjectCommand::CanUnExecute() const { return levelRedactor.get() && worldObject.get(); }

void CreateObjectCommand::Execute() {
    LevelRedactor_UI_Controller* controller = levelRedactor.get();
    SceneObject* made = controller->CreateSceneObject(objectTemplate);
    if (!made) return;
    // Points the command at the new object, so the next UnExecute destroys this one and not its
    // predecessor. Without a WorldObject component this is null, which ApplyData tolerates and
    // CanUnExecute then refuses.
    worldObject = made->GetComponent<WorldObject>();
    if (commandData) commandData->ApplyData(worldObject.get());
    // Must come before SelectObject: GetWorldObject still returns the previous selection here, and
    // after the switch old and new would be the same object.
    UndoRegistrator::RegisterSelectObject(worldObject.get(), controller->GetWorldObject(), controller);
    controller->SelectObject(worldObject.get());
}

void CreateObjectCommand::UnExecute() { levelRedactor->DestroyWorldObject(worldObject.get()); }

}  // namespace cadence
