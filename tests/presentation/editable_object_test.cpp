// Level objects: the editing operations the level editor calls, and the appear / disappear
// animations the time line starts, with their shared animators and combined meshes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_display.h"
#include "presentation/alpha_and_move_object_animator.h"
#include "presentation/alpha_object_animator.h"
#include "presentation/animator_container.h"
#include "presentation/color_and_move_object_animator.h"
#include "presentation/color_object_animator.h"
#include "presentation/combined_mesh.h"
#include "presentation/editable_object.h"
#include "presentation/move_object_animator.h"
#include "presentation/scale_object_animator.h"

namespace cadence {
namespace {

// Exercises EditableObject from outside: edits go in through its calls, and results are read back
// from transforms, sprite colours, active flags and physics rays. The animated tests share one
// path: MakeContainer registers the animators, MakeObject builds an inactive object, Use ties the
// two together by index, then Activate starts a run and harness.Frame advances it. Progress is
// elapsed time times speed, so a 0.1 s frame at speed 2 adds 0.2 and the fifth frame ends a run.
// The expected values in those tests depend on that pair, so changing this constant or the speed
// means recomputing them. GoogleTest builds a new fixture for each test, so no object or animator
// carries over.
constexpr float kFrame = 0.1f;

class EditableObjectTest : public ::testing::Test {
  protected:
    /// A level object: sprite, static box, EditableObject (inactive, as levels author them).
    EditableObject* MakeObject(Vec3 position, bool active = false) {
        SceneObject* o = harness.engine().CreateObject("object");
        o->transform().SetPosition(position);
        auto* sprite = o->AddComponent<SpriteDisplay>();
        // Four different channel values, so a test can tell a kept colour from one that an
        // animator has replaced.
        sprite->color = {0.2f, 0.4f, 0.6f, 1};
        o->AddComponent<BoxCollider>();
        auto* e = o->AddComponent<EditableObject>();
        // Starting disabled lets the tests see Activate switch the per-frame update on for an
        // animation, and see it go off again at the end.
        e->SetEnabled(false);
        // Comes after the components are in place, so the object already has its sprite and box
        // when it takes its requested active state.
        o->SetActive(active);
        return e;
    }
    /// The shared animators, on one object; returns the container.
    AnimatorContainer* MakeContainer() {
        SceneObject* o = harness.engine().CreateObject("animators");
        // The pointers below go to the fixture's fields so that a test can set offsets, colours or
        // end scales before it calls Activate.
        auto* c = o->AddComponent<AnimatorContainer>();
        alpha = o->AddComponent<AlphaObjectAnimator>();
        slide = o->AddComponent<MoveObjectAnimator>();
        grow = o->AddComponent<ScaleObjectAnimator>();
        colour = o->AddComponent<ColorObjectAnimator>();
        fadeSlide = o->AddComponent<AlphaAndMoveObjectAnimator>();
        colourSlide = o->AddComponent<ColorAndMoveObjectAnimator>();
        // The list order fixes the indices that tests pass to Use: alpha 0, slide 1, grow 2,
        // colour 3, fadeSlide 4, colourSlide 5. Reordering it makes those tests run another
        // animator, and SlideCase stores the same numbers.
        for (EditableObjectAnimator* a : std::initializer_list<EditableObjectAnimator*>{
                 alpha, slide, grow, colour, fadeSlide, colourSlide}) {
            a->speed = 2;  // half a second
            c->editableObjectAnimators.emplace_back(a);
        }
        return c;
    }
    // Appear and disappear are indices into the container, not pointers, and are not checked here;
    // one test passes 17 on purpose. The same index may serve both directions.
    void Use(EditableObject* e, AnimatorContainer* c, int appear, int disappear) {
        e->animationData.SetContainer(c);
        e->animationData.SetActivateAnimator(appear);
        e->animationData.SetDeactivateAnimator(disappear);
    }

