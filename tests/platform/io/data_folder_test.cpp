/*
 * Checks how DataFolder chooses its folder: one set explicitly wins over the environment variable,
 * which wins over the platform's preference folder. The choice is static state, so the fixture
 * clears it and the variable around each test. File joins a plain file name to the chosen folder
 * and throws IoError for anything else.
 */
#include "platform/io/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/io/file_io.h"
#include "tests/support/temp_folder.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::Reset();
        ::unsetenv("CADENCE_DATA_DIR");
    }
    void TearDown() override {
        DataFolder::Reset();
        ::unsetenv("CADENCE_DATA_DIR");
    }
    // As a member it outlives TearDown, so DataFolder lets go of the path before this object is
    // destroyed.
    testing::TempFolder temp;
};

TEST_F(DataFolderTest, ExplicitFolderIsCreatedWhenMissing) {
    fs::path wanted = temp.path() / "a" / "b";
    DataFolder::Set(wanted);
    EXPECT_EQ(DataFolder::Path(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST_F(DataFolderTest, EnvironmentIsUsedUnlessAFolderWasSet) {
    fs::path fromEnv = temp.path() / "env";
    fs::path fromOption = temp.path() / "option";
    ::setenv("CADENCE_DATA_DIR", fromEnv.c_str(), 1);
    EXPECT_EQ(DataFolder::Path(), fromEnv);

    DataFolder::Set(fromOption);
    EXPECT_EQ(DataFolder::Path(), fromOption);

    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Path(), fromEnv);
}

TEST_F(DataFolderTest, FallsBackToThePlatformPreferenceFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    fs::path folder = DataFolder::Path();
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(folder, temp.path() / "Cadence" / "cadence");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(DataFolderTest, RelativeFolderIsMadeAbsolute) {
    fs::path before = fs::current_path();
    fs::current_path(temp.path());
    DataFolder::Set("rel");
    // The working directory is put back before Path is asked, so the check passes only if "rel"
    // was resolved inside Set.
    fs::current_path(before);
    EXPECT_EQ(DataFolder::Path(), temp.path() / "rel");
}

TEST_F(DataFolderTest, FileNamesStayInsideTheFolder) {
    DataFolder::Set(temp.path());
    EXPECT_EQ(DataFolder::File("Level 1.json"), temp.path() / "Level 1.json");
    // Leading dots are fine as long as the whole name is not "." or "..".
    EXPECT_EQ(DataFolder::File("..hidden"), temp.path() / "..hidden");
    for (const char* bad : {"", ".", "..", "../escape.json", "sub/file.json", "/etc/passwd", "a\\b"})
        EXPECT_THROW(DataFolder::File(bad), IoError) << bad;
    // The length of 3 keeps the embedded NUL in the name; as a C string it would be just "a".
    EXPECT_THROW(DataFolder::File(std::string_view("a\0b", 3)), IoError);
}

TEST_F(DataFolderTest, AFileWhereTheFolderShouldBeIsReported) {
    fs::path blocker = temp.path() / "taken";
    WriteFileAtomic(blocker, "x");
    DataFolder::Set(blocker);
    EXPECT_THROW(DataFolder::Path(), IoError);
}

}  // namespace
}  // namespace cadence
