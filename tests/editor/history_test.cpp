// The command history: trimming, undo and redo through the selection, the creation snapshot and
// the worked example of placing two objects and moving one.
#include <typeinfo>

#include "editor/commands.h"
#include "editor/object_selector.h"
#include "platform/render/sprite_display.h"
#include "tests/editor/editor_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::EditorTest;

class HistoryTest : public EditorTest {
  protected:
    // The property window and its controls are left unset, so the edits made in these tests also
    // show that the controller works without them.
    HistoryTest() {
        SceneObject* level = engine().CreateObject("Level");
        SceneObject* editor = engine().CreateObject("Editor");
        controller = editor->AddComponent<LevelRedactor_UI_Controller>();
        controller->parent = &level->transform();
        h.Frame();  // Start: the palette loads
        controller->SelectObject(0);  // the first block of the palette
    }
    WorldObject* Place(Vec2 at) { return controller->CreateObjectAt(at); }
    // Lists names from front to back, which is oldest first; undo and redo both take from the
    // back.
    std::vector<std::string> Names(const UndoRegistrator::List& list) {
        std::vector<std::string> out;
        for (auto& c : list) out.push_back(c->Name());
        return out;
    }
    LevelRedactor_UI_Controller* controller = nullptr;
};

TEST_F(HistoryTest, The61stRegistrationTrimsTheListToTheNewest50) {
    Place({0, 0});  // something selected, so the rotations can be undone
    // Drops the entries made by the placement, so that the count below starts from zero.
    UndoRegistrator::UndoList().clear();
    // Registering only records a change and turns nothing. The list may grow to 60; the 61st entry
    // cuts it to 50, which drops angles 1 to 11 and leaves 12 to 61.
    for (int i = 1; i <= 61; ++i) UndoRegistrator::RegisterSetRotation(controller, static_cast<float>(i), 0);
    const auto& undo = UndoRegistrator::UndoList();
    ASSERT_EQ(undo.size(), 50u);
    EXPECT_FLOAT_EQ(static_cast<SetRotationCommand&>(*undo.front()).newRotation, 12);
    EXPECT_FLOAT_EQ(static_cast<SetRotationCommand&>(*undo.back()).newRotation, 61);
    // Ten more undos than there are entries; the surplus calls find an empty list and must do
    // nothing.
    for (int i = 0; i < 60; ++i) UndoRegistrator::Undo();
    EXPECT_TRUE(UndoRegistrator::UndoList().empty());
    EXPECT_EQ(UndoRegistrator::RedoList().size(), 50u);
    EXPECT_FLOAT_EQ(static_cast<SetRotationCommand&>(*UndoRegistrator::RedoList().front()).newRotation, 61)
        << "the first one undone lies lowest";
}

