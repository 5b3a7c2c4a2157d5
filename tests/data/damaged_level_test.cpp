// Level files that hold no record of ours, completions booked whole, counters that never wrap.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <map>

#include "data/base64.h"
#include "platform/core/log.h"
#include "platform/io/file_io.h"
#include "tests/data/data_fixture.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;
using testing::DataTest;

// Maps names to contents for the plain files directly in the folder. is_regular_file follows
// links, so the is_symlink check is what keeps a link to an outside file from being read as one of
// ours.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (!e.is_regular_file() || e.is_symlink()) continue;
        files[e.path().filename().string()] = ReadFile(e.path());
    }
    return files;
}

// One way to spoil a level file. apply runs after the good file has been deleted, so it builds the
// damage in an empty place; keptAside says whether a ".unreadable" entry must appear, and folder
// picks the checks for a record that can't reach the disk.
struct LevelDamage {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& outside)> apply;
    bool keptAside;
    bool folder;
};

class DamagedLevel : public DataTest, public ::testing::WithParamInterface<LevelDamage> {};

TEST_P(DamagedLevel, IsKeptAsideAndPlayGoesOnWithAFreshRecord) {
    const LevelDamage& c = GetParam();
    GameLoader::SaveSettings(std::make_shared<Settings>());
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{5000}));
    GameLoader::SaveLevel(std::make_shared<LevelData>("Other", 4, true, 1, true));
    GameLoader::SaveLevel(std::make_shared<LevelData>("Level1", 2, false, 0.5f, true));
    // Drops the cached Level1 record, since a lookup by the cached name is answered without
    // touching the file.
    GameLoader::Reset();
    const fs::path outside = folder.parent_path() / (folder.filename().string() + "-outside");
    WriteFileAtomic(outside, "not the game's");
    fs::remove(File("Level1.json"));
    c.apply(File("Level1.json"), outside);
    // The neighbours' bytes are taken after the damage and must be identical at the end.
    // Level1.json is left out on both sides because it is meant to change.
    std::map<std::string, std::string> before = Snapshot(folder);
    before.erase("Level1.json");
    Log::Clear();

    // The level play's path: no record, so a fresh one is made, counted and saved.
    EXPECT_EQ(GameLoader::GetCurrentLevelData("Level1"), nullptr);
    auto fresh = std::make_shared<LevelData>("Level1", 1, false, 0, true);
    GameLoader::SaveLevel(fresh);
    fresh->attempts = 2;
    GameLoader::SaveLevel(fresh);
    EXPECT_EQ(GameLoader::GetCurrentLevelData("Level1"), fresh);

    // With LinkOut, a save that wrote through the link would have altered this file.
    EXPECT_EQ(ReadFile(outside), "not the game's");
    fs::remove(outside);
    const fs::path aside = fs::path(File("Level1.json")) += ".unreadable";
    // Asks about the entry itself: the outside file is already deleted, so following a link that
    // was set aside would report nothing there.
    EXPECT_EQ(fs::exists(fs::symlink_status(aside)), c.keptAside);
    if (c.folder) {
        EXPECT_TRUE(fs::is_directory(File("Level1.json")));
        int lines = 0;
        for (const auto& line : Log::Lines()) lines += line.find("Level1.json") != std::string::npos;
        EXPECT_EQ(lines, 1);
    } else {
        // Emptying the cache makes the 2 come from the file, so the second save must have landed
        // too.
        GameLoader::Reset();
        auto saved = GameLoader::LoadLevelData("Level1");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->attempts, 2);
    }
    std::map<std::string, std::string> after = Snapshot(folder);
    after.erase("Level1.json");
    after.erase(aside.filename().string());
    EXPECT_EQ(after, before);
}

void Put(const fs::path& file, const std::string& bytes) { WriteFileAtomic(file, bytes); }

