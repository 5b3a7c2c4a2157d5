// Start-up with one store damaged: that store is kept aside and only its record rebuilt; the
// player's money, skins and launch count in the other files come through untouched.
#include <unistd.h>

#include <fstream>
#include <map>

#include "data/base64.h"
#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/file_io.h"
#include "platform/io/key_value_store.h"
#include "tests/support/shell_fixture.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;
using testing::ShellTest;

// At this step the 3.2 simulated seconds run after a launch are 32 frames, enough to pass the
// three-second wait before the menu.
constexpr float kFrame = 0.1f;

// The ways a store can be spoiled. A new value also needs a branch in Name and in Apply and an
// entry in AllCases, which lists the values by hand.
enum class Damage { Missing, Empty, NotBase64, TruncatedJson, WrongTypes, Folder, LinkOut };

// The result becomes part of a test name, so it may hold only letters, digits and underscores.
// Without a default branch, compilers can warn about a value that is not handled.
const char* Name(Damage d) {
    switch (d) {
        case Damage::Missing: return "Missing";
        case Damage::Empty: return "Empty";
        case Damage::NotBase64: return "NotBase64";
        case Damage::TruncatedJson: return "TruncatedJson";
        case Damage::WrongTypes: return "WrongTypes";
        case Damage::Folder: return "Folder";
        case Damage::LinkOut: return "LinkOut";
    }
    return "";
}

struct StoreCase {
    std::string file;
    Damage damage;
};

// Each parameter pairs one store file with one kind of damage. The fixture launches the game,
// spoils the store and records the folder's contents for comparison.
class DamagedStore : public ShellTest, public ::testing::WithParamInterface<StoreCase> {
  protected:
    // The menu builder is registered after Relaunch and before start-up, so the current engine
    // knows the scene by the time start-up asks for it. The single frame lets the new components
    // start.
    void Launch() {
        Relaunch();
        Engine::Current().RegisterSceneBuilder("Menu", [](const std::string&, std::string&) {
            Engine::Current().CreateObject("Menu marker");
            return true;
        });
        CreateStartup();
        h.Frame(kFrame);
    }

    // Maps each file name directly in the data folder to its content. Subfolders are skipped, but
    // a link to an existing file counts as a regular file because the check follows links.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) files[e.path().filename().string()] = Slurp(e.path().filename().string());
        return files;
    }

    // What the damage puts in the store's place.
    void Apply(const StoreCase& c, const fs::path& outside) const {
        // The preferences are written as plain JSON, the other stores as Base64 around JSON.
        // Damage meant for the JSON layer must therefore be encoded for those stores, or it would
        // only repeat the NotBase64 case.
        const bool prefs = c.file == KeyValueStore::kFileName;
        // The name has to be free before a folder or link can be created there. For Missing, this
        // removal is the whole damage.
        fs::remove(File(c.file));
        switch (c.damage) {
            case Damage::Missing: break;
            case Damage::Empty: Put(c.file, ""); break;
            case Damage::NotBase64: Put(c.file, "garbage!!"); break;
            case Damage::TruncatedJson:
                Put(c.file, prefs ? std::string("{\"OpenCount\":") : Base64::Encode("{\"moneyCount\":50"));
                break;
            case Damage::WrongTypes:
                // Both texts parse as JSON but have the wrong shape: an array where an object
                // belongs, or a string, a number and an array as field values.
                Put(c.file, prefs ? std::string("[1,2]")
                                  : Base64::Encode(R"({"moneyCount":"lots","skins":7,"volumeMusic":[]})"));
                break;
            case Damage::Folder: fs::create_directory(File(c.file)); break;
            case Damage::LinkOut: fs::create_symlink(outside, File(c.file)); break;
        }
    }
};