TEST_F(HistoryTest, UndoAndRedoOnEmptyListsDoNothingAndLogNothing) {
    Log::Clear();
    UndoRegistrator::Undo();
    UndoRegistrator::Redo();
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(HistoryTest, AnUndoneChangeRedoneAfterANewChangeActsOnTheCurrentSelection) {
    WorldObject* a = Place({0, 0});
    controller->MoveObjectX(1);  // a: 0 -> 0.5
    UndoRegistrator::Undo();     // a back to 0
    // A new change does not clear the redo list, so the undone move is still waiting there after
    // this placement.
    WorldObject* b = Place({4, 0});
    ASSERT_EQ(controller->GetWorldObject(), b);
    UndoRegistrator::Redo();  // the move again: (0.5, 0) for whatever is selected now
    // The command holds an absolute position and no target of its own, so b goes from 4 to 0.5 and
    // not to 4.5.
    EXPECT_NEAR(b->Place().position().x, 0.5f, 1e-5);
    EXPECT_NEAR(a->Place().position().x, 0.0f, 1e-5);
}

TEST_F(HistoryTest, UndoingASelectionFromNothingKeepsTheSelection) {
    WorldObject* a = Place({0, 0});  // registers Create, then Select (a, none)
    UndoRegistrator::Undo();         // the selection command
    // The command has no earlier object to return to, and it leaves the selection as it is instead
    // of clearing it.
    EXPECT_EQ(controller->GetWorldObject(), a);
}

TEST_F(HistoryTest, ARedoneSelectionLeavesBothLists) {
    WorldObject* a = Place({0, 0});
    WorldObject* b = Place({2, 0});
    UndoRegistrator::Undo();  // select b undone: back to a
    EXPECT_EQ(controller->GetWorldObject(), a);
    // Three entries at this point: both creations and the selection of a.
    const size_t undoBefore = UndoRegistrator::UndoList().size();
    UndoRegistrator::Redo();
    EXPECT_EQ(controller->GetWorldObject(), b);
    EXPECT_TRUE(UndoRegistrator::RedoList().empty());
    // Other commands move to the undo list when redone, but a redone selection is dropped, so it
    // cannot be undone a second time.
    EXPECT_EQ(UndoRegistrator::UndoList().size(), undoBefore);
}

TEST_F(HistoryTest, RedoingACreationRemakesTheObjectFromItsSnapshot) {
    Block* block = static_cast<Block*>(Place({1.5f, 2}));
    // typeid compares the exact dynamic type, so a class derived from Block would fail here. It
    // confirms the cast above before the block is used.
    ASSERT_EQ(typeid(*block), typeid(Block));
    // The snapshot is taken at placement; change the state the command recorded by hand first.
    auto& create = static_cast<CreateObjectCommand&>(*UndoRegistrator::UndoList().front());
    auto* snapshot = dynamic_cast<CreateObjectCommand::BlockCommandData*>(create.commandData.get());
    ASSERT_NE(snapshot, nullptr);
    // These values differ from a newly placed block, so finding them on the remade object proves
    // that they came from the snapshot and not from the template.
    snapshot->scale = Vec3{2, 1, 1};
    snapshot->rotationZ = 90;
    snapshot->color = Color{1, 0.5f, 0, 1};
    snapshot->top = snapshot->left = true;
    UndoRegistrator::Undo();  // select
    UndoRegistrator::Undo();  // create: destroyed
    // Lets the destruction finish, so the redo must build a new object and cannot reuse the old
    // one.
    h.Frame();
    EXPECT_EQ(controller->GetWorldObject(), nullptr);
    UndoRegistrator::Redo();  // create again
    WorldObject* again = controller->GetWorldObject();
    ASSERT_NE(again, nullptr);
    auto* remade = again->Object().GetComponent<Block>();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(again->Place().position(), (Vec3{1.5f, 2, 0}));
    EXPECT_EQ(again->Place().localScale(), (Vec3{2, 1, 1}));
    EXPECT_NEAR(again->Place().eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(again->Sprite()->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(again->Place().parent(), controller->parent.get());
    // The parent is empty after the undo. Here the count is taken after the object joins, giving
    // 1, whereas the first placement took it before and got 0.
    EXPECT_EQ(again->Object().name, "WorldObject_1") << "named after the child count once it has joined";
    EXPECT_TRUE(remade->Top());
    EXPECT_TRUE(remade->Left());
    ASSERT_NE(remade->border.get(), nullptr);
    // The order is the reverse of a normal placement: the redone creation selects its object,
    // which registers a selection, and only then goes back on the undo list itself.
    EXPECT_EQ(Names(UndoRegistrator::UndoList()), (std::vector<std::string>{"Select Object", "Create Object"}));
}

TEST_F(HistoryTest, ABorderCommandForAnObjectThatIsNotExactlyABlockDoesNothing) {
    SceneObject* spike = Content::Instantiate("editor/pieces/spike");
    auto* world = spike->GetComponent<WorldObject>();
    controller->SelectObject(world);
    UndoRegistrator::RegisterSetBorder(world, true, true, true, true, controller);
    auto& command = static_cast<SetBorder&>(*UndoRegistrator::UndoList().back());
    // A border snapshot is made for blocks alone. With no data the command has nothing to apply,
    // so undo and redo must both cope with null.
    EXPECT_EQ(command.commandData, nullptr);
    UndoRegistrator::Undo();
    UndoRegistrator::Redo();
    // One entry also shows that selecting the spike directly through the controller registered
    // nothing.
    EXPECT_EQ(UndoRegistrator::UndoList().size(), 1u) << "it still moves between the lists";
}

TEST_F(HistoryTest, UndoingAColourEditRestoresTheColourAtItsStart) {
    WorldObject* a = Place({0, 0});
    const Color before = a->Sprite()->color;
    // The new colour comes first and the old one second. Registering does not paint, so the next
    // line applies the colour by hand.
    UndoRegistrator::RegisterSetColor(controller, Color{0, 0, 1, 1}, before);
    a->WorldObject::SetColor(Color{0, 0, 1, 1});
    UndoRegistrator::Undo();
    EXPECT_EQ(a->Sprite()->color, before);
}

TEST_F(HistoryTest, EntriesLeftByAnEarlierEditorVisitAreDroppedWithoutEffect) {
    Place({0, 0});
    controller->MoveObjectX(1);
    // The history is static and outlives the controller, so its entries now refer to an editor
    // that is gone.
    engine().Destroy(&controller->gameObject());
    h.Frame();
    Log::Clear();
    UndoRegistrator::Undo();
    // The name is logged before the entry turns out to have no effect, so the log alone does not
    // prove that something was undone.
    EXPECT_TRUE(Log::Contains("Undo: Set Position"));
    EXPECT_TRUE(UndoRegistrator::RedoList().empty()) << "not moved to the other list";
}

TEST_F(HistoryTest, TheWorkedExampleStepByStep) {
    WorldObject* a = Place({0, 0});
    WorldObject* b = Place({2, 0});
    controller->MoveObjectX(1);
    EXPECT_EQ(Names(UndoRegistrator::UndoList()),
              (std::vector<std::string>{"Create Object", "Select Object", "Create Object", "Select Object",
                                        "Set Position"}));
    // These references read null once their object is destroyed. The raw pointers would dangle, so
    // they are not used to ask whether an object still exists.
    Ref<WorldObject> refA = a, refB = b;

    UndoRegistrator::Undo();  // B moves back
    EXPECT_NEAR(b->Place().position().x, 2, 1e-5);
    UndoRegistrator::Undo();  // the selection returns to A
    // The selection leaves B before B's creation is undone, so destroying B does not disturb the
    // selection of A.
    EXPECT_EQ(controller->GetWorldObject(), a);
    UndoRegistrator::Undo();  // B is destroyed
    h.Frame();
    EXPECT_EQ(refB.get(), nullptr);
    UndoRegistrator::Undo();  // selection stays A (there was none before)
    EXPECT_EQ(controller->GetWorldObject(), a);
    UndoRegistrator::Undo();  // A is destroyed: nothing selected
    h.Frame();
    EXPECT_EQ(refA.get(), nullptr);
    EXPECT_EQ(controller->GetWorldObject(), nullptr);
    // Each undone command is added at the back, so this is the undo order and the creation of A,
    // undone last, is redone first.
    EXPECT_EQ(Names(UndoRegistrator::RedoList()),
              (std::vector<std::string>{"Set Position", "Select Object", "Create Object", "Select Object",
                                        "Create Object"}));

    UndoRegistrator::Redo();  // A again, selected
    WorldObject* newA = controller->GetWorldObject();
    // A new object made from the snapshot; the pointer a stays invalid.
    ASSERT_NE(newA, nullptr);
    EXPECT_EQ(newA->Place().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(Names(UndoRegistrator::UndoList()), (std::vector<std::string>{"Select Object", "Create Object"}));
    auto& select = static_cast<SelectObjectCommand&>(*UndoRegistrator::UndoList().front());
    // This selection was registered during the redo, so it refers to the new object. Nothing was
    // selected at that moment, hence no earlier selection.
    EXPECT_EQ(select.newSelected.get(), newA);
    EXPECT_EQ(select.lastSelected.get(), nullptr);
}

}  // namespace
}  // namespace cadence