// Rows read name, damage, keptAside, folder. Missing and Empty leave no bytes to keep, so neither
// expects an entry set aside.
INSTANTIATE_TEST_SUITE_P(
    Store, DamagedLevel,
    ::testing::Values(
        LevelDamage{"Missing", [](const fs::path&, const fs::path&) {}, false, false},
        LevelDamage{"Empty", [](const fs::path& f, const fs::path&) { Put(f, ""); }, false, false},
        LevelDamage{"NotBase64", [](const fs::path& f, const fs::path&) { Put(f, "garbage!!"); }, true, false},
        LevelDamage{"TruncatedJson",
                    [](const fs::path& f, const fs::path&) { Put(f, Base64::Encode("{\"levelName\":\"Lev")); }, true,
                    false},
        LevelDamage{"WrongTypes",
                    [](const fs::path& f, const fs::path&) {
                        // Valid Base64 and valid JSON with the right name, wrong only in that
                        // attempts holds a string.
                        Put(f, Base64::Encode(R"({"levelName":"Level1","attempts":"many"})"));
                    },
                    true, false},
        LevelDamage{"Folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }, false, true},
        LevelDamage{"LinkOut", [](const fs::path& f, const fs::path& out) { fs::create_symlink(out, f); }, true,
                    false}),
    [](const ::testing::TestParamInfo<LevelDamage>& info) { return std::string(info.param.name); });

// The requested name wins over the one in the file. Were "../../x" kept, the save would go to
// folder/../../x.json, which is the path checked at the end.
TEST_F(DataTest, ALevelRecordNamingAnotherLevelIsTakenAsItsFilesOwn) {
    Put(File("Level1.json"), Base64::Encode(R"({"levelName":"../../x","attempts":3,"isComplete":false,)"
                                            R"("progress":0.25,"isOpenLevel":true})"));
    auto record = GameLoader::GetCurrentLevelData("Level1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->levelName, "Level1");
    EXPECT_EQ(record->attempts, 3);
    record->attempts = 4;
    GameLoader::SaveLevel(record);  // saving goes on, into its own file
    GameLoader::Reset();
    EXPECT_EQ(GameLoader::LoadLevelData("Level1")->attempts, 4);
    EXPECT_FALSE(fs::exists(folder.parent_path().parent_path() / "x.json"));
}

// Out-of-range numbers are pulled to the nearest bound instead of making the file unreadable:
// money and attempts stop at 0, and progress 7 becomes 1.
TEST_F(DataTest, NegativeMoneyAndCountsReadAsZero) {
    Put(File("pd.json"), Base64::Encode(R"({"moneyCount":-2147483639})"));
    EXPECT_EQ(GameLoader::LoadPlayerData()->moneyCount, 0);
    Put(File("L.json"), Base64::Encode(R"({"levelName":"L","attempts":-5,"isComplete":false,"progress":7,)"
                                       R"("isOpenLevel":true})"));
    auto level = GameLoader::LoadLevelData("L");
    EXPECT_EQ(level->attempts, 0);
    EXPECT_EQ(level->progress, 1.0f);
}

TEST(Counters, SaturateAtTheEndsOfTheRange) {
    struct Case {
        int value;
        long long change;
        int expected;
    };
    // INT_MIN is widened before the minus sign because its negation doesn't fit an int. The
    // result, 2147483648, is one more than INT_MAX, so even 0 plus it has to clamp.
    for (const Case& c : {Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX - 5, 100, INT_MAX}, Case{INT_MIN, -1, INT_MIN},
                          Case{10, -20, -10}, Case{0, -static_cast<long long>(INT_MIN), INT_MAX}, Case{7, 3, 10}})
        EXPECT_EQ(SaturatingAdd(c.value, c.change), c.expected) << c.value << " + " << c.change;
}

// ---- completions --------------------------------------------------------------------------

// The child stops dead at the n-th step of the completion's writes (before or after a rename).
int killAt = -1;
// Counted only in the forked child, whose copy starts at 0, so the parent need not reset it
// between steps.
int stepsSeen = 0;
void KillAtStep(const fs::path&, bool) {
    // SIGKILL can't be caught, so no destructor or clean-up code runs. With killAt 0 the first
    // call already dies.
    if (stepsSeen++ == killAt) ::raise(SIGKILL);
}

TEST_F(DataTest, ACompletionKilledAtEachOfItsWritesIsBookedWholeOrNotAtAll) {
    int whole = 0, none = 0;
    for (int step = 0;; ++step) {
        // A level done once before, 100 money: completing pays 25 and marks it complete.
        GameLoader::Reset();
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{100}));
        GameLoader::SaveLevel(std::make_shared<LevelData>("Level1", 7, false, 0.5f, true));
        GameLoader::Reset();

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must end in _exit: returning would run the fixture's destructor and delete the
        // folder that the parent is about to inspect.
        if (child == 0) {
            killAt = step;
            SetReplaceObserver(&KillAtStep);
            GameLoader::SaveCompletion(std::make_shared<PlayerData>(PlayerData{125}),
                                       std::make_shared<LevelData>("Level1", 7, true, 1, true));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status);
        if (!killed) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // The next start sees both changes or neither.
        GameLoader::Reset();
        // Setting the folder again after the reset stands for a new start; a booking left by the
        // killed child must be settled by the time the loads below return.
        DataFolder::Set(folder);
        const int money = GameLoader::LoadPlayerData()->moneyCount;
        const bool complete = GameLoader::LoadLevelData("Level1")->isComplete;
        SCOPED_TRACE(::testing::Message() << "killed at step " << step);
        // Either 125 and complete or 100 and incomplete; a mix is a half-booked completion.
        EXPECT_EQ(money == 125, complete);
        EXPECT_TRUE(money == 100 || money == 125);
        EXPECT_FALSE(fs::exists(File("booking.json")));
        (complete ? whole : none)++;
        // A child that finished never reached this step number, so the kill points are used up.
        // Its run has already added one to whole, which is why the check below asks for more than
        // 1.
        if (!killed) break;
        ASSERT_LT(step, 20);
    }
    // Kills before the booking landed and after it, or the steps were never reached.
    EXPECT_GT(whole, 1);
    EXPECT_GT(none, 0);
}

