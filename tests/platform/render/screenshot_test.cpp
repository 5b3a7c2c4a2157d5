/*
 * Checks whole pictures and the files around them: rendering, PNG writing and reading, texture
 * pixels, and the sorting layer list read from JSON. Scene tests build a fixed layout and compare
 * pixels or encoded bytes, while file tests write into a temporary folder that is removed when the
 * test ends. Failure tests expect both a refusal and an error text that helps find the cause. The
 * sorting layers are shared static state: the file tests replace them, and the scene fixture sets
 * its own list again before each of its tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "render_fixture.h"

namespace cadence {
namespace {

using testing::kBackground;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::Near;

namespace fs = std::filesystem;

class TempDir {
  public:
    // The process id keeps parallel test processes apart. Within one process the path is always
    // the same, so only one of these should be alive at a time.
    TempDir() : path_(fs::temp_directory_path() / ("cadence-render-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code is used so that a failed removal doesn't throw out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

class Screenshot : public testing::SceneFixture {
  protected:
    // A small level-like scene: ground, a block, the character in front, a sprite off screen.
    void BuildScene() {
        // Covers y -4.5 to -3.5. The character reaches down to -3.7, so the two overlap in a strip
        // 0.2 high where the layers decide what shows.
        Square("ground", {0, -4}, kGreen, {18, 1})->sortingLayer = "Background";
        Square("block", {-4, -1}, kBlue, {2, 2});
        Square("character", {2, -3.2f}, kRed)->sortingLayer = "Foreground";  // stands in the ground
        Square("far away", {40, 0}, kRed);
        camObject->transform().SetPosition({0.5f, 0, -10});
    }
};

TEST_F(Screenshot, ColoursWhereSpritesStandBackgroundElsewhere) {
    BuildScene();
    Bitmap shot = Shot();
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    // Camera at x 0.5: the view runs from -8.39 to 9.39 and from -5 to 5; 9 pixels a unit.
    struct Probe {
        Vec2 world;
        Color want;
    } probes[] = {{{-4, -1}, kBlue},        {{-4.9f, -1.9f}, kBlue}, {{2, -3}, kRed},
                  {{2, -3.6f}, kRed},       {{0, -4}, kGreen},       {{-8, -4}, kGreen},
                  {{2, -4.4f}, kGreen},     {{0, 2}, kBackground},   {{-2.8f, -1}, kBackground},
                  {{2, -2.5f}, kBackground}};
    // Several probes sit just beside an edge. At x 2, y -3.6 is in the overlap and must be red,
    // -4.4 is ground below the character, and -2.5 is just above its top at -2.7. The point (-2.8,
    // -1) is just right of the block, which ends at -3.
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(PixelAt(shot, p.world), p.want)) << "at (" << p.world.x << ", " << p.world.y << ")";
    }
    // Exact pixel positions for the record: the block's centre (-4, -1) is pixel (40, 54).
    EXPECT_TRUE(Near(shot.At(40, 54), kBlue));
    // Column 80 is the camera's x, 0.5, and row 10 is (45 - 10) / 9 = 3.9 units up, above every
    // sprite.
    EXPECT_TRUE(Near(shot.At(80, 10), kBackground));
    EXPECT_TRUE(Near(shot.At(0, 0), kBackground));
    // Every pixel is opaque.
    for (size_t i = 3; i < shot.pixels.size(); i += 4) ASSERT_EQ(shot.pixels[i], 255);
}

TEST_F(Screenshot, TheSameSceneGivesTheSameBytes) {
    BuildScene();
    const std::vector<uint8_t> first = EncodePng(Shot());
    const std::vector<uint8_t> second = EncodePng(Shot());
    // Stops here if encoding failed, because the lines below index into the bytes.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // PNG signature.
    EXPECT_EQ(first[1], 'P');
    EXPECT_EQ(first[2], 'N');
    EXPECT_EQ(first[3], 'G');
    // A changed scene gives other bytes.
    camObject->transform().SetPosition({0, 0, -10});
    // Half a unit of camera movement shifts the picture by 4.5 pixels.
    EXPECT_NE(EncodePng(Shot()), first);
}

TEST(ScreenshotProcess, TheSameSceneInAFreshProcessGivesTheSameFile) {
    TempDir dir;
    // Each call builds its own harness, camera and textures and drops them on return, so equal
    // files can't come from objects kept from the first call.
    auto render = [&](const char* name) {
        struct Scene : testing::SceneFixture {
            // gtest declares TestBody pure virtual, so the fixture can be created as a plain
            // object only with this empty override.
            void TestBody() override {}
            void Build() {
                SetUp();
                // Partial alpha and a turned square bring blending and slanted edges into the
                // comparison, where small differences would show first.
                Square("a", {-1, 0}, kRed, {3, 2})->color.a = 0.6f;
                Square("b", {1, 1}, kBlue, {2, 3})->transform().SetLocalEulerAngles({0, 0, 30});
            }
        } scene;
        scene.Build();
        std::string error;
        // An ASSERT would not compile here, because it returns nothing and this lambda returns the
        // bytes.
        EXPECT_TRUE(SaveScreenshot(dir.path() / name, 320, 180, error)) << error;
        std::ifstream in(dir.path() / name, std::ios::binary);
        // The empty braces make a default iterator, which marks the end of the stream.
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const auto a = render("a.png");
    const auto b = render("b.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(Screenshot, PngFilesRoundTrip) {
    BuildScene();
    TempDir dir;
    const Bitmap shot = Shot();
    std::string error;
    ASSERT_TRUE(WritePng(shot, dir.path() / "frame.png", error)) << error;
    Bitmap back;
    ASSERT_TRUE(ReadPng(dir.path() / "frame.png", back, error)) << error;
    EXPECT_EQ(back.width, shot.width);
    EXPECT_EQ(back.height, shot.height);
    // PNG is lossless, so the bytes must match exactly, with no tolerance.
    EXPECT_EQ(back.pixels, shot.pixels);
    // And as a texture.
    auto tex = Texture::Load(dir.path() / "frame.png", error);
    ASSERT_NE(tex, nullptr) << error;
    EXPECT_EQ(tex->pixels(), shot.pixels);
}

TEST(PngErrors, FailuresNameThePath) {
    std::string error;
    Bitmap b;
    EXPECT_FALSE(ReadPng("/nonexistent/dir/x.png", b, error));
    EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos);
    // Cleared before each attempt, so that an old message can't satisfy the next check.
    error.clear();
    EXPECT_EQ(Texture::Load("/nonexistent/dir/y.png", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/dir/y.png"), std::string::npos);
    error.clear();
    EXPECT_FALSE(WritePng(Bitmap(2, 2), "/nonexistent/dir/z.png", error));
    EXPECT_NE(error.find("/nonexistent/dir/z.png"), std::string::npos);
    error.clear();
    EXPECT_FALSE(WritePng(Bitmap(), "/tmp/empty.png", error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    // Not a picture.
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(dir.path() / "text.png") << "not a png";
    error.clear();
    EXPECT_FALSE(ReadPng(dir.path() / "text.png", b, error));
    EXPECT_NE(error.find("text.png"), std::string::npos);
    // Offscreen of no size.
    error.clear();
    EXPECT_FALSE(RenderScene(0, 10, b, error));
    EXPECT_FALSE(error.empty());
}

TEST(Textures, FromPixelsChecksTheSize) {
    // Four bytes per pixel make 2 * 2 * 4 = 16, so 15 is one short.
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
    // Zero bytes would match a width of 0, so this shows that the empty size itself is refused.
    EXPECT_EQ(Texture::FromPixels(0, 2, std::vector<uint8_t>()), nullptr);
    auto t = Texture::FromPixels(2, 1, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, "tiny");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->name(), "tiny");
    EXPECT_FALSE(t->SetPixels(3, 3, std::vector<uint8_t>(4)));
}

TEST_F(Screenshot, ChangedTexturePixelsAreUploadedAgain) {
    auto tex = Texture::Solid(4, 4, kRed, "changing");
    SpriteDisplay* d = Square("s", {0, 0}, Color::White(), {1, 1});
    d->sprite = Sprite::Create(tex, 2);
    // One target serves both draws, so a copy uploaded for the first would still be there for the
    // second and show red if the change went unnoticed.
    OffscreenTarget target(kW, kH);
    ASSERT_TRUE(target.ok()) << target.error();
    Renderer::Get().RenderTo(target.sdlRenderer(), kW, kH);
    EXPECT_TRUE(Near(PixelAt(target.Read(), {0, 0}), kRed));
    Texture::Solid(4, 4, kGreen);  // unrelated texture, to show the upload is per texture
    auto green = Texture::Solid(4, 4, kGreen);
    // The size stays the same and only the contents differ, so a comparison of sizes would not
    // reveal the change.
    ASSERT_TRUE(tex->SetPixels(4, 4, green->pixels()));
    Renderer::Get().RenderTo(target.sdlRenderer(), kW, kH);
    EXPECT_TRUE(Near(PixelAt(target.Read(), {0, 0}), kGreen));
}

// ---- sorting layers as data ---------------------------------------------------------------

TEST(SortingLayersFile, TheShippedListLoads) {
    std::string error;
    ASSERT_TRUE(
        SortingLayers::LoadFile(fs::path(CADENCE_SOURCE_DIR) / "content/config/sorting-layers.json", error))
        << error;
    const auto& names = SortingLayers::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Default"), names.end());
    // A lower index is drawn earlier and so lies behind.
    EXPECT_LT(SortingLayers::IndexOf("Background"), SortingLayers::IndexOf("Default"));
}

TEST(SortingLayersFile, BadFilesAreRefusedWithTheReason) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {{"{", "not valid JSON"},
                 {R"({"layers": ["A"]})", "version"},
                 {R"({"version": 2, "layers": ["A"]})", "version"},
                 {R"({"version": 1})", "layers"},
                 {R"({"version": 1, "layers": []})", "layers"},
                 {R"({"version": 1, "layers": ["A", 3]})", "non-empty name"},
                 {R"({"version": 1, "layers": ["A", "A"]})", "listed twice"}};
    // A known list to compare with after the loop: a refused file must leave the layers in use
    // unchanged.
    SortingLayers::Set({"Keep", "Default"});
    for (const Case& c : cases) {
        // Opening the stream empties the file of the previous case, and it closes at the end of
        // the statement, before the load.
        std::ofstream(dir.path() / "layers.json") << c.text;
        std::string error;
        EXPECT_FALSE(SortingLayers::LoadFile(dir.path() / "layers.json", error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("layers.json"), std::string::npos) << error;
    }
    EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Keep", "Default"}));  // left as it was
    std::string error;
    EXPECT_FALSE(SortingLayers::LoadFile(dir.path() / "missing.json", error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    // A list without "Default" gets it in front.
    std::ofstream(dir.path() / "layers.json") << R"({"version": 1, "layers": ["Back", "Front"]})";
    ASSERT_TRUE(SortingLayers::LoadFile(dir.path() / "layers.json", error)) << error;
    // The added name goes to index 0, so the layers from the file are drawn over it and keep their
    // own order.
    EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Default", "Back", "Front"}));
}

}  // namespace
}  // namespace cadence
