// Blocks and their border pieces: which piece and turn each set of sides takes, and how every
// editing operation carries the piece along.
#include <cmath>

#include "tests/editor/editor_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::EditorTest;

// This is the angle in world space, so it includes the turn of whatever the object is attached to.
float Angle(const Transform& t) { return t.eulerAngles().z; }
// Angles a whole turn apart count as equal: 270 and -90 differ by 360, which leaves 0. The second
// test catches differences just short of a full turn, such as 359.995 against 0.
bool SameAngle(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d < 0.01f || d > 359.99f;
}

// The flags stand in the order top, left, right, bottom, the same order in which SetupBorder and
// BorderPieceFor take them.
struct BorderRow {
    bool t, l, r, b;
    const char* piece;  // template path, or nullptr for none
    float offset;
};

class BorderTable : public EditorTest, public ::testing::WithParamInterface<BorderRow> {};

TEST_P(BorderTable, ThePieceAndItsTurnFollowTheSides) {
    const BorderRow row = GetParam();
    // The block stands away from the origin, so a piece left at its default position would fail
    // the position checks.
    Block* block = MakeBlock({2, 1});
    block->SetupBorder(row.t, row.l, row.r, row.b);
    if (!row.piece) {
        EXPECT_EQ(block->border.get(), nullptr);
        return;
    }
    SceneObject* piece = block->border.get();
    ASSERT_NE(piece, nullptr);
    TemplateRef chosen;
    float offset = 0;
    // The piece in the scene does not tell which template it came from, so the choice is asked for
    // again with the same sides and compared by path.
    ASSERT_TRUE(block->BorderPieceFor(row.t, row.l, row.r, row.b, chosen, offset));
    EXPECT_EQ(chosen.path(), row.piece);
    EXPECT_FLOAT_EQ(offset, row.offset);
    EXPECT_TRUE(SameAngle(Angle(piece->transform()), row.offset));
    EXPECT_NEAR(piece->transform().position().x, 2, 1e-5);
    EXPECT_NEAR(piece->transform().position().y, 1, 1e-5);
}

// The rows cover all sixteen sets of four sides. Turns are counter-clockwise from each template's
// own position: border-one lies on top, so 90 brings it to the left. Border-three is open at the
// bottom, and 90 leaves it open on the right.
INSTANTIATE_TEST_SUITE_P(
    EverySetOfSides, BorderTable,
    ::testing::Values(BorderRow{true, false, false, false, "editor/border-one", 0},
                      BorderRow{false, true, false, false, "editor/border-one", 90},
                      BorderRow{false, false, true, false, "editor/border-one", -90},
                      BorderRow{false, false, false, true, "editor/border-one", 180},
                      BorderRow{true, true, false, false, "editor/border-two", 0},
                      BorderRow{true, false, true, false, "editor/border-two", -90},
                      BorderRow{false, true, false, true, "editor/border-two", 90},
                      BorderRow{false, false, true, true, "editor/border-two", 180},
                      BorderRow{true, false, false, true, "editor/border-parallel", 0},
                      BorderRow{false, true, true, false, "editor/border-parallel", 90},
                      BorderRow{true, true, true, false, "editor/border-three", 0},
                      BorderRow{true, true, false, true, "editor/border-three", 90},
                      BorderRow{true, false, true, true, "editor/border-three", -90},
                      BorderRow{false, true, true, true, "editor/border-three", 180},
                      BorderRow{true, true, true, true, "editor/border-four", 0},
                      BorderRow{false, false, false, false, nullptr, 0}));

// A change that leaves the sides as they were must not rebuild the piece. That holds for switching
// on a side that is on and for switching off one that is off.
TEST_F(EditorTest, EnablingASideThatIsAlreadyOnKeepsTheSamePiece) {
    Block* block = MakeBlock();
    block->EnableBorder(Border::Top, true);
    SceneObject* first = block->border.get();
    ASSERT_NE(first, nullptr);
    block->EnableBorder(Border::Top, true);
    block->EnableBorder(Border::Left, false);
    EXPECT_EQ(block->border.get(), first);
}

