// Ray casts and the layer table.
#include <gtest/gtest.h>

#include <fstream>

#include "physics_fixture.h"
#include "platform/core/content_root.h"
#include "platform/core/log.h"
#include "platform/harness/harness.h"

namespace cadence::testing {
namespace {

// Casts rays at a small row of boxes and loads layer tables from JSON, checking what the Physics
// queries answer. The ray tests share one scene built in SetUp, and because no frame is run in
// them, colliders must be visible to a query as soon as they are made or changed. The table tests
// write their JSON to temporary files, load it and look at the names, masks and colliding pairs
// that result. Layer numbers tie the halves together: a ray's mask has one bit for each layer
// number.
class RaycastTest : public ::testing::Test {
  protected:
    // Along +x from the origin the ray meets Zone at x = 0.75, Near at 1.5 and Far at 3.5. The
    // asserts come first because -1 marks an unknown name, and a shift by it would be undefined; a
    // fatal failure here also keeps the test body from running.
    void SetUp() override {
        ground = Physics::NameToLayer("Ground");
        hazard = Physics::NameToLayer("Hazard");
        ASSERT_GE(ground, 0);
        ASSERT_GE(hazard, 0);
        MakeBox("Near", {2, 0}, {1, 1}, 0, false, ground);
        MakeBox("Far", {4, 0}, {1, 1}, 0, false, hazard);
        MakeBox("Zone", {1, 0}, {0.5f, 4}, 0, true, ground);
    }
    Harness h;
    int ground = -1, hazard = -1;
};

TEST_F(RaycastTest, MaskedToOneLayerIgnoresTheOthers) {
    // Near is closer but sits on the ground layer, so the ray goes on to Far, whose face is at 4 -
    // 0.5 = 3.5.
    auto hit = Physics::Raycast({0, 0}, {1, 0}, 10, 1u << hazard);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Far");
    EXPECT_NEAR(hit->point.x, 3.5f, 1e-5);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-5);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5);

    // Zone is on the ground layer too and starts at 0.75, so getting Near at 1.5 also shows that a
    // matching mask alone does not let triggers in.
    hit = Physics::Raycast({0, 0}, {1, 0}, 10, Physics::LayerMask({"Ground"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Near");
    EXPECT_NEAR(hit->distance, 1.5f, 1e-5);

    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10, Physics::LayerMask({"Player"})));
}

TEST_F(RaycastTest, NearestSolidHitAndMisses) {
    auto hit = Physics::Raycast({0, 0}, {5, 0}, 10);  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Near");   // the zone in front is skipped
    // Near's face is 1.5 away, just beyond this length.
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 1.4f));  // too short
    EXPECT_FALSE(Physics::Raycast({0, 0}, {-1, 0}, 100));  // nothing behind
    EXPECT_FALSE(Physics::Raycast({0, 0}, {0, 0}, 100));   // no direction
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 0));
}

TEST_F(RaycastTest, TriggersOnlyWhenAskedFor) {
    // The last argument lets triggers in; Zone's face is at 1 - 0.25 = 0.75, ahead of both solid
    // boxes.
    auto hit = Physics::Raycast({0, 0}, {1, 0}, 10, kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Zone");
    EXPECT_NEAR(hit->distance, 0.75f, 1e-5);
}

TEST_F(RaycastTest, StartingInsideAColliderDoesNotHitIt) {
    // From inside "Near", as the hook is shot from inside the character's own square.
    auto hit = Physics::Raycast({2, 0}, {1, 0}, 10);
    // The origin is the centre of Near, which spans x = 1.5 to 2.5, so the next solid box ahead is
    // Far.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Far");
}

TEST_F(RaycastTest, RotatedBoxGivesItsFaceNormal) {
    // Turned by 45 degrees, the underside's normal (0, -1) becomes (0.7071, -0.7071). That face
    // lies 0.5 from the centre, so the upright line x = 0 crosses it 0.5 * sqrt(2) = 0.7071 below
    // y = 6, at about 5.2929.
    MakeBox("Tilted", {0, 6}, {4, 1}, 45);
    auto hit = Physics::Raycast({0, 0}, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Tilted");
    EXPECT_NEAR(hit->normal.x, 0.7071f, 1e-4);
    EXPECT_NEAR(hit->normal.y, -0.7071f, 1e-4);
    EXPECT_NEAR(hit->point.y, 6 - 0.5f * std::sqrt(2.0f), 1e-4);
}

TEST_F(RaycastTest, InactiveAndDisabledCollidersAreNotHit) {
    // Two ways out of the query are tried: the whole object made inactive, then only the collider
    // component disabled. Zone is still there at the end, but as a trigger it does not count.
    Engine::Current().Find("Near")->SetActive(false);
    auto hit = Physics::Raycast({0, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Far");
    Engine::Current().Find("Far")->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10));
}

// ---- layer table ----------------------------------------------------------------------------

class LayerTableTest : public ::testing::Test {
  protected:
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and
    // closed before a test loads the file. The name becomes part of the file name, and the path is
    // kept for TearDown to delete.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        auto path = std::filesystem::temp_directory_path() / ("cadence-layers-" + name + ".json");
        std::ofstream(path) << text;
        files.push_back(path);
        return path;
    }
    void TearDown() override {
        for (auto& f : files) std::filesystem::remove(f);
    }
    Harness h;
    std::vector<std::filesystem::path> files;
};

TEST_F(LayerTableTest, ShippedTableNamesTheGameLayers) {
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    for (const char* name : {"Player", "Ground", "Hazard", "Zones", "Decoration"}) {
        EXPECT_GE(Physics::NameToLayer(name), 0) << name;
    }
    int player = Physics::NameToLayer("Player"), ground = Physics::NameToLayer("Ground");
    EXPECT_TRUE(Physics::LayersCollide(player, ground));
    EXPECT_FALSE(Physics::LayersCollide(Physics::NameToLayer("Decoration"), player));
    EXPECT_EQ(Physics::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Physics::LayerToName(ground), "Ground");
    EXPECT_EQ(Physics::LayerToName(40), "");
}

TEST_F(LayerTableTest, PairsAndWildcards) {
    // Layers are numbered by their place in the list: Default 0, A 1, B 2, Ghost 3.
    auto path = Write("pairs", R"({"version": 1, "layers": ["Default", "A", "B", "Ghost"],
        "noCollision": [["A", "B"], ["Ghost", "*"]]})");
    std::string error;
    ASSERT_TRUE(Physics::LoadLayerTable(path, error)) << error;
    EXPECT_FALSE(Physics::LayersCollide(1, 2));
    // One listed pair works in both orders, while A still collides with itself.
    EXPECT_FALSE(Physics::LayersCollide(2, 1));
    EXPECT_TRUE(Physics::LayersCollide(1, 1));
    EXPECT_TRUE(Physics::LayersCollide(0, 2));
    // The wildcard covers Ghost itself as well, which leaves its collision mask with no bits.
    EXPECT_FALSE(Physics::LayersCollide(3, 3));
    EXPECT_FALSE(Physics::LayersCollide(0, 3));
    EXPECT_EQ(Physics::CollisionMask(3), 0u);
    // Bits 1 and 2 together: 2 + 4 = 6.
    EXPECT_EQ(Physics::LayerMask({"A", "B"}), 0b110u);
}

