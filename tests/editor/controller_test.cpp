// The editor's controller and property window: palette paging, grid snapping, names and
// registrations of a placement, and every number text of the property window.
#include "editor/commands.h"
#include "editor/object_selector.h"
#include "platform/render/sprite_display.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"
#include "tests/editor/editor_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::EditorTest;

// A controller with a property window made of plain controls (no canvas needed).
class ControllerTest : public EditorTest {
  protected:
    // The controls must be wired before the frame runs, because the controller's start-up happens
    // in that frame and loads the palette. Only then can SelectObject(0) choose the first palette
    // entry. The literal 0 is an int, so it takes the palette-index overload and not the one for a
    // placed object.
    ControllerTest() {
        SceneObject* level = engine().CreateObject("Level");
        window = engine().CreateObject("Window");
        SceneObject* editor = engine().CreateObject("Editor");
        c = editor->AddComponent<LevelRedactor_UI_Controller>();
        c->parent = &level->transform();
        c->blockObjectWindow = window;
        // The controls are children of the window, so they are shown and hidden with it. The
        // controller gets them by pointer below; the names serve only to tell the objects apart.
        auto field = [&](const char* name) { return engine().CreateObject(name, &window->transform())->AddComponent<TextField>(); };
        auto label = [&](const char* name) { return engine().CreateObject(name, &window->transform())->AddComponent<TextLabel>(); };
        // With whole numbers from 0 to 255 a slider value is the colour channel itself, so a float
        // channel has to be scaled and rounded before it is shown.
        auto slider = [&](const char* name) {
            auto* s = engine().CreateObject(name, &window->transform())->AddComponent<Slider>();
            s->maxValue = 255;
            s->wholeNumbers = true;
            return s;
        };
        // Toggles start off, so a test that turns one side on can expect the other three to read
        // false.
        auto toggle = [&](const char* name) {
            auto* t = engine().CreateObject(name, &window->transform())->AddComponent<Toggle>();
            t->isOn = false;
            return t;
        };
        c->xPos = field("x");
        c->yPos = field("y");
        c->zRot = field("z");
        c->xScale = field("sx");
        c->yScale = field("sy");
        c->rText = label("r");
        c->gText = label("g");
        c->bText = label("b");
        c->aText = label("a");
        c->rSlider = slider("rs");
        c->gSlider = slider("gs");
        c->bSlider = slider("bs");
        c->aSlider = slider("as");
        c->blockBorderTop = toggle("top");
        c->blockBorderLeft = toggle("left");
        c->blockBorderRight = toggle("right");
        c->blockBorderBottom = toggle("bottom");
        h.Frame();
        c->SelectObject(0);
    }
    // Goes straight to world coordinates, without pointer or camera. The position is still snapped
    // to the grid, and the result is null when no palette entry is chosen.
    WorldObject* PlaceAt(Vec2 world) { return c->CreateObjectAt(world); }
    // Sets the text without raising the field's change event. A test then calls the controller's
    // handler itself and so decides which stage of the edit it exercises.
    void Type(TextField* f, const std::string& text) { f->SetTextWithoutNotify(text); }
    LevelRedactor_UI_Controller* c = nullptr;
    SceneObject* window = nullptr;
};

// One palette size with the pages expected from it. Each pair holds the first and last index
// shown, both inclusive.
struct PageCase {
    int records;
    std::vector<std::pair<int, int>> rightwards;  // pages after each PageRight from the first
    std::vector<std::pair<int, int>> leftwards;   // pages after each PageLeft from the first
};

