/*
 * Checks a process-wide store of integers and strings, kept as one JSON object in a file of the
 * data folder. The setters and deletes write the file themselves; Reset drops what is in memory,
 * so a read after it shows what really reached the file. The store follows changes of the data
 * folder and survives a file it cannot use.
 */
#include "platform/io/key_value_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "tests/support/temp_folder.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is static, so values loaded by an earlier test have to go before this test's
        // folder is set.
        KeyValueStore::Reset();
        DataFolder::Set(temp.path());
    }
    void TearDown() override {
        KeyValueStore::Reset();
        DataFolder::Reset();
    }
    fs::path StoreFile() const { return temp.path() / KeyValueStore::kFileName; }
    testing::TempFolder temp;
};

TEST_F(KeyValueStoreTest, ValuesPersistAcrossProcessResets) {
    EXPECT_FALSE(KeyValueStore::HasKey("OpenCount"));
    KeyValueStore::SetInt("OpenCount", 3);
    KeyValueStore::SetString("ShowRateThisGame", "false");

    KeyValueStore::Reset();  // as a new launch: read back from the file
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount"), 3);
    EXPECT_EQ(KeyValueStore::GetString("ShowRateThisGame"), "false");
    // The quotes keep the kind of a value: "false" comes back as a string, while 3 is a number.
    EXPECT_EQ(ReadFile(StoreFile()), R"({"OpenCount":3,"ShowRateThisGame":"false"})");
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    KeyValueStore::SetInt("n", -7);
    KeyValueStore::SetString("s", "text");
    EXPECT_EQ(KeyValueStore::GetInt("absent"), 0);
    EXPECT_EQ(KeyValueStore::GetInt("absent", 5), 5);
    // A value of the other kind counts as missing: it is neither converted nor an error.
    EXPECT_EQ(KeyValueStore::GetInt("s", 9), 9);
    EXPECT_EQ(KeyValueStore::GetString("n", "dflt"), "dflt");
    EXPECT_EQ(KeyValueStore::GetString("absent"), "");
    EXPECT_EQ(KeyValueStore::GetInt("n"), -7);
}

TEST_F(KeyValueStoreTest, SettingAnotherKindReplacesTheValue) {
    KeyValueStore::SetInt("k", 1);
    KeyValueStore::SetString("k", "one");
    EXPECT_EQ(KeyValueStore::GetString("k"), "one");
    EXPECT_EQ(KeyValueStore::GetInt("k", -1), -1);
}

TEST_F(KeyValueStoreTest, DeleteRemovesFromMemoryAndFile) {
    KeyValueStore::SetInt("a", 1);
    KeyValueStore::SetInt("b", 2);
    KeyValueStore::DeleteKey("a");
    // Deleting a key that does not exist is allowed and does nothing to the others.
    KeyValueStore::DeleteKey("never there");
    EXPECT_FALSE(KeyValueStore::HasKey("a"));
    KeyValueStore::Reset();
    EXPECT_FALSE(KeyValueStore::HasKey("a"));
    EXPECT_TRUE(KeyValueStore::HasKey("b"));
    KeyValueStore::DeleteAll();
    KeyValueStore::Reset();
    EXPECT_FALSE(KeyValueStore::HasKey("b"));
}

TEST_F(KeyValueStoreTest, ChangingTheDataFolderReadsThatFolder) {
    KeyValueStore::SetInt("OpenCount", 4);
    testing::TempFolder other;
    DataFolder::Set(other.path());
    // No Reset is needed here; the store notices the new folder by itself. Going back below finds
    // 4 and not 1, so each folder keeps its own file.
    EXPECT_FALSE(KeyValueStore::HasKey("OpenCount"));
    KeyValueStore::SetInt("OpenCount", 1);
    DataFolder::Set(temp.path());
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount"), 4);
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // One text is cut short, two are valid JSON but not objects, and one is no JSON at all.
    for (const char* bad : {"{\"OpenCount\":", "[1,2]", "\"text\"", "garbage"}) {
        KeyValueStore::Reset();
        // += appends to the file name without a separator. The copy from the previous round is
        // removed first, so the check below sees this round's file; removing a missing one is no
        // error.
        fs::remove(fs::path(StoreFile()) += ".unreadable");
        WriteFileAtomic(StoreFile(), bad);
        EXPECT_EQ(KeyValueStore::GetInt("OpenCount", 7), 7) << bad;
        EXPECT_EQ(ReadFile(fs::path(StoreFile()) += ".unreadable"), bad);
        KeyValueStore::SetInt("OpenCount", 2);
        KeyValueStore::Reset();
        EXPECT_EQ(KeyValueStore::GetInt("OpenCount"), 2);
    }
}

TEST_F(KeyValueStoreTest, AFolderInTheFilesPlaceKeepsTheValuesInMemory) {
    fs::create_directories(StoreFile());
    // The store meets the folder at its first load here and goes on in memory. In the next test
    // the folder appears after a good load, and there the setter throws.
    KeyValueStore::SetInt("OpenCount", 3);
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount"), 3);
    EXPECT_TRUE(fs::is_directory(StoreFile()));
}

TEST_F(KeyValueStoreTest, FailedWriteKeepsThePreviousValue) {
    KeyValueStore::SetInt("OpenCount", 2);
    // A non-empty folder in the file's place makes the replace step fail.
    fs::remove(StoreFile());
    fs::create_directories(StoreFile() / "blocker");
    EXPECT_THROW(KeyValueStore::SetInt("OpenCount", 3), IoError);
    // Memory must not run ahead of the file, so the value from before the failed write is still
    // returned.
    EXPECT_EQ(KeyValueStore::GetInt("OpenCount"), 2);
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsRefused) {
    KeyValueStore::SetString("good", "Привет");
    // The bytes ff and fe never occur in UTF-8, so the text could not be stored as JSON. The
    // refusal must leave neither the key in memory nor damage in the file.
    EXPECT_THROW(KeyValueStore::SetString("bad", std::string("\xff\xfe")), IoError);
    EXPECT_FALSE(KeyValueStore::HasKey("bad"));
    KeyValueStore::Reset();
    EXPECT_EQ(KeyValueStore::GetString("good"), "Привет");
}

}  // namespace
}  // namespace cadence