TEST_F(DataTest, StaleTemporariesOfDeadWritersAreRemovedAtStart) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    // A dead child holds its process id until it is reaped; after this the name built from it
    // points to no running writer.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = ".pd.json.tmp-" + std::to_string(child) + "-0";
    const std::string mine = ".pd.json.tmp-" + std::to_string(::getpid()) + "-9";
    Put(File(dead), "half");
    Put(File(mine), "being written");
    Put(File("notes.tmp-1-2"), "someone's file");
    DataFolder::Reset();
    DataFolder::Set(folder);
    GameLoader::LoadSettings();
    EXPECT_FALSE(fs::exists(File(dead)));
    EXPECT_TRUE(fs::exists(File(mine)));
    EXPECT_TRUE(fs::exists(File("notes.tmp-1-2")));
}

TEST_F(DataTest, AnOversizedSaveFileIsSetAsideWithoutBeingRead) {
    {
        std::ofstream out(File("pd.json"), std::ios::binary);
        out.seekp(100ll * 1024 * 1024 * 1024 - 1);  // 100 GB, sparse
        out.put('=');
    }
    Log::Clear();
    // The limit in the logged text is 1048576 bytes, 1024 * 1024, which this file exceeds 102400
    // times over.
    EXPECT_EQ(GameLoader::LoadPlayerData(), nullptr);
    EXPECT_TRUE(fs::exists(File("pd.json.unreadable")));
    int lines = 0;
    for (const auto& line : Log::Lines()) lines += line.find("larger than 1048576 bytes") != std::string::npos;
    EXPECT_EQ(lines, 1);
    fs::remove(File("pd.json.unreadable"));
}

}  // namespace
}  // namespace cadence