// EditorTest is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Paging : public EditorTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Paging, PagesForwardAndBackWithWrapping) {
    const PageCase pc = GetParam();
    SceneObject* editor = engine().CreateObject("Editor");
    auto* c = editor->AddComponent<LevelRedactor_UI_Controller>();
    c->currentTab = Tab::Blocks;
    // No frame is run in this test, so the palette is loaded by hand.
    c->LoadMarkedObjects();
    // Trim the shipped palette to the case's size.
    auto& all = const_cast<std::vector<std::shared_ptr<MarkedObject>>&>(c->allMarkedObjects());
    while (static_cast<int>(all.size()) < pc.records) all.push_back(all.front());
    // Together with the padding loop this gives the exact size from either side: a shorter palette
    // is filled with shared pointers to its first record, a longer one is cut. Paging looks only
    // at indices, so repeated records do no harm.
    all.resize(static_cast<size_t>(pc.records));
    c->ShowTab(0);
    // Reset the page indices for the new size, as loading does.
    c->PageLeft();
    while (c->startIndex() != 0) c->PageLeft();
    const int n = pc.records;
    // The end index is inclusive and stops at the last record: 29 for 70 records, 11 for 12.
    ASSERT_EQ(c->endIndex(), std::min(29, n - 1));
    for (auto [s, e] : pc.rightwards) {
        c->PageRight();
        EXPECT_EQ(c->startIndex(), s);
        EXPECT_EQ(c->endIndex(), e);
    }
    while (c->startIndex() != 0) c->PageRight();
    // Paging left has to begin at index 0, so that the first step tests the wrap to the end of the
    // palette.
    for (auto [s, e] : pc.leftwards) {
        c->PageLeft();
        EXPECT_EQ(c->startIndex(), s);
        EXPECT_EQ(c->endIndex(), e);
    }
}

// With 70 records, paging right goes 0-29, 30-59, 60-69 and wraps to 0-29. Paging left from 0
// jumps to the last full thirty, 40-69, then 10-39; the next step would start at -20 and is held
// at 0. The two directions therefore stop at different pages. Twelve records fit on one page, so
// both directions stay at 0-11.
INSTANTIATE_TEST_SUITE_P(Palettes, Paging,
                         ::testing::Values(PageCase{70, {{30, 59}, {60, 69}, {0, 29}}, {{40, 69}, {10, 39}, {0, 29}}},
                                           PageCase{12, {{0, 11}, {0, 11}}, {{0, 11}, {0, 11}}}));

TEST_F(EditorTest, TheShippedPaletteHasMoreThanOnePageOfBlocksAndEveryPieceKind) {
    SceneObject* editor = engine().CreateObject("Editor");
    auto* c = editor->AddComponent<LevelRedactor_UI_Controller>();
    c->LoadMarkedObjects();
    EXPECT_GE(c->allMarkedObjects().size(), 40u);
    // An inclusive end of 29 means that the first page is full with 30 entries.
    EXPECT_EQ(c->endIndex(), 29);
    // Records are ordered by id; equal ids next to each other are accepted.
    for (size_t i = 1; i < c->allMarkedObjects().size(); ++i)
        EXPECT_LE(c->allMarkedObjects()[i - 1]->id, c->allMarkedObjects()[i]->id);
    // Switching the tab replaces the loaded list, so from here on it must hold records of the
    // Spikes tab alone.
    c->SwitchTab(static_cast<int>(Tab::Spikes));
    std::vector<std::string> pieces;
    for (auto& m : c->allMarkedObjects()) {
        EXPECT_EQ(m->tab, Tab::Spikes);
        pieces.push_back(m->gameObject.path());
    }
    // Only the presence of each kind is required. Further pieces may be added to the tab without
    // breaking the test.
    for (const char* kind : {"spike", "jump-pad", "jump-orb", "gravity-orb", "portal-run", "portal-fly", "portal-spider",
                             "portal-rotator"})
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), std::string("editor/pieces/") + kind), pieces.end()) << kind;
}

struct SnapCase {
    Vec2 in, out;
};
// ToGridPos is static and needs no engine, so this suite does without the editor fixture.
class Snapping : public ::testing::TestWithParam<SnapCase> {};
TEST_P(Snapping, HalfUnitGridWithHalfwayToEven) {
    const auto [in, out] = GetParam();
    // An exact comparison is sound here because multiples of 0.5 have an exact float form.
    EXPECT_EQ(LevelRedactor_UI_Controller::ToGridPos(in, 0.5f, 0.5f), out);
}
// Each coordinate is divided by 0.5, rounded and multiplied back. 1.26 gives 2.52, then 3, then
// 1.5; -0.74 gives -1.48, then -1, then -0.5. The ties go to the even step: 0.25 gives 0.5 and
// falls to 0, while 0.75 gives 1.5 and rises to 2, which is 1. -0.25 also ends at zero, and a
// negative zero compares equal to 0.
INSTANTIATE_TEST_SUITE_P(Points, Snapping,
                         ::testing::Values(SnapCase{{1.26f, -0.74f}, {1.5f, -0.5f}}, SnapCase{{0.25f, 0.75f}, {0, 1}},
                                           SnapCase{{0.74f, 0.76f}, {0.5f, 1}}, SnapCase{{-0.25f, 0}, {0, 0}}));

