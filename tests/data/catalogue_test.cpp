// The level catalogue: music pages load with their levels and neighbours, the shipped pages hold
// every shipped level, and a page naming something that is not a record fails, naming both.
#include <fstream>
#include <set>

#include "data/asset_types.h"
#include "platform/content/content.h"
#include "tests/data/data_fixture.h"

namespace cadence {
namespace {

using testing::DataTest;

// Runs against the shipped pages until a test first calls Write(), which moves the content root to
// a new temporary folder. Tests that only read therefore see the real catalogue, and tests that
// write see nothing but their own records.
class MusicPages : public DataTest {
  protected:
    MusicPages() { RegisterDataAssets(); }
    ~MusicPages() override {
        // An empty path means Write() was never called, so there is no root to undo and no folder
        // to delete.
        if (!temp_.empty()) {
            Content::SetRoot({});
            std::error_code ignored;
            // The error_code overload reports failure without a filesystem exception, which must
            // not escape a destructor.
            std::filesystem::remove_all(temp_, ignored);
        }
    }
    // A content root of its own, for pages written by the test.
    void Write(const std::string& asset, const std::string& text) {
        if (temp_.empty()) {
            // A mutable string, because mkdtemp replaces the six X characters in place with the
            // name it created.
            std::string pattern = (std::filesystem::temp_directory_path() / "cadence-pages-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            temp_ = pattern;
            Content::SetRoot(temp_);
        }
        auto file = temp_ / "assets" / (asset + ".json");
        // Asset names contain folders: "pages/one" becomes assets/pages/one.json, so assets/pages
        // has to exist first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Writes the smallest level record these tests need; Level("A") is then loaded as "levels/A"
    // and has the levelName "A".
    void Level(const std::string& name) {
        Write("levels/" + name, R"({"format": 1, "type": "level-item", "levelName": ")" + name + R"("})");
    }
    std::filesystem::path temp_;
};

TEST_F(MusicPages, ShippedPagesLinkBothWaysAndHoldEveryLevelOnce) {
    auto pages = Assets::LoadAll<MusicLevel>("pages", true);
    ASSERT_EQ(pages.size(), 3u);
    // A multiset keeps repeats, so a level placed on two pages appears twice here and no longer
    // matches the records. A plain set would hide that.
    std::multiset<std::string> onPages;
    int bonus = 0;
    for (const auto& page : pages) {
        EXPECT_EQ(page->levelDataItems.size(), 3u);
        for (const auto& item : page->levelDataItems) onPages.insert(item->levelName);
        bonus += page->isBonusLevel;
        // Each link is answered from the other side.
        if (auto left = page->leftMusicLevel.lock()) {
            EXPECT_EQ(left->rightMusicLevel.lock(), page);
        }
        if (auto right = page->rightMusicLevel.lock()) {
            EXPECT_EQ(right->leftMusicLevel.lock(), page);
        }
    }
    EXPECT_EQ(bonus, 1);
    std::multiset<std::string> records;
    for (const auto& item : Assets::LoadAll<LevelDataItem>("levels", true)) records.insert(item->levelName);
    EXPECT_EQ(onPages, records) << "every level is on exactly one page";

    // The order a player pages through: the first page, the second, then the bonus page.
    auto first = Assets::Load<MusicLevel>("pages/page-1");
    EXPECT_FALSE(first->leftMusicLevel.lock());
    EXPECT_EQ(first->levelDataItems.front()->levelName, "Level1");
    EXPECT_TRUE(first->levelDataItems.front()->isOpenLevel);
    auto second = first->rightMusicLevel.lock();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->levelDataItems.front()->previousLevel);
    // The chain of levels crosses the page boundary: the second page's first level follows the
    // last level of the first page.
    EXPECT_EQ(second->levelDataItems.front()->previousLevel->levelName, "Level3");
    auto bonusPage = second->rightMusicLevel.lock();
    ASSERT_TRUE(bonusPage);
    EXPECT_TRUE(bonusPage->isBonusLevel);
    EXPECT_EQ(bonusPage, Assets::Load<MusicLevel>("pages/bonus")) << "one shared record per page";
    EXPECT_TRUE(bonusPage->levelDataItems.front()->isOpenLevel) << "the wheel's prize opens it at once";
}

// The two pages form a cycle, so loading either one meets the other while the first is still
// unfinished. Both links must end at the same two records instead of loading without end or making
// copies.
TEST_F(MusicPages, PagesThatNameEachOtherLoadOnceWhicheverComesFirst) {
    Level("A");
    Level("B");
    Write("pages/one", R"({"format": 1, "type": "music-level", "levelDataItems": ["levels/A"],
                          "rightMusicLevel": "pages/two"})");
    // Both sides name the same page, which is allowed: a neighbour may appear twice.
    Write("pages/two", R"({"format": 1, "type": "music-level", "levelDataItems": ["levels/B"],
                          "leftMusicLevel": "pages/one", "rightMusicLevel": "pages/one", "isBonusLevel": true})");
    // Loads "two" first, so "one" is reached through a link before it is asked for by its own
    // path.
    auto two = Assets::Load<MusicLevel>("pages/two");
    auto one = Assets::Load<MusicLevel>("pages/one");
    EXPECT_EQ(two->leftMusicLevel.lock(), one);
    EXPECT_EQ(two->rightMusicLevel.lock(), one);
    EXPECT_EQ(one->rightMusicLevel.lock(), two);
    EXPECT_TRUE(two->isBonusLevel);
    // The page holds the same level object that a direct load returns, since the comparison is
    // between pointers.
    EXPECT_EQ(one->levelDataItems.at(0), Assets::Load<LevelDataItem>("levels/A"));
}

TEST_F(MusicPages, APageNamingWhatIsNotARecordFailsNamingBoth) {
    Level("A");
    // A valid record of the wrong type. Its type comes from the "type" member, not from the folder
    // it lies in.
    Write("skins/not-a-level", R"({"format": 1, "type": "music-level"})");
    struct Case {
        const char* name;
        const char* page;
        // Each part must occur somewhere in the message, in any order. Where a reference fails,
        // the parts cover both the page that names it and the underlying reason.
        std::vector<std::string> expected;  // parts of the message
    } cases[] = {
        {"missing level", R"({"format": 1, "type": "music-level", "levelDataItems": ["levels/A", "levels/Gone"]})",
         {"pages/bad.json:1:", "page 'pages/bad' names the level 'levels/Gone', which is not a level record",
          "no asset 'levels/Gone'"}},
        {"level of another type", R"({"format": 1, "type": "music-level", "levelDataItems": ["skins/not-a-level"]})",
         {"page 'pages/bad' names the level 'skins/not-a-level'", "is 'music-level', not 'level-item'"}},
        {"missing neighbour", R"({"format": 1, "type": "music-level", "leftMusicLevel": "pages/nowhere"})",
         {"page 'pages/bad' names the neighbour page 'pages/nowhere'", "no asset 'pages/nowhere'"}},
        {"level not a path", R"({"format": 1, "type": "music-level", "levelDataItems": [3]})",
         {"a page's level is a level-item path"}},
        {"unknown member", R"({"format": 1, "type": "music-level", "levels": []})",
         {"unknown member 'levels' of music-level"}},
    };
    for (const Case& c : cases) {
        // Every case reuses the path "pages/bad", so what earlier loads left is dropped before the
        // file is replaced.
        Assets::Clear();
        Write("pages/bad", c.page);
        try {
            Assets::Load<MusicLevel>("pages/bad");
            // Reached only if the load did not throw. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            for (const std::string& part : c.expected)
                EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
        }
    }
    // Nothing of a failed page stays: a fixed file loads.
    Assets::Clear();
    Write("pages/bad", R"({"format": 1, "type": "music-level", "levelDataItems": ["levels/A"]})");
    EXPECT_EQ(Assets::Load<MusicLevel>("pages/bad")->levelDataItems.size(), 1u);
}

}  // namespace
}  // namespace cadence
