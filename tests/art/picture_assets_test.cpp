/*
 * Writes small asset and scene files into a temporary content folder and loads them through the
 * same Assets and Content calls that shipped content goes through. The fixture points the content
 * root at that folder for each test and back at the shipped content afterwards, while the
 * component and asset types are registered once for the whole process. The tests follow an id such
 * as "art/spike" to its JSON file and on to a drawn picture, a material or a component field.
 * Broken files must fail with an error that names both the reason and the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "art/picture_names.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/harness/harness.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_display.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

// Each test writes its files first and loads them afterwards. The root is already set by then, so
// ids resolve inside the temporary folder.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kit-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "art");
        Content::SetRoot(root_);
        // SetUp runs before every test but the registries are global, so a function-local static
        // makes the registration happen only on the first call.
        static bool once = [] {
            RegisterPlatformComponents(Registry::Global());
            RegisterPlatformAssets();
            art::RegisterGamePictures();
            return true;
        }();
        (void)once;
    }
    // Restores the shipped content root, so that other tests in the same process do not look for
    // their content in the deleted folder.
    void TearDown() override {
        fs::remove_all(root_);
        Content::SetRoot(fs::path(CADENCE_SOURCE_DIR) / "content");
    }
    // Takes a path relative to the content root and creates missing folders on the way, as for
    // "scenes/One.json". The stream closes within the statement, so the file can be loaded at
    // once.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    fs::path root_;
    Harness h;
};

TEST_F(KitTest, PictureDrawnByCodeHasItsSizeAndIdentity) {
    Write("assets/art/spike.json", R"({"format": 1, "type": "picture", "art": "Spike", "size": 32})");
    auto sprite = Assets::Load<Sprite>("art/spike");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->width(), 32);
    // The file gives no scale, so the 32 pixels of width must count as one unit: 32 / 32 = 1.
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 32.0f) << "one picture is one unit by default";
    EXPECT_EQ(sprite->name, "art/spike");
    // Compares the handles and not the contents: a second load has to return the very same sprite.
    EXPECT_EQ(Assets::Load<Sprite>("art/spike"), sprite) << "loaded once and shared";
}

TEST_F(KitTest, MaterialWithTextureAndProperties) {
    Write("assets/art/bg.json", R"({"format": 1, "type": "texture", "art": "Background", "size": 16})");
    // The material refers to its texture by asset id, so loading the material has to load "art/bg"
    // as well.
    Write("assets/art/bg-mat.json", R"({"format": 1, "type": "material", "kind": "Background",
        "color": [0.5, 0.25, 1, 1], "textures": {"_FirstTex": "art/bg"}, "floats": {"_Blend": 0.5},
        "offsets": {"_FirstTex": [0.25, 0]}})");
    auto m = Assets::Load<Material>("art/bg-mat");
    ASSERT_TRUE(m);
    // The file's "color" entry is read back under the property name "_Color".
    EXPECT_EQ(m->GetColor("_Color"), (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(m->GetTexture("_FirstTex"), Assets::Load<Texture>("art/bg"));
    EXPECT_FLOAT_EQ(m->GetFloat("_Blend"), 0.5f);
    EXPECT_EQ(m->GetTextureOffset("_FirstTex"), (Vec2{0.25f, 0}));
}

// A file that must not load, with a piece of text that the error message has to contain.
struct BadAsset {
    const char* name;
    const char* text;
    const char* expected;
};
// KitTest is already a gtest Test, so only the parameter interface is added here; TestWithParam
// would bring in a second Test base.
class KitBadAsset : public KitTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(KitBadAsset, FailsWithTheReason) {
    Write("assets/art/bad.json", GetParam().text);
    // A try block is used instead of EXPECT_THROW because the message itself is checked. An
    // exception of another type is not caught here and fails the test too.
    try {
        Assets::Load<Sprite>("art/bad");
        FAIL() << "loaded a bad picture";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
        // Whatever the reason, the message must also name the file, so that an author can find it
        // among many.
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

// Each case breaks one thing: an unknown name, a missing field, an index out of range, a path that
// leaves the content folder, or an unknown kind. The index case asks only for the file name, so
// the wording of its reason is left open.
INSTANTIATE_TEST_SUITE_P(
    Kit, KitBadAsset,
    ::testing::Values(BadAsset{"UnknownArt", R"({"format": 1, "type": "picture", "art": "Dragon"})", "unknown art"},
                      BadAsset{"NoArt", R"({"format": 1, "type": "picture"})", "needs \"art\""},
                      BadAsset{"BadSkinIndex", R"({"format": 1, "type": "picture", "art": "SquareSkin", "index": 99})",
                               "bad.json"},
                      BadAsset{"FileOutside", R"({"format": 1, "type": "picture", "file": "../../etc/passwd"})",
                               "inside the content folder"},
                      BadAsset{"BadKind", R"({"format": 1, "type": "picture", "art": "Pad", "kind": "Laser"})",
                               "unknown kind 'Laser'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the way from scene JSON to live components: enums given by name, vectors, flags and a
// sprite given by asset id.
TEST_F(KitTest, SceneFileBuildsPlatformComponents) {
    Write("assets/art/sq.json", R"({"format": 1, "type": "picture", "art": "SquareSkin", "index": 1, "size": 16})");
    Write("scenes/One.json", R"({"format": 1, "objects": [
        {"name": "Box", "transform": {"position": [3, 4, 0]}, "components": [
            {"type": "PhysicsBody", "fields": {"bodyType": "Kinematic", "gravityScale": 0}},
            {"type": "BoxCollider", "fields": {"size": [2, 1], "isTrigger": true}},
            {"type": "SpriteDisplay", "fields": {"sprite": "art/sq", "color": [1, 0, 0, 1], "flipX": true}}]}]})");
    auto roots = Content::LoadSceneFile(root_ / "scenes" / "One.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* body = roots[0]->GetComponent<PhysicsBody>();
    auto* box = roots[0]->GetComponent<BoxCollider>();
    auto* sprite = roots[0]->GetComponent<SpriteDisplay>();
    // All three components must exist before their fields are read; ASSERT ends the test here
    // instead of letting a null pointer be used.
    ASSERT_TRUE(body && box && sprite);
    EXPECT_EQ(body->bodyType, BodyType::Kinematic);
    EXPECT_EQ(box->size, (Vec2{2, 1}));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_TRUE(sprite->flipX);
    // The id in the scene resolves to the same shared sprite that a direct load returns.
    EXPECT_EQ(sprite->sprite, Assets::Load<Sprite>("art/sq"));
}

}  // namespace
}  // namespace cadence
