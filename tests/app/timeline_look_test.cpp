// What the appear animations look like with the shipped pieces: for each animator kind, a row of
// five pieces switched on a tenth of a second apart, seen a moment later (the left one has
// finished, the right one has just begun). CADENCE_SCREENSHOTS=<folder> keeps the pictures
// (docs/screens/timeline-*.png are made this way).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "tests/app/in_process_game.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/io/data_folder.h"
#include "platform/render/camera.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_display.h"
#include "presentation/alpha_and_move_object_animator.h"
#include "presentation/alpha_object_animator.h"
#include "presentation/animator_container.h"
#include "presentation/color_and_move_object_animator.h"
#include "presentation/color_object_animator.h"
#include "presentation/editable_object.h"
#include "presentation/move_object_animator.h"
#include "presentation/scale_object_animator.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;
// Two of these frames make the tenth of a second between neighbouring pieces, and the 0.4 s
// appearance set below lasts eight of them. A change here shifts how far each piece has come when
// the picture is taken.
constexpr float kFrame = 0.05f;
// The alpha is 0, so a piece that starts from this colour starts clear as well as tinted.
const Color kAccent{0.45f, 1, 0.95f, 0};

// One animator kind to picture. The name ends up both in the test name, which gtest limits to
// letters, digits and underscores, and in the picture's file name; hence "fadeSlide" in one word.
struct LookCase {
    const char* name;
    const char* piece;  // template
    // Adds the animator to the object it is given and returns it as the common base type, so that
    // the test can set the speed without knowing the kind.
    std::function<EditableObjectAnimator*(SceneObject&)> make;
    // True where the animation itself brings the piece to full size: the piece is then placed at a
    // tenth of it.
    bool startsSmall;
};

// Each case runs in a freshly started game, so the camera, ground and pieces of one picture are
// not carried into the next.
class AppearLook : public ::testing::TestWithParam<LookCase>, protected InProcessGame {
  protected:
    void SetUp() override { StartGame("look"); }
    void TearDown() override { StopGame(); }
};

