// The content folder is found at run time: set, else the environment, else beside the program
// (installed: scripts/installed-play.sh), else the build tree this test was built in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/content_root.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

class ContentRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetContentRoot({});
        ::unsetenv("CADENCE_CONTENT_DIR");
    }
    void TearDown() override {
        SetContentRoot({});
        ::unsetenv("CADENCE_CONTENT_DIR");
    }
};

TEST_F(ContentRootTest, ABuildTreeProgramFindsTheTreesContentThroughTheBuildsFile) {
    EXPECT_EQ(ContentRoot(), fs::path(CADENCE_SOURCE_DIR) / "content");
    EXPECT_EQ(ContentRootSource(), "build tree");
}

TEST_F(ContentRootTest, TheEnvironmentComesBeforeTheSearchAndAnEmptyValueIsIgnored) {
    ::setenv("CADENCE_CONTENT_DIR", "", 1);
    EXPECT_EQ(ContentRootSource(), "build tree");
    ::setenv("CADENCE_CONTENT_DIR", "/srv/cadence", 1);
    EXPECT_EQ(ContentRoot(), fs::path("/srv/cadence"));
    EXPECT_EQ(ContentRootSource(), "CADENCE_CONTENT_DIR");
}

TEST_F(ContentRootTest, ASetFolderComesFirstUntilItIsCleared) {
    ::setenv("CADENCE_CONTENT_DIR", "/srv/cadence", 1);
    SetContentRoot("/opt/game/content");
    EXPECT_EQ(ContentRoot(), fs::path("/opt/game/content"));
    EXPECT_EQ(ContentRootSource(), "set");
    SetContentRoot({});
    EXPECT_EQ(ContentRoot(), fs::path("/srv/cadence"));
}

}  // namespace
}  // namespace cadence