TEST_F(LayerTableTest, UnknownNameInAMaskIsReported) {
    Log::Clear();
    // The misspelt name adds no bit and the valid one still counts.
    EXPECT_EQ(Physics::LayerMask({"Ground", "Grond"}), 1u << Physics::NameToLayer("Ground"));
    EXPECT_TRUE(Log::Contains("layer mask: no layer named \"Grond\""));
}

struct BadTable {
    // Serves as both file name and test name, so it must be unique and hold only characters gtest
    // accepts in names.
    const char* name;
    const char* text;
    // A fragment the error text must contain, not the whole message.
    const char* says;
};

class BadLayerTables : public LayerTableTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BadLayerTables, AreRefusedWithTheReasonAndKeepTheTableInForce) {
    // None of the bad tables names Ground, so a table taken over by mistake would turn this number
    // into -1.
    int ground = Physics::NameToLayer("Ground");
    auto path = Write(GetParam().name, GetParam().text);
    std::string error;
    EXPECT_FALSE(Physics::LoadLayerTable(path, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(Physics::NameToLayer("Ground"), ground);
}

// Each row breaks one rule; "toomany", for instance, lists 26 + 7 = 33 names, one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayerTables,
    ::testing::Values(BadTable{"syntax", "{\"version\": 1, \"layers\": [", "not valid JSON"},
                      BadTable{"version", R"({"version": 2, "layers": ["Default"]})", "version"},
                      BadTable{"toomany", R"({"version": 1, "layers": [
                        "a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p",
                        "q","r","s","t","u","v","w","x","y","z","A","B","C","D","E","F","G"]})",
                               "1 to 32"},
                      BadTable{"twice", R"({"version": 1, "layers": ["Default", "X", "X"]})", "used twice"},
                      BadTable{"unnamed0", R"({"version": 1, "layers": ["", "X"]})", "layer 0"},
                      BadTable{"unknown",
                               R"({"version": 1, "layers": ["Default"], "noCollision": [["Default", "Y"]]})",
                               "unknown layer \"Y\""},
                      BadTable{"shape",
                               R"({"version": 1, "layers": ["Default"], "noCollision": [["Default"]]})",
                               "two layer names"}),
    [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

TEST_F(LayerTableTest, MissingFileFallsBackToTheBuiltInTableAndSaysSo) {
    Log::Clear();
    // Unlike a refused LoadLayerTable, which keeps the table in force, a missing file at the set
    // path replaces it: Ground is no longer known.
    Physics::SetLayerTablePath("/nonexistent/layers.json");
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    EXPECT_EQ(Physics::NameToLayer("Ground"), -1);
    EXPECT_TRUE(Physics::LayersCollide(5, 9));
    bool said = false;
    // Read after the lookups, so the message is found whether the file is tried when the path is
    // set or at the first lookup.
    for (auto& line : Log::Lines()) said |= line.find("/nonexistent/layers.json") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(LayerTableTest, TheShippedTableIsReadFromTheContentFolder) {
    // Only the path is compared, so the folder need not exist.
    SetContentRoot("/opt/game/content");
    EXPECT_EQ(Physics::LayerTablePath(), std::filesystem::path("/opt/game/content/config/layers.json"));
    SetContentRoot({});
    EXPECT_EQ(Physics::LayerTablePath(), ContentRoot() / "config" / "layers.json");
}

TEST_F(LayerTableTest, ProcessResetRestoresTheShippedTable) {
    auto path = Write("reset", R"({"version": 1, "layers": ["Only"]})");
    std::string error;
    ASSERT_TRUE(Physics::LoadLayerTable(path, error)) << error;
    // Shows that the small table really took over; without this the check after the reset would
    // prove nothing.
    EXPECT_EQ(Physics::NameToLayer("Ground"), -1);
    ResetProcess();
    EXPECT_GE(Physics::NameToLayer("Ground"), 0);
}

}  // namespace
}  // namespace cadence::testing