    // Owns the engine in which the fixture creates its scene objects, so the raw pointers below
    // are usable only during the test. They stay null until MakeContainer has run.
    Harness harness;
    AlphaObjectAnimator* alpha = nullptr;
    MoveObjectAnimator* slide = nullptr;
    ScaleObjectAnimator* grow = nullptr;
    ColorObjectAnimator* colour = nullptr;
    AlphaAndMoveObjectAnimator* fadeSlide = nullptr;
    ColorAndMoveObjectAnimator* colourSlide = nullptr;
};

// Compares axis by axis with a tolerance of 1e-4, which absorbs float rounding from summed frame
// steps. The text names the check in a failure message.
void ExpectVec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// One edit and the complete place expected afterwards. Position, angle and scale are all stated
// even when the edit concerns one of them, so an unwanted side effect on the others fails too.
struct EditCase {
    const char* name;
    // Takes the abstract base, so the lambda can compile only against operations that WorldObject
    // itself declares.
    std::function<void(WorldObject&)> edit;
    Vec3 position;
    float angle;
    Vec3 scale;
};

class EditingOperations : public EditableObjectTest, public ::testing::WithParamInterface<EditCase> {};

// Every object starts at (1, 2, -3), turned 30 degrees, scaled (2, 3, 4); the editor reaches it
// through the abstract base only.
TEST_P(EditingOperations, ActOnTheObjectsPlace) {
    EditableObject* e = MakeObject({1, 2, -3}, true);
    // A turn, a depth and three different scale factors that are all non-default, so an operation
    // that resets one of them shows up.
    e->transform().SetEulerAngles({0, 0, 30});
    e->transform().SetLocalScale({2, 3, 4});
    WorldObject& w = *e;
    GetParam().edit(w);
    ExpectVec(e->transform().position(), GetParam().position, "position");
    // Looser than the positions, because the angle is set and read back in degrees through the
    // transform and is compared on a scale of hundreds.
    EXPECT_NEAR(e->transform().eulerAngles().z, GetParam().angle, 1e-3f);
    ExpectVec(e->transform().localScale(), GetParam().scale, "scale");
}

// Moves are direction times step: x 1 + (-1 x 0.5) = 0.5. Rotate adds to the present 30 degrees
// and the result reads back within 0 to 360, so 30 - 60 = -30 becomes 330. Setting a position puts
// z at 0 while a move keeps it at -3, and SetScale puts z at 1.
INSTANTIATE_TEST_SUITE_P(
    Presentation, EditingOperations,
    ::testing::Values(
        EditCase{
            "MoveXLeftHalfStep", [](WorldObject& w) { w.MoveX(-1, 0.5f); }, {0.5f, 2, -3}, 30, {2, 3, 4}},
        EditCase{"MoveYUpHalfStep", [](WorldObject& w) { w.MoveY(1, 0.5f); }, {1, 2.5f, -3}, 30, {2, 3, 4}},
        EditCase{"SetPositionDropsDepth",
                 [](WorldObject& w) { w.SetPosition(3.5f, -1); },
                 {3.5f, -1, 0},
                 30,
                 {2, 3, 4}},
        EditCase{"SetPositionVector",
                 [](WorldObject& w) {
                     // The Vec2 overload has to give the same flat result as the two-float one,
                     // with depth 0.
                     w.SetPosition(Vec2{-2, 7});
                 },
                 {-2, 7, 0},
                 30,
                 {2, 3, 4}},
        EditCase{"SetRotation", [](WorldObject& w) { w.SetRotation(90); }, {1, 2, -3}, 90, {2, 3, 4}},
        EditCase{"RotateAdds", [](WorldObject& w) { w.Rotate(45); }, {1, 2, -3}, 75, {2, 3, 4}},
        EditCase{"RotateBackPastZero", [](WorldObject& w) { w.Rotate(-60); }, {1, 2, -3}, 330, {2, 3, 4}},
        EditCase{"SetScaleFlattensZ", [](WorldObject& w) { w.SetScale(2, 1); }, {1, 2, -3}, 30, {2, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditableObjectTest, DestroyObjectRemovesItsSceneObjectAtTheFrameEnd) {
    EditableObject* e = MakeObject({0, 0, 0}, true);
    // The Ref tests false once its object is destroyed, which makes it usable after the frame,
    // when the raw pointer e may no longer be touched.
    Ref<SceneObject> object(&e->gameObject());
    static_cast<WorldObject*>(e)->DestroyObject();
    EXPECT_TRUE(object) << "destruction waits for the end of the frame";
    harness.Frame(kFrame);
    EXPECT_FALSE(object);
}

TEST_F(EditableObjectTest, OperationsActOnTheAuthoredObjectWhenItIsAnother) {
    EditableObject* e = MakeObject({0, 0, 0}, true);
    SceneObject* other = harness.engine().CreateObject("other");
    auto* otherSprite = other->AddComponent<SpriteDisplay>();
    // These three fields redirect the operations: position goes through _transform and colour
    // through spriteRenderer, not through the object that carries the component.
    e->_gameObject = other;
    e->_transform = &other->transform();
    e->spriteRenderer = otherSprite;
    e->SetPosition(4, 5);
    e->SetColor(Color{1, 0, 0, 1});
    ExpectVec(other->transform().position(), {4, 5, 0}, "the authored object moves");
    ExpectVec(e->transform().position(), {0, 0, 0}, "the component's own object stays");
    EXPECT_FLOAT_EQ(otherSprite->color.r, 1);
    EXPECT_FLOAT_EQ(otherSprite->color.g, 0);
}

TEST_F(EditableObjectTest, BaseSetColorTouchesOnlyTheDisplay) {
    EditableObject* e = MakeObject({0, 0, 0}, true);
    // A zero colour marks "nothing recorded yet", so any recording by the next call would change
    // the alpha from 0 to 1.
    e->SetLastColor({0, 0, 0, 0});
    // The cast picks WorldObject's version, which writes the sprite alone. Called through
    // EditableObject further down, SetColor also stores the last colour, so the static type of the
    // pointer matters here.
    static_cast<WorldObject*>(e)->SetColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(e->Sprite()->color.r, 1);
    EXPECT_FLOAT_EQ(e->LastColor().a, 0) << "WorldObject's SetColor does not record the colour";
    e->SetColor(Color{0, 1, 0, 0.5f});
    EXPECT_FLOAT_EQ(e->LastColor().g, 1);
    EXPECT_FLOAT_EQ(e->LastColor().a, 0.5f);
}

TEST_F(EditableObjectTest, MovedObjectsCollideWhereTheyNowStand) {
    EditableObject* e = MakeObject({0, 0, 0}, true);
    // A frame has to pass before the ray is cast, both here and after the move, so that physics
    // has taken in the box's present place. The rays run from x -5 to x 5 at one height.
    harness.Frame(kFrame);
    // Asserted rather than expected: without a hit at the old place, the later miss there would
    // prove nothing.
    ASSERT_TRUE(Physics::Raycast({-5, 0}, {1, 0}, 10));
    e->SetPosition(0, 6);
    harness.Frame(kFrame);
    EXPECT_FALSE(Physics::Raycast({-5, 0}, {1, 0}, 10)) << "the old place is empty";
    EXPECT_TRUE(Physics::Raycast({-5, 6}, {1, 0}, 10)) << "the box stands at its new place";
}

// ---- switching and animation ----------------------------------------------------------------

TEST_F(EditableObjectTest, WithoutContainerSwitchesAtOnceWithItsCombinedMesh) {
    SceneObject* shared = harness.engine().CreateObject("shared");
    auto* mesh = shared->AddComponent<CombinedMesh>();
    // Inactive at first, so that seeing it active later is the work of the member's Activate.
    shared->SetActive(false);
    EditableObject* e = MakeObject({0, 0, 0});
    e->combinedMesh = mesh;
    // No container was set, which is the condition under which Activate switches directly. No
    // frame is run in this test, so every change has to happen inside the calls.
    ASSERT_TRUE(e->animationData.IsNull());

    e->Activate(true);
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_TRUE(shared->activeSelf());
    EXPECT_EQ(mesh->ActiveChilds(), 1);
    EXPECT_FALSE(e->IsAnimating());
    e->Activate(false);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_FALSE(shared->activeSelf());
    EXPECT_EQ(mesh->ActiveChilds(), 0);
}

TEST_F(EditableObjectTest, AppearTakesOneOverSpeedSecondsAndThenStopsItsUpdate) {
    AnimatorContainer* c = MakeContainer();
    EditableObject* e = MakeObject({0, 0, 0});
    // Index 0 in both directions is the alpha animator, whose start state is fully transparent.
    Use(e, c, 0, 0);
    e->Activate(true);
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(e->Sprite()->color.a, 0) << "the start state before the first frame";
    harness.Frame(kFrame);
    EXPECT_NEAR(e->Sprite()->color.a, 0.2f, 1e-5f) << "the first step is one frame's time";
    // Four frames in total give p = 0.8, the last reading before the end.
    harness.Frames(3, kFrame);
    EXPECT_TRUE(e->IsAnimating());
    EXPECT_TRUE(e->enabled());
    harness.Frame(kFrame);
    EXPECT_FALSE(e->IsAnimating()) << "p = 2 x 0.5 s = 1 ends it";
    EXPECT_FALSE(e->enabled()) << "no per-frame work once on";
    EXPECT_FLOAT_EQ(e->Sprite()->color.a, 1);
}

TEST_F(EditableObjectTest, AlphaKeepsTheColourItHadAtInit) {
    AnimatorContainer* c = MakeContainer();
    EditableObject* e = MakeObject({0, 0, 0});
    Use(e, c, 0, 0);
    e->Activate(true);
    // Two frames give p = 0.4, which appears as the alpha while red, green and blue stay as
    // MakeObject set them.
    harness.Frames(2, kFrame);
    Color got = e->Sprite()->color;
    EXPECT_FLOAT_EQ(got.r, 0.2f);
    EXPECT_FLOAT_EQ(got.g, 0.4f);
    EXPECT_FLOAT_EQ(got.b, 0.6f);
    EXPECT_NEAR(got.a, 0.4f, 1e-5f);
}

TEST_F(EditableObjectTest, SwitchedOffWhileAppearingStartsTheDisappearFromItsStartState) {
    AnimatorContainer* c = MakeContainer();
    // Start and end differ in green, blue and alpha, so green falls from 1 to 0 and serves as the
    // progress reading below.
    colour->startColor = {1, 1, 1, 1};
    colour->endColor = {1, 0, 0, 0};
    EditableObject* e = MakeObject({0, 0, 0});
    Use(e, c, 0, 3);
    e->Activate(true);
    harness.Frames(2, kFrame);
    ASSERT_TRUE(e->IsAnimating());
    // The alpha stands at 0.4 here. The disappear run does not blend on from that value: it takes
    // its own start colour and counts its progress from 0.
    e->Activate(false);
    EXPECT_FLOAT_EQ(e->Sprite()->color.g, 1) << "the disappear animator's start colour at once";
    EXPECT_FLOAT_EQ(e->Sprite()->color.a, 1);
    // Four frames give p = 0.8, and green is 1 - 0.8 = 0.2. The fifth frame completes the run and
    // only then is the object switched off.
    harness.Frames(4, kFrame);
    EXPECT_TRUE(e->gameObject().activeSelf()) << "visible until the disappear animation ends";
    EXPECT_NEAR(e->Sprite()->color.g, 0.2f, 1e-5f);
    harness.Frame(kFrame);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_FALSE(e->IsAnimating());
}

TEST_F(EditableObjectTest, CombinedMeshStaysUntilItsLastMemberIsOff) {
    AnimatorContainer* c = MakeContainer();
    SceneObject* shared = harness.engine().CreateObject("shared");
    auto* mesh = shared->AddComponent<CombinedMesh>();
    shared->SetActive(false);
    EditableObject* a = MakeObject({0, 0, 0});
    EditableObject* b = MakeObject({1, 0, 0});
    // Both members use the same alpha animator instance and run at the same time, so the progress
    // of one must not disturb the other. Both also count towards the same mesh.
    for (EditableObject* e : {a, b}) {
        Use(e, c, 0, 0);
        e->combinedMesh = mesh;
        e->Activate(true);
    }
    EXPECT_TRUE(shared->activeSelf());
    EXPECT_EQ(mesh->ActiveChilds(), 2);
    // One frame more than the five a run needs, so the appearance is over before the first member
    // is switched off.
    harness.Frames(6, kFrame);
    a->Activate(false);
    harness.Frames(6, kFrame);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(shared->activeSelf()) << "one member is still on";
    b->Activate(false);
    // Four frames reach p = 0.8, so the member still counts. The next two go past the end, and the
    // mesh's object goes off with it.
    harness.Frames(4, kFrame);
    EXPECT_TRUE(shared->activeSelf()) << "the last member is still fading out";
    harness.Frames(2, kFrame);
    EXPECT_FALSE(shared->activeSelf());
    EXPECT_TRUE(mesh->IsActive()) << "isActive stays set once set";
}

TEST_F(EditableObjectTest, GrowSetsASquareScaleWithZOne) {
    AnimatorContainer* c = MakeContainer();
    grow->endScale = 1;
    EditableObject* e = MakeObject({0, 0, 0});
    // The start scale is taken from x alone: 0.2 + (1 - 0.2) x 0.2 = 0.36 after one frame. A blend
    // per axis would give y 0.6 instead, and the odd depth of 7 shows that z is set to 1.
    e->transform().SetLocalScale({0.2f, 0.5f, 7});
    Use(e, c, 2, 2);
    e->Activate(true);
    harness.Frame(kFrame);
    ExpectVec(e->transform().localScale(), {0.36f, 0.36f, 1}, "lerp(0.2, 1, 0.2) on both axes");
    harness.Frames(4, kFrame);
    ExpectVec(e->transform().localScale(), {1, 1, 1}, "the end scale");
}

// One slide described by its two offsets and two readings: firstY after one frame (p = 0.2) and
// endY after five (p = 1).
struct SlideCase {
    const char* name;
    int animator;  // index in the test container
    // The first offset is applied at once by Activate; the second is the distance travelled from
    // there over the whole run.
    float startOffset, offsetY;
    float firstY, endY;
};

class Slides : public EditableObjectTest, public ::testing::WithParamInterface<SlideCase> {};

// The object stands at y = 3.
TEST_P(Slides, JumpByTheStartOffsetThenMove) {
    AnimatorContainer* c = MakeContainer();
    // All three sliding animators get the same offsets, so the case's index alone decides which
    // one is under test.
    slide->startPositionOffset = fadeSlide->startPositionOffset = colourSlide->startPositionOffset =
        GetParam().startOffset;
    slide->positionOffsetY = fadeSlide->positionOffsetY = colourSlide->positionOffsetY = GetParam().offsetY;
    // Depth 2 is there to be lost: the first check after Activate expects z 0.
    EditableObject* e = MakeObject({5, 3, 2});
    Use(e, c, GetParam().animator, GetParam().animator);
    e->Activate(true);
    ExpectVec(e->transform().position(), {5, 3 + GetParam().startOffset, 0}, "after Init, at depth 0");
    harness.Frame(kFrame);
    EXPECT_NEAR(e->transform().position().y, GetParam().firstY, 1e-4f);
    harness.Frames(4, kFrame);
    EXPECT_NEAR(e->transform().position().y, GetParam().endY, 1e-4f);
    EXPECT_FALSE(e->IsAnimating());
    EXPECT_NEAR(e->transform().position().x, 5, 1e-5f);
}

// y is 3 + start offset + p x travel. From below: 3 - 2 + 0.2 x 2 = 1.4, ending at 3, where the
// object was placed. Sinking: 3 + 0 - 0.2 x 2 = 2.6, ending at 1, away from its place.
INSTANTIATE_TEST_SUITE_P(Presentation, Slides,
                         ::testing::Values(SlideCase{"MoveFromBelow", 1, -2, 2, 1.4f, 3},
                                           SlideCase{"FadeAndMoveFromBelow", 4, -2, 2, 1.4f, 3},
                                           SlideCase{"ColourAndMoveFromBelow", 5, -2, 2, 1.4f, 3},
                                           SlideCase{"SinkWithoutJump", 1, 0, -2, 2.6f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditableObjectTest, SlidingBoxFollowsItsPicture) {
    AnimatorContainer* c = MakeContainer();
    EditableObject* e = MakeObject({0, 3, 0});
    // The slide animator's offsets are left at their defaults here, and the rays expect them to
    // give the MoveFromBelow path: y 1.4 after one frame and 3 at the end.
    Use(e, c, 1, 1);
    e->Activate(true);
    harness.Frame(kFrame);
    auto hit = Physics::Raycast({-5, 1.4f}, {1, 0}, 10);
    ASSERT_TRUE(hit) << "the box is where the slide has put it";
    harness.Frames(4, kFrame);
    EXPECT_FALSE(Physics::Raycast({-5, 1.4f}, {1, 0}, 10)) << "and leaves the old place";
    EXPECT_TRUE(Physics::Raycast({-5, 3}, {1, 0}, 10));
}

TEST_F(EditableObjectTest, ColourAnimatorGivesTheWholeColour) {
    AnimatorContainer* c = MakeContainer();
    // Red and alpha run from 0 to 1, so both read 0.6 after three frames, while green is 1 at both
    // ends. None of these comes from the sprite's authored colour, unlike with the alpha animator.
    colour->startColor = {0, 1, 1, 0};
    colour->endColor = {1, 1, 1, 1};
    EditableObject* e = MakeObject({0, 0, 0});
    Use(e, c, 3, 3);
    e->Activate(true);
    harness.Frames(3, kFrame);
    Color got = e->Sprite()->color;
    EXPECT_NEAR(got.r, 0.6f, 1e-5f);
    EXPECT_NEAR(got.a, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(got.g, 1);
    // The animator's colour also reaches LastColor, so it is recorded and not just shown.
    EXPECT_NEAR(e->LastColor().r, 0.6f, 1e-5f);
}

TEST_F(EditableObjectTest, AnIndexOutsideTheContainerSwitchesWithoutAnimation) {
    AnimatorContainer* c = MakeContainer();
    EditableObject* e = MakeObject({0, 0, 0});
    // The container holds six animators, so 17 finds none in either direction.
    Use(e, c, 17, 17);
    e->Activate(true);
    harness.Frame(kFrame);
    EXPECT_FALSE(e->IsAnimating()) << "done in its first frame rather than never";
    e->Activate(false);
    harness.Frame(kFrame);
    EXPECT_FALSE(e->gameObject().activeSelf());
}

}  // namespace
}  // namespace cadence