TEST_F(ControllerTest, APlacementIsNamedByTheChildCountAndRegistersCreateThenSelect) {
    WorldObject* first = PlaceAt({1.26f, -0.74f});
    ASSERT_NE(first, nullptr);
    // The number is the parent's child count before the new object joins, so the first placement
    // gets 0.
    EXPECT_EQ(first->Object().name, "WorldObject_0");
    EXPECT_EQ(first->Place().position(), (Vec3{1.5f, -0.5f, 0}));
    ASSERT_NE(first->Object().GetComponent<ObjectSelector>(), nullptr);
    const auto& undo = UndoRegistrator::UndoList();
    // Exactly two entries also shows that choosing the palette entry in the fixture registered
    // nothing. The check has to be fatal, because the lines below index the list.
    ASSERT_EQ(undo.size(), 2u);
    EXPECT_EQ(undo[0]->Name(), "Create Object");
    EXPECT_EQ(undo[1]->Name(), "Select Object");
    // Nothing was selected before the first placement, so its selection command has no earlier
    // object to go back to.
    EXPECT_EQ(static_cast<SelectObjectCommand&>(*undo[1]).lastSelected.get(), nullptr);
    EXPECT_TRUE(window->activeSelf()) << "a block placed on the Blocks tab opens the window";
    WorldObject* second = PlaceAt({0, 0});
    EXPECT_EQ(second->Object().name, "WorldObject_1");
    // The second selection remembers the first object; undoing it relies on this reference.
    EXPECT_EQ(static_cast<SelectObjectCommand&>(*UndoRegistrator::UndoList().back()).lastSelected.get(), first);
}

TEST_F(ControllerTest, NothingIsPlacedBeforeAPaletteObjectIsChosen) {
    // The fixture has already chosen palette entry 0, so placing must be stopped first to reach
    // the state under test.
    c->StopPlacing();
    EXPECT_EQ(PlaceAt({0, 0}), nullptr);
    EXPECT_EQ(c->parent->childCount(), 0);
}