// Builds a small scene by hand, switches the pieces on from left to right and then compares only
// the two ends of the row. The scene is rendered in every run, whether or not the picture is kept.
TEST_P(AppearLook, ARowOfPiecesAppearing) {
    Engine& e = Engine::Current();
    SceneObject* cam = e.CreateObject("Camera");
    cam->transform().SetPosition({0, 2, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 4;
    camera->backgroundColor = {0.07f, 0.06f, 0.16f, 1};
    SceneObject* ground = Content::Instantiate("level/ground");
    ASSERT_TRUE(ground);
    // Centred at y = -10 and 20 tall, the ground has its surface at y = 0. The pieces rest on it
    // because each is centred at half its own size.
    ground->transform().SetPosition({0, -10, 0});
    ground->transform().SetLocalScale({40, 20, 1});

    // One holder carries both the container and the animator, and the whole row shares them. What
    // differs between the pieces is only the moment at which each is activated.
    SceneObject* holder = e.CreateObject("Animators");
    auto* container = holder->AddComponent<AnimatorContainer>();
    EditableObjectAnimator* animator = GetParam().make(*holder);
    animator->speed = 2.5f;  // 0.4 s, as the level builder makes them
    container->editableObjectAnimators.emplace_back(animator);

    std::vector<EditableObject*> row;
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = Content::Instantiate(GetParam().piece);
        ASSERT_TRUE(o);
        const float size = 1.4f;
        // The centres are 2.8 apart and symmetric about the camera: x = -5.6, -2.8, 0, 2.8 and
        // 5.6. With a size of 1.4 the gap between two pieces is as wide as a piece.
        o->transform().SetPosition({-5.6f + 2.8f * static_cast<float>(i), size * 0.5f, 0});
        // A piece that grows begins at 0.14 instead of 1.4, in x and y alone; the depth scale
        // stays 1.
        o->transform().SetLocalScale(GetParam().startsSmall ? Vec3{size * 0.1f, size * 0.1f, 1}
                                                            : Vec3{size, size, 1});
        // Only the growing kind has a final size to set; for the others the cast gives null. The
        // animator is shared, so each pass writes the same 1.4 again.
        if (auto* grow = dynamic_cast<ScaleObjectAnimator*>(animator)) grow->endScale = size;
        // The piece has to be off before Activate(true) below, or there would be no appearance to
        // watch.
        o->SetActive(false);
        auto* editable = o->GetComponent<EditableObject>();
        ASSERT_TRUE(editable) << "shipped pieces are level objects";
        editable->animationData.SetContainer(container);
        row.push_back(editable);
    }
    // Activation and frames alternate, which staggers the row: each piece starts 0.1 s after its
    // left neighbour. That is a quarter of the 0.4 s animation, hence the steps of 0.25 in the
    // progress listed below.
    for (EditableObject* o : row) {
        o->Activate(true);
        e.Frame(kFrame);
        e.Frame(kFrame);
    }
    e.Frame(kFrame);  // the left one done, then 0.875, 0.625, 0.375 and 0.125 of the way

    // Both ends are needed: a finished left piece shows that animations end in time, a running
    // right piece that the picture is not taken too late.
    EXPECT_FALSE(row[0]->IsAnimating());
    EXPECT_TRUE(row[4]->IsAnimating());
    // Sampled before rendering, from the two pieces that are furthest apart in progress.
    const Color done = row[0]->Sprite()->color, begun = row[4]->Sprite()->color;
    const Vec3 donePlace = row[0]->transform().position(), begunPlace = row[4]->transform().position();
    const Vec3 doneSize = row[0]->transform().localScale(), begunSize = row[4]->transform().localScale();
    // One difference is enough, because the kinds change different things: opacity, colour, height
    // or size. The limits are large, so a tiny drift between the two ends does not count as
    // progress.
    const bool differs = std::fabs(done.a - begun.a) > 0.3f || std::fabs(done.r - begun.r) > 0.3f ||
                         std::fabs(donePlace.y - begunPlace.y) > 1 ||
                         std::fabs(doneSize.x - begunSize.x) > 0.5f;
    EXPECT_TRUE(differs) << "the row shows the animation's progress";

    Bitmap shot;
    std::string error;
    ASSERT_TRUE(RenderScene(1280, 720, shot, error)) << error;
    // Without the variable getenv returns null and nothing is written. With it, the "fade" case
    // for example writes timeline-appear-fade.png into that folder.
    if (const char* dir = std::getenv("CADENCE_SCREENSHOTS")) {
        EXPECT_TRUE(WritePng(
            shot, fs::path(dir) / (std::string("timeline-appear-") + GetParam().name + ".png"), error))
            << error;
    }
}

INSTANTIATE_TEST_SUITE_P(App, AppearLook,
                         ::testing::Values(LookCase{"fade", "level/spike",
                                                    [](SceneObject& o) -> EditableObjectAnimator* {
                                                        return o.AddComponent<AlphaObjectAnimator>();
                                                    },
                                                    false},
                                           LookCase{"colour", "level/jump-pad",
                                                    [](SceneObject& o) -> EditableObjectAnimator* {
                                                        auto* a = o.AddComponent<ColorObjectAnimator>();
                                                        a->startColor = kAccent;
                                                        return a;
                                                    },
                                                    false},
                                           LookCase{"slide", "level/block",
                                                    [](SceneObject& o) -> EditableObjectAnimator* {
                                                        return o.AddComponent<MoveObjectAnimator>();
                                                    },
                                                    false},
                                           LookCase{"grow", "level/spike",
                                                    [](SceneObject& o) -> EditableObjectAnimator* {
                                                        return o.AddComponent<ScaleObjectAnimator>();
                                                    },
                                                    true},
                                           LookCase{"fadeSlide", "level/block",
                                                    [](SceneObject& o) -> EditableObjectAnimator* {
                                                        return o.AddComponent<AlphaAndMoveObjectAnimator>();
                                                    },
                                                    false},
                                           LookCase{"colourSlide", "level/jump-orb",
                                                    [](SceneObject& o) -> EditableObjectAnimator* {
                                                        auto* a =
                                                            o.AddComponent<ColorAndMoveObjectAnimator>();
                                                        a->startColor = kAccent;
                                                        return a;
                                                    },
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::app