TEST_P(DamagedStore, OnlyThatRecordIsRebuiltAndEveryOtherFileStaysAsItWas) {
    const StoreCase c = GetParam();
    // A player with money and a bought skin, after three launches.
    Launch();
    // 5000 differs from the starting 250, so a kept record can be told from a rebuilt one.
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{5000}));
    GameLoader::skinArray->skins[2].isPurchased = true;
    GameLoader::SaveSkinData(GameLoader::skinArray);
    Launch();
    Launch();
    ASSERT_EQ(KeyValueStore::GetInt("OpenCount", -1), 3);
    const std::string outsideText = "a file that is not the game's";
    const fs::path outside = folder.parent_path() / (folder.filename().string() + "-outside.json");
    { std::ofstream(outside, std::ios::binary) << outsideText; }

    Apply(c, outside);
    // Taken after the damage and before the launch, so it is the baseline for the other files; the
    // damaged store is checked separately.
    std::map<std::string, std::string> before = Snapshot();
    before.erase(c.file);
    Log::Clear();
    Launch();
    h.RunSeconds(3.2f, kFrame);
    EXPECT_EQ(Engine::Current().activeScene().name, "Menu");  // the game starts and plays

    // Nothing outside the data folder changed, and a link was never followed.
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), outsideText);
    fs::remove(outside);

    // The damaged content is kept aside, byte for byte (an empty or missing file has none).
    const fs::path aside = fs::path(File(c.file)) += ".unreadable";
    const bool damaged = c.damage == Damage::NotBase64 || c.damage == Damage::TruncatedJson ||
                         c.damage == Damage::WrongTypes || c.damage == Damage::LinkOut;
    // symlink_status looks at the link itself. The outside file has just been deleted, so a check
    // that follows links would report the moved link as absent.
    EXPECT_EQ(fs::exists(fs::symlink_status(aside)), damaged);
    if (c.damage == Damage::LinkOut) {
        EXPECT_TRUE(fs::is_symlink(aside));
    }
    // A folder in the store's place is not moved: it stays, still empty, and exactly one log line
    // mentions the store.
    if (c.damage == Damage::Folder) {
        EXPECT_TRUE(fs::is_directory(File(c.file)));
        EXPECT_TRUE(fs::is_empty(File(c.file)));
        int lines = 0;
        for (const auto& line : Log::Lines()) lines += line.find(c.file) != std::string::npos;
        EXPECT_EQ(lines, 1) << ::testing::PrintToString(Log::Lines());
    }

    // Every other file is as it was; the launch count moves on unless it was the one lost.
    std::map<std::string, std::string> after = Snapshot();
    after.erase(c.file);
    after.erase(aside.filename().string());
    // Every launch rewrites the count, so the preferences are checked by value and dropped from
    // both maps. Kept preferences go from 3 to 4; lost ones start from zero and reach 1.
    if (c.file != KeyValueStore::kFileName) {
        EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 4);
        after.erase(KeyValueStore::kFileName);
        before.erase(KeyValueStore::kFileName);
    } else {
        EXPECT_EQ(KeyValueStore::GetInt("OpenCount", -1), 1);
    }
    // The analytics log only grows.
    const std::string log = "analytics.jsonl";
    if (before.count(log)) {
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // old log is a prefix of the new one.
        EXPECT_EQ(after[log].rfind(before[log], 0), 0u);
        after.erase(log);
        before.erase(log);
    }
    // Comparing whole maps also catches a stray new file, since only the set-aside name was
    // excused.
    EXPECT_EQ(after, before);

    // The records: the lost one rebuilt, the others as the player left them.
    EXPECT_TRUE(EventsNamed("Fist Open").empty());
    ASSERT_NE(GameLoader::settings, nullptr);
    ASSERT_NE(GameLoader::playerData, nullptr);
    ASSERT_NE(GameLoader::skinArray, nullptr);
    EXPECT_EQ(GameLoader::playerData->moneyCount, c.file == "pd.json" ? 250 : 5000);
    const auto& skins = GameLoader::skinArray->skins;
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_TRUE(skins[0].choiced);
    EXPECT_TRUE(skins[2].isPurchased) << "a bought skin survives; a lost skin file comes back from its copy";
    EXPECT_NE(CharacterAppearance::squareSprite, nullptr);
    // With a folder in the way a record may exist only in memory, so the saved copies are checked
    // for the other damages. There a rebuilt record must also have reached the disk.
    if (c.damage != Damage::Folder) {
        ASSERT_NE(SavedSettings(), nullptr);
        ASSERT_NE(SavedPlayerData(), nullptr);
        EXPECT_EQ(SavedPlayerData()->moneyCount, GameLoader::playerData->moneyCount);
    }
}

// Crosses four stores with seven damages, giving 28 cases.
std::vector<StoreCase> AllCases() {
    std::vector<StoreCase> cases;
    for (const char* file : {"settings.json", "pd.json", "skinpack.json", "prefs.json"}) {
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::NotBase64, Damage::TruncatedJson, Damage::WrongTypes,
                         Damage::Folder, Damage::LinkOut})
            cases.push_back({file, d});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Startup, DamagedStore, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             // Test names cannot contain a dot, so the extension is cut off:
                             // "pd.json" with NotBase64 becomes "pd_NotBase64".
                             std::string file = info.param.file.substr(0, info.param.file.find('.'));
                             return file + "_" + Name(info.param.damage);
                         });

}  // namespace
}  // namespace cadence
