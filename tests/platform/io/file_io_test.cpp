/*
 * Checks whole-file reading and writing. WriteFileAtomic swaps in new content as a unit, ReadFile
 * returns the exact bytes or throws IoError, and ReadFileIfExists turns only a missing file into
 * an empty result. Two tests count the folder's entries afterwards, because a leftover temporary
 * would show there.
 */
#include "platform/io/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

// Counts direct entries only; a subfolder is one entry whatever it holds.
size_t EntriesIn(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

TEST(FileIo, WriteThenReadGivesTheSameBytes) {
    testing::TempFolder folder;
    fs::path file = folder.path() / "data.bin";
    // The length of 10 keeps the bytes after the NUL; without it the string would end at "A".
    const std::string bytes("A\0B\xff\n\r end", 10);

    WriteFileAtomic(file, bytes);
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_TRUE(FileExists(file));

    WriteFileAtomic(file, "second");
    EXPECT_EQ(ReadFile(file), "second");
    WriteFileAtomic(file, "");
    EXPECT_EQ(ReadFile(file), "");
    // No temporary file stays behind after successful writes.
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(FileIo, LargeContentSurvivesWholly) {
    testing::TempFolder folder;
    fs::path file = folder.path() / "big";
    // The odd 17 bytes keep the size off any block boundary, and the pattern repeats every 251
    // bytes, so a lost or repeated power-of-two block would shift it visibly.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    WriteFileAtomic(file, bytes);
    EXPECT_EQ(ReadFile(file), bytes);
}

TEST(FileIo, MissingFileIsAnErrorNamingPathAndReason) {
    testing::TempFolder folder;
    fs::path file = folder.path() / "absent.json";
    try {
        ReadFile(file);
        FAIL() << "reading a missing file must fail";
    } catch (const IoError& error) {
        EXPECT_EQ(error.path(), file);
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(ReadFileIfExists(file).has_value());
    EXPECT_FALSE(FileExists(file));
}

TEST(FileIo, ReadingAFolderFails) {
    testing::TempFolder folder;
    EXPECT_THROW(ReadFile(folder.path()), IoError);
    // Only absence is forgiven: something does exist at this path, so the optional form throws as
    // well.
    EXPECT_THROW(ReadFileIfExists(folder.path()), IoError);
    EXPECT_FALSE(FileExists(folder.path()));
}

TEST(FileIo, WriteIntoMissingFolderFailsWithItsPath) {
    testing::TempFolder folder;
    fs::path file = folder.path() / "no" / "such" / "x.json";
    try {
        WriteFileAtomic(file, "x");
        FAIL() << "writing into a missing folder must fail";
    } catch (const IoError& error) {
        // Looks for the folder part alone, so the message need not name x.json itself.
        EXPECT_NE(std::string(error.what()).find((folder.path() / "no" / "such").string()), std::string::npos)
            << error.what();
    }
}

TEST(FileIo, FailedReplaceKeepsTargetAndLeavesNoTemporary) {
    testing::TempFolder folder;
    fs::path target = folder.path() / "settings.json";
    fs::create_directory(target);
    fs::create_directory(target / "inside");  // a non-empty folder cannot be renamed over
    EXPECT_THROW(WriteFileAtomic(target, "new"), IoError);
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    // The one entry is the target folder; a temporary left by the failed replace would make it
    // two.
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(FileIo, WriteReplacesALinkInsteadOfFollowingIt) {
    testing::TempFolder folder;
    fs::path outside = folder.path() / "outside.txt";
    fs::path link = folder.path() / "save.json";
    WriteFileAtomic(outside, "keep me");
    fs::create_symlink(outside, link);
    WriteFileAtomic(link, "new");
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(ReadFile(link), "new");
    // The link's own directory entry was replaced, which is why the file it pointed to kept its
    // text.
    EXPECT_FALSE(fs::is_symlink(link));
}

}  // namespace
}  // namespace cadence