TEST_F(ControllerTest, SelectingOnTheSpikesTabOpensNoWindow) {
    WorldObject* a = PlaceAt({0, 0});
    // Placing opened the window, so it is closed first; otherwise the last check could not tell
    // whether SelectObject left it alone.
    c->DeselectObject();
    EXPECT_FALSE(window->activeSelf());
    c->ShowTab(static_cast<int>(Tab::Spikes));
    // This overload takes a placed object. The object is a block, so it is the current tab, not
    // the kind of object, that keeps the window closed.
    c->SelectObject(a);
    EXPECT_EQ(c->GetWorldObject(), a);
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(ControllerTest, UndoingTheCreationOfTheSelectionEmptiesItAndHidesTheWindow) {
    PlaceAt({0, 0});
    UndoRegistrator::Undo();  // select
    UndoRegistrator::Undo();  // create
    // No frame has run since the undo, so the selection must be emptied at once and not when the
    // destroyed object is finally removed.
    EXPECT_EQ(c->GetWorldObject(), nullptr);
    EXPECT_FALSE(window->activeSelf());
}

// Typed texts with the position they lead to. Only the x field's rewritten text is checked.
struct TypedPosition {
    const char* x;
    const char* y;
    const char* xAfter;  // the field's text after the edit
    Vec2 position;
};
class TypedPositions : public ControllerTest, public ::testing::WithParamInterface<TypedPosition> {};
TEST_P(TypedPositions, TextsAreNormalisedAndReadWithADecimalComma) {
    const TypedPosition t = GetParam();
    // Starting at (3, 3) separates a field read as 0 from one that was ignored.
    WorldObject* a = PlaceAt({3, 3});
    Type(c->xPos.get(), t.x);
    Type(c->yPos.get(), t.y);
    c->EndSetPosition();
    EXPECT_EQ(c->xPos->text, t.xAfter);
    EXPECT_EQ(a->Place().position(), (Vec3{t.position.x, t.position.y, 0}));
    EXPECT_EQ(UndoRegistrator::UndoList().back()->Name(), "Set Position");
}
// The fixture sets the Russian culture, so a typed point is accepted but written back as a comma.
// An empty text counts as 0, and the spaces around 4 are dropped.
INSTANTIATE_TEST_SUITE_P(Texts, TypedPositions,
                         ::testing::Values(TypedPosition{"1.5", "0", "1,5", {1.5f, 0}},
                                           TypedPosition{"2", "-2,25", "2", {2, -2.25f}},
                                           TypedPosition{"", " 4 ", "0", {0, 4}}));

TEST_F(ControllerTest, ATextThatIsNotANumberChangesAndRegistersNothing) {
    WorldObject* a = PlaceAt({3, 3});
    const size_t before = UndoRegistrator::UndoList().size();
    Type(c->xPos.get(), "abc");
    // The y text is valid on purpose: y must stay 3 as well, because one unreadable field rejects
    // the whole edit.
    Type(c->yPos.get(), "1");
    c->EndSetPosition();
    EXPECT_EQ(a->Place().position(), (Vec3{3, 3, 0}));
    EXPECT_EQ(UndoRegistrator::UndoList().size(), before);
}

TEST_F(ControllerTest, StepMovesShowOneDecimalRoundedHalfToEven) {
    WorldObject* a = PlaceAt({0, 0});
    a->SetPosition(0.25f, 0);
    // The argument counts grid steps of 0.5, so this moves x from 0.25 to 0.75.
    c->MoveObjectX(1);
    EXPECT_NEAR(a->Place().position().x, 0.75f, 1e-6);
    // 0.75 is 7.5 tenths and goes to the even 8. Below, 0.25 is 2.5 tenths and goes down to 2.
    // Both values are exact in binary, so these are true ties.
    EXPECT_EQ(c->xPos->text, "0,8");
    a->SetPosition(-0.25f, 0);
    c->MoveObjectX(1);
    EXPECT_EQ(c->xPos->text, "0,2");
    c->MoveObjectY(-1);
    EXPECT_EQ(c->yPos->text, "-0,5");
}

struct TypedAngle {
    const char* text;
    float angle;
};
class TypedAngles : public ControllerTest, public ::testing::WithParamInterface<TypedAngle> {};
TEST_P(TypedAngles, AnglesAreReadInTheInvariantFormat) {
    WorldObject* a = PlaceAt({0, 0});
    Type(c->zRot.get(), GetParam().text);
    c->EndSetRotation();
    EXPECT_NEAR(a->Place().eulerAngles().z, GetParam().angle, 1e-3);
}
// In the invariant format the comma separates groups of digits and is skipped, so "12,5" reads as
// 125. This differs from the position fields, where a comma is the decimal sign.
INSTANTIATE_TEST_SUITE_P(Texts, TypedAngles,
                         ::testing::Values(TypedAngle{"12,5", 125}, TypedAngle{"12.5", 12.5f}, TypedAngle{"", 0}));

TEST_F(ControllerTest, AnEmptyAngleIsWrittenBackAsZeroOnlyAtTheEndOfTheEdit) {
    PlaceAt({0, 0});
    Type(c->zRot.get(), "");
    // SetRotation is the handler for an edit still going on. Writing a 0 into the emptied field at
    // that point would get in the way of the next digit typed.
    c->SetRotation();
    EXPECT_EQ(c->zRot->text, "");
    c->EndSetRotation();
    EXPECT_EQ(c->zRot->text, "0");
}

TEST_F(ControllerTest, ATurnByMinus90FromZeroShows270) {
    WorldObject* a = PlaceAt({0, 0});
    c->RotateRedactObject(-90);
    EXPECT_EQ(c->zRot->text, "270");
    auto& turn = static_cast<SetRotationCommand&>(*UndoRegistrator::UndoList().back());
    // The command stores the angle already wrapped into the range from 0 to 360: 0 - 90 = -90
    // becomes 270, the same number the field shows.
    EXPECT_NEAR(turn.newRotation, 270, 1e-3);
    EXPECT_NEAR(turn.lastRotation, 0, 1e-3);
    UndoRegistrator::Undo();
    EXPECT_NEAR(a->Place().eulerAngles().z, 0, 1e-3);
}

TEST_F(ControllerTest, OpeningTheWindowShowsTheColourAsWholeChannels) {
    WorldObject* a = PlaceAt({0, 0});
    a->WorldObject::SetColor(Color{1, 0.5f, 0, 1});
    // The object is already selected from its placement. Selecting it again must still bring its
    // new colour to the sliders and labels.
    c->SelectObject(a);
    EXPECT_EQ(c->rSlider->value, 255);
    EXPECT_EQ(c->gSlider->value, 128) << "127.5 goes to the even 128";
    EXPECT_EQ(c->bSlider->value, 0);
    EXPECT_EQ(c->aSlider->value, 255);
    EXPECT_EQ(c->rText->text, "R: 255");
    EXPECT_EQ(c->gText->text, "G: 128");
    EXPECT_EQ(c->bText->text, "B: 0");
    EXPECT_EQ(c->aText->text, "A: 255");
}

TEST_F(ControllerTest, AColourEditFromSliderDownToUpRegistersOneEntry) {
    WorldObject* a = PlaceAt({0, 0});
    const Color start = a->Sprite()->color;
    const size_t before = UndoRegistrator::UndoList().size();
    // Remembers the colour at the start of the drag, which becomes the old colour of the single
    // entry made by EndSetColor.
    c->StartSetColor();
    for (float v : {200.0f, 120.0f, 40.0f}) {
        // The slider is set silently and the handler called by hand, so each step of the drag runs
        // exactly once.
        c->rSlider->SetValueWithoutNotify(v);
        c->BlockSetRed();
    }
    EXPECT_EQ(c->rText->text, "R: 40");
    EXPECT_NEAR(a->Sprite()->color.r, 40 / 255.0f, 1e-6);
    EXPECT_EQ(UndoRegistrator::UndoList().size(), before) << "the live preview registers nothing";
    c->EndSetColor();
    ASSERT_EQ(UndoRegistrator::UndoList().size(), before + 1);
    auto& edit = static_cast<SetColorCommand&>(*UndoRegistrator::UndoList().back());
    EXPECT_EQ(edit.Name(), "Set Color");
    // The old colour is the one from before the drag, not the preview at 120 just before the last
    // step. One undo therefore takes back the whole drag.
    EXPECT_EQ(edit.lastColor, start);
    UndoRegistrator::Undo();
    EXPECT_EQ(a->Sprite()->color, start);
}

TEST_F(ControllerTest, TheTopBorderToggleRegistersAndDrawsOnePiece) {
    WorldObject* a = PlaceAt({0, 0});
    auto* block = a->Object().GetComponent<Block>();
    ASSERT_NE(block, nullptr);
    // Placing may have logged lines of its own, so the log is emptied before the one line of
    // interest.
    Log::Clear();
    c->blockBorderTop->SetIsOnWithoutNotify(true);
    c->SetBorder(static_cast<int>(Border::Top));
    EXPECT_TRUE(Log::Contains("SET BORDER"));
    auto& border = static_cast<SetBorder&>(*UndoRegistrator::UndoList().back());
    // The data is held through a base type, and the cast also proves that the block variant was
    // recorded.
    auto* data = dynamic_cast<SetBorder::BlockBorderCommandData*>(border.commandData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->newTop);
    EXPECT_FALSE(data->top || data->newLeft || data->newRight || data->newBottom);
    // The border piece exists only while a side is on: one top side gives a piece at angle 0, and
    // the undo below leaves none.
    ASSERT_NE(block->border.get(), nullptr);
    EXPECT_NEAR(block->border->transform().eulerAngles().z, 0, 1e-3);
    UndoRegistrator::Undo();
    EXPECT_FALSE(block->Top());
    EXPECT_EQ(block->border.get(), nullptr);
}

TEST_F(ControllerTest, AScaleEditIsUndoable) {
    WorldObject* a = PlaceAt({0, 0});
    // One field uses a comma and the other a point; both are accepted, and the point is rewritten
    // as a comma.
    Type(c->xScale.get(), "2,5");
    Type(c->yScale.get(), "1.5");
    c->EndSetScale();
    EXPECT_EQ(a->Place().localScale(), (Vec3{2.5f, 1.5f, 1}));
    EXPECT_EQ(c->yScale->text, "1,5");
    // Both axes share one command, so a single undo restores them together. The z scale stays 1
    // throughout.
    UndoRegistrator::Undo();
    EXPECT_EQ(a->Place().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(ControllerTest, PropertyEditsWithoutASelectionDoNothing) {
    c->DeselectObject();
    c->MoveObjectX(1);
    c->RotateRedactObject(90);
    c->EndSetColor();
    c->SetBorder(0);
    c->EndSetPosition();
    // Nothing was placed in this test, so the list was empty from the start and a single stray
    // entry would show.
    EXPECT_TRUE(UndoRegistrator::UndoList().empty());
}

}  // namespace
}  // namespace cadence