// Unlike EnableBorder, SetupBorder always rebuilds. The old piece lives until the end of the
// frame, so the two addresses cannot coincide by reuse of memory, and the Ref reads null once it
// is gone.
TEST_F(EditorTest, SetupBorderWithTheSameSidesStillMakesANewPiece) {
    Block* block = MakeBlock();
    block->SetupBorder(true, false, false, true);
    Ref<SceneObject> first = block->border.get();
    block->SetupBorder(true, false, false, true);
    EXPECT_NE(block->border.get(), first.get());
    h.Frame();
    EXPECT_EQ(first.get(), nullptr) << "the old piece is destroyed at the end of the frame";
}

TEST_F(EditorTest, TurningOffTheLastSideLeavesNoPiece) {
    Block* block = MakeBlock();
    block->EnableBorder(Border::Bottom, true);
    block->EnableBorder(Border::Bottom, false);
    EXPECT_EQ(block->border.get(), nullptr);
}

// The piece keeps its own offset on top of the block's turn: 90 + 45 = 135. Setting the block back
// to 0 therefore returns the piece to 90 and not to 0.
TEST_F(EditorTest, ALeftBorderTurnsWithItsBlock) {
    Block* block = MakeBlock();
    block->EnableBorder(Border::Left, true);
    EXPECT_TRUE(SameAngle(Angle(block->border->transform()), 90));
    block->Rotate(45);
    EXPECT_TRUE(SameAngle(Angle(block->border->transform()), 135));
    block->SetRotation(0);
    EXPECT_TRUE(SameAngle(Angle(block->border->transform()), 90));
}

TEST_F(EditorTest, MovesScaleAndPlacementCarryThePiece) {
    Block* block = MakeBlock({1, 1});
    block->SetupBorder(true, true, false, false);
    // The reference is taken once and used to the end, so it relies on moving and scaling keeping
    // the same piece.
    Transform& piece = block->border->transform();
    // The first argument is the direction and the second the step, so x goes from 1 to 1 - 0.5 =
    // 0.5.
    block->MoveX(-1, 0.5f);
    EXPECT_NEAR(block->transform().position().x, 0.5, 1e-5);
    EXPECT_NEAR(piece.position().x, 0.5, 1e-5);
    block->MoveY(1, 0.5f);
    EXPECT_NEAR(piece.position().y, 1.5, 1e-5);
    block->SetScale(2, 1);
    EXPECT_EQ(block->transform().localScale(), (Vec3{2, 1, 1}));
    EXPECT_EQ(piece.localScale(), (Vec3{2, 1, 1}));
    // The depth is set to 4 first to show that SetPosition also puts z back to 0.
    block->transform().SetPosition(Vec3{0, 0, 4});
    block->SetPosition(3.5f, -1);
    EXPECT_EQ(block->transform().position(), (Vec3{3.5f, -1, 0}));
    EXPECT_NEAR(piece.position().x, 3.5, 1e-5);
}

TEST_F(EditorTest, DestroyingABorderedBlockRemovesItsPieceToo) {
    Block* block = MakeBlock();
    block->SetupBorder(true, true, true, true);
    // The Refs turn null when their objects are destroyed, so both can still be asked after the
    // frame that removes them.
    Ref<SceneObject> piece = block->border.get();
    Ref<SceneObject> self = &block->gameObject();
    block->DestroyObject();
    h.Frame();
    EXPECT_EQ(piece.get(), nullptr);
    EXPECT_EQ(self.get(), nullptr);
}

// The copy must not point at the original's piece, or changing one block would alter the other's
// border. Its side flags start off as well.
TEST_F(EditorTest, AnInstantiatedBlockHasNoBorderOfItsOwn) {
    Block* block = MakeBlock();
    block->SetupBorder(true, false, false, false);
    SceneObject* copy = engine().Instantiate(block->gameObject());
    auto* copied = copy->GetComponent<Block>();
    EXPECT_EQ(copied->border.get(), nullptr);
    EXPECT_FALSE(copied->Top());
}

}  // namespace
}  // namespace cadence
