// The shell's clip records and drawn pictures.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/harness/harness.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "shell/drawn_picture.h"
#include "shell/register.h"

namespace cadence {
namespace {

// Checks each shipped clip by rendered length, to within a millisecond, and by loudness. The
// lengths follow from beats times 60 over tempo: the settings clip is 2 × 60 / 300 = 0.4 s plus
// the extra 0.1 s, and the menu music is 64 beats at 90 bpm, about 42.67 s.
TEST(ShellClips, ShippedClipsRenderFromTheirScores) {
    Harness h;
    RegisterShellAssets();
    struct Case {
        const char* path;
        double seconds;
    };
    // click: one bar of 1/4 at 240 bpm; setting: 2/4 at 300 bpm plus 0.1 s; menu: 16 bars at 90 bpm.
    const Case cases[] = {
        {"shell/click", 0.25}, {"shell/settings-change", 0.5}, {"shell/menu-music", 16 * 4 * 60.0 / 90}};
    for (const Case& c : cases) {
        auto clip = Assets::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-3) << c.path;
        // The length alone would also pass for a buffer of zeros, so the largest absolute sample
        // has to rise above 0.1 as well.
        float peak = 0;
        for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << c.path << " is silent";
    }
}

// Gives each test a content folder of its own to fill with records, so broken ones can be loaded
// without touching the shipped content.
class ClipRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        root_ =
            std::filesystem::temp_directory_path() / ("cadence-shell-clips-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "assets");
        std::filesystem::create_directories(root_ / "music");
        Content::SetRoot(root_);
        RegisterShellAssets();
    }
    // The root goes back to the source tree's content before the folder is deleted, so it does not
    // go on naming a removed folder.
    void TearDown() override {
        Content::SetRoot(std::filesystem::path(CADENCE_SOURCE_DIR) / "content");
        std::filesystem::remove_all(root_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it. The parent folder must already exist, because opening a stream does not
    // create it.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    // Turns a failed load into its message. A load that succeeds yields "(loaded)", which contains
    // none of the expected fragments, so the caller's checks fail with a readable text. An
    // exception other than ContentError passes through and fails the test.
    std::string LoadError(const std::string& path) {
        try {
            Assets::Load<AudioClip>(path);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    Harness h;
    std::filesystem::path root_;
};

TEST_F(ClipRecords, ABrokenRecordFailsNamingTheFileAndTheReason) {
    // A valid score of one 16-step bar, shared by several records below, so that a failure comes
    // from the record and not from the score.
    const char* tiny = R"({"format": 1, "tempo": 120, "instruments": {"k": {"type": "kick"}},
        "patterns": {"p": {"instrument": "k", "steps": "X...X...X...X..."}}, "sections": {"s": {"bars": 1, "patterns": ["p"]}},
        "arrangement": ["s"]})";
    Write("music/tiny.json", tiny);
    Write("assets/both.json",
          R"({"format": 1, "type": "audio-clip", "scoreFile": "music/tiny.json", "file": "a.wav"})");
    Write("assets/none.json", R"({"format": 1, "type": "audio-clip"})");
    Write("assets/missing.json", R"({"format": 1, "type": "audio-clip", "scoreFile": "music/gone.json"})");
    // This score sits inside the record instead of in a file of its own, so the message has to
    // name the record and the offending field.
    Write("assets/bad-score.json",
          R"({"format": 1, "type": "audio-clip", "score": {"format": 1, "tempo": 900}})");
    Write("assets/good.json", R"({"format": 1, "type": "audio-clip", "scoreFile": "music/tiny.json"})");

    struct Case {
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {{"both", "exactly one of"},
                          {"none", "exactly one of"},
                          {"missing", "gone.json"},
                          {"bad-score", "tempo"}};
    for (const Case& c : cases) {
        const std::string error = LoadError(c.path);
        // The path is loaded without an extension, but the message must contain the file name,
        // such as "both.json". For "missing" it must name both the record and the absent
        // "gone.json".
        EXPECT_NE(error.find(c.path + std::string(".json")), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.path << ": " << error;
    }
    // Loading the same tiny score through a correct record shows that the score itself is fine.
    auto clip = Assets::Load<AudioClip>("good");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 2.0, 1e-3);  // one 4/4 bar at 120 bpm
}

// Zero stands for a value left unset, where the size comes from the other values. The backdrop is
// cut into 4 by 2 tiles, so one tile is 1280 / 4 = 320 by 720 / 2 = 360. The logo gets only a
// height, and one of its three columns comes out 364 wide.
TEST(DrawnPictures, SizesFollowTheirValuesAndTilesSplitThePicture) {
    Harness h;
    struct Case {
        const char* picture;
        int width, height, size, radius, lip;
        Vec2 tiles, tile;
        int expectW, expectH;
    };
    const Case cases[] = {
        {"button", 0, 0, 0, 28, 8, {1, 1}, {0, 0}, 64, 72},
        {"panel", 0, 0, 0, 14, 0, {1, 1}, {0, 0}, 32, 32},
        {"knob", 0, 0, 72, 0, 0, {1, 1}, {0, 0}, 72, 72},
        {"backdrop", 1280, 720, 0, 0, 0, {4, 2}, {3, 1}, 320, 360},
        {"logo", 0, 300, 0, 0, 0, {3, 1}, {2, 0}, 364, 300},
    };
    for (const Case& c : cases) {
        DrawnPicture p;
        p.picture = c.picture;
        p.width = c.width;
        p.height = c.height;
        p.size = c.size;
        p.radius = c.radius;
        p.lip = c.lip;
        p.tiles = c.tiles;
        p.tile = c.tile;
        auto sprite = p.Draw();
        ASSERT_NE(sprite, nullptr) << c.picture;
        EXPECT_EQ(sprite->texture->width(), c.expectW) << c.picture;
        EXPECT_EQ(sprite->texture->height(), c.expectH) << c.picture;
    }
}

// Draws the logo whole and its middle third separately, then compares pixels at the matching
// offset.
TEST(DrawnPictures, TheTilesOfAPictureAddUpToTheWholePicture) {
    Harness h;
    DrawnPicture whole;
    whole.picture = "logo";
    whole.height = 120;
    auto full = whole.Draw();
    // Copying the settings leaves the tile choice as the only difference between the two drawings.
    DrawnPicture part = whole;
    part.tiles = {3, 1};
    part.tile = {1, 0};
    auto middle = part.Draw();
    // The middle tile is column 1 of 3, so its pixel x corresponds to x + x0 in the whole picture.
    // Each picture is indexed with its own width as the row length.
    const int x0 = full->texture->width() / 3;
    for (int y = 0; y < middle->texture->height(); y += 7)
        for (int x = 0; x < middle->texture->width(); x += 5)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(middle->texture->pixels()[(y * middle->texture->width() + x) * 4 + k],
                          full->texture->pixels()[(y * full->texture->width() + x + x0) * 4 + k])
                    << x << "," << y;
}

// Covers both ways a bad value surfaces: Draw called directly throws, while a component in a scene
// writes the message to the log and leaves the image without a sprite.
TEST(DrawnPictures, WrongValuesAreReportedAndLeaveTheImageAlone) {
    Harness h;
    struct Case {
        const char* picture;
        const char* icon;
        Vec2 tiles, tile;
        const char* fragment;
    };
    // Tiles count from zero, so with two columns the valid ones are 0 and 1, and column 2 is just
    // past the end. A grid of zero columns is refused with a different message.
    const Case cases[] = {{"sparkle", "", {1, 1}, {0, 0}, "unknown picture 'sparkle'"},
                          {"icon", "Rocket", {1, 1}, {0, 0}, "unknown icon 'Rocket'"},
                          {"panel", "", {2, 1}, {2, 0}, "tile must name"},
                          {"panel", "", {0, 1}, {0, 0}, "tiles must be"}};
    for (const Case& c : cases) {
        DrawnPicture p;
        p.picture = c.picture;
        p.icon = c.icon;
        p.tiles = c.tiles;
        p.tile = c.tile;
        try {
            p.Draw();
            // Reached only when Draw returned normally. It records the failure without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.picture << " drew";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    SceneObject* o = nullptr;
    {
        // The picture name is assigned after AddComponent returns, yet the expected log line
        // contains it. The component therefore must not draw before the batch closes at the end of
        // this block.
        Engine::CreationBatch batch(Engine::Current());
        o = Engine::Current().CreateObject("Broken");
        o->AddComponent<Image>();
        o->AddComponent<DrawnPicture>()->picture = "sparkle";
    }
    EXPECT_EQ(o->GetComponent<Image>()->sprite, nullptr);
    EXPECT_TRUE(
        Log::Contains("DrawnPicture on 'Broken': unknown picture 'sparkle' (backdrop, button, panel, knob, "
                      "check, logo, icon)"));
}

}  // namespace
}  // namespace cadence
