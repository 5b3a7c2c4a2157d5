/*
 * Checks what GameLoader writes, what it keeps in memory, how stored skins are merged with a pack,
 * and how bad files, names and records are handled. Tests save through GameLoader or plant raw
 * bytes with Put, then load again or look at the file with Slurp. The cached settings, player,
 * skin and level records are static and outlive single calls, so a test that wants its answer from
 * the disk calls Reset first. Setting up skins also writes to the shared CharacterAppearance,
 * which the skin tests read back.
 */
#include <cmath>
#include <limits>

#include "data/base64.h"
#include "data/character_appearance.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "tests/data/data_fixture.h"

namespace cadence {
namespace {

using testing::DataTest;

// 0.1f has no exact binary form, so it shows whether floats are written in their short decimal
// form; 0.5 and 0.75 are exact.
std::shared_ptr<Settings> SomeSettings(std::string language = "EN") {
    auto s = std::make_shared<Settings>();
    s->volumeMusic = 0.5f;
    s->volumeSounds = 0.75f;
    s->useSkinTrace = true;
    s->language = std::move(language);
    s->autoRetry = false;
    s->backGroundMusicVolume = 1;
    s->uiSoundsVolume = 0.1f;
    return s;
}

// ---- the file layout ----------------------------------------------------------------------------

TEST_F(DataTest, SettingsFileIsBase64OfCompactJsonInFieldOrder) {
    // Comparing the whole encoded text pins the key order, the lack of blanks, 1 without a decimal
    // point and 0.1 for 0.1f. Reordering the fields would break this test even if loading still
    // worked.
    GameLoader::SaveSettings(SomeSettings("RU"));
    const std::string expectedJson =
        R"({"volumeMusic":0.5,"volumeSounds":0.75,"useSkinTrace":true,"language":"RU","autoRetry":false,)"
        R"("backGroundMusicVolume":1,"uiSoundsVolume":0.1})";
    EXPECT_EQ(Slurp("settings.json"), Base64::Encode(expectedJson));
}

TEST_F(DataTest, LevelFileIsNamedByTheLevelAndHoldsItsFiveFields) {
    // The blank in the level name goes into the file name unchanged.
    GameLoader::SaveLevel(std::make_shared<LevelData>("Neon Drift", 7, true, 1.0f, true));
    EXPECT_EQ(Base64::Decode(Slurp("Neon Drift.json")),
              R"({"levelName":"Neon Drift","attempts":7,"isComplete":true,"progress":1,"isOpenLevel":true})");
}

TEST_F(DataTest, PlayerAndSkinFilesHoldTheirRecords) {
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{1250}));
    EXPECT_EQ(Base64::Decode(Slurp("pd.json")), R"({"moneyCount":1250})");

    auto pack = Pack(1, 1);
    auto skins = std::make_shared<SkinArray>(pack->skinArray);
    // Set on the aircraft skin alone, so the two lists differ in more than their class and can't
    // be swapped unnoticed.
    skins->airCraftSkins[0].forAds = true;
    GameLoader::SaveSkinData(skins);
    int square = skins->skins[0].icone.instanceID();
    int air = skins->airCraftSkins[0].icone.instanceID();
    // Picture ids are handed out at run time, so the expected text is built around the actual
    // ones. Were they zero or equal, the comparison below would prove little about which picture
    // was written where.
    EXPECT_NE(square, 0);
    EXPECT_NE(square, air);
    EXPECT_EQ(Base64::Decode(Slurp("skinpack.json")),
              R"({"skins":[{"id":0,"icone":{"instanceID":)" + std::to_string(square) +
                  R"(},"isPurchased":true,"choiced":true,"forAds":false,"cost":100,"skinClass":0}],)"
                  R"("airCraftSkins":[{"id":0,"icone":{"instanceID":)" +
                  std::to_string(air) +
                  R"(},"isPurchased":true,"choiced":true,"forAds":true,"cost":100,"skinClass":1}]})");
}

TEST_F(DataTest, SavedRecordsReadBackEqual) {
    auto settings = SomeSettings("DE");
    settings->volumeSounds = 0.3f;  // no short decimal form
    GameLoader::SaveSettings(settings);
    GameLoader::SaveLevel(std::make_shared<LevelData>("L", 3, false, 0.4567891f, true));
    auto skins = std::make_shared<SkinArray>(Pack(3, 2)->skinArray);
    GameLoader::SaveSkinData(skins);

    // From here on the records can come only from the files, so the comparisons test reading and
    // not the cache.
    GameLoader::Reset();
    ASSERT_TRUE(GameLoader::LoadSettings());
    EXPECT_EQ(*GameLoader::settings, *settings);
    ASSERT_TRUE(GameLoader::LoadLevel("L"));
    // The floats are compared exactly: the written text must carry enough digits for 0.4567891f to
    // come back as the same value.
    EXPECT_EQ(*GameLoader::currentLevelData, LevelData("L", 3, false, 0.4567891f, true));
    ASSERT_TRUE(GameLoader::LoadSkinData());
    EXPECT_EQ(*GameLoader::skinArray, *skins);
    // Within the run, the pictures come back with the identity.
    EXPECT_EQ(GameLoader::skinArray->skins[2].icone.sprite(), skins->skins[2].icone.sprite());
}

TEST_F(DataTest, FailedMessageIsPlainText) {
    GameLoader::SaveMessage("Сохранение не удалось");
    EXPECT_EQ(Slurp("FAILED.json"), "Сохранение не удалось");
    // A shorter second message shows that the file is replaced whole, with nothing appended and no
    // tail of the longer text left over.
    GameLoader::SaveMessage("x");
    EXPECT_EQ(Slurp("FAILED.json"), "x");
}

// ---- the store's edge cases ------------------------------------------------------------------

TEST_F(DataTest, FirstRunCreatesEmptyFilesAndYieldsNoRecord) {
    EXPECT_EQ(GameLoader::LoadSettings(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(File("settings.json")));
    EXPECT_EQ(Slurp("settings.json"), "");
    // The first call found no file and created an empty one; this one meets that empty file. Both
    // must mean "no record" and neither is an error.
    EXPECT_EQ(GameLoader::LoadSettings(), nullptr);
    EXPECT_EQ(GameLoader::GetSettings(), nullptr);
    EXPECT_EQ(GameLoader::LoadPlayerData(), nullptr);
    EXPECT_EQ(Slurp("pd.json"), "");
    EXPECT_EQ(GameLoader::LoadSkinData(), nullptr);
    EXPECT_EQ(Slurp("skinpack.json"), "");
}

TEST_F(DataTest, EmptySettingsFileEmptiesTheCache) {
    GameLoader::SaveSettings(SomeSettings());
    // Written behind the store's back, so the cache still holds the saved settings when the load
    // starts. The load must clear them, not fall back on them.
    Put("settings.json", "");
    EXPECT_EQ(GameLoader::LoadSettings(), nullptr);
    EXPECT_EQ(GameLoader::settings, nullptr);
}

// Skins behave unlike settings here: a file with no square skins yields the record already cached
// instead of emptying the cache.
TEST_F(DataTest, SkinFileWithoutSquareSkinsLeavesTheCacheAlone) {
    EXPECT_EQ(GameLoader::LoadSkinData(), nullptr);  // none cached: stays none

    auto skins = std::make_shared<SkinArray>(Pack(2, 1)->skinArray);
    GameLoader::SaveSkinData(skins);
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"no square skins", Base64::Encode(R"({"skins":[],"airCraftSkins":[]})")},
    };
    for (const Case& c : cases) {
        Put("skinpack.json", c.content);
        // Compares pointers, so the very object that was saved must come back, not an equal copy.
        EXPECT_EQ(GameLoader::LoadSkinData(), skins) << c.what;
        EXPECT_EQ(GameLoader::skinArray, skins) << c.what;
    }
}

TEST_F(DataTest, CurrentLevelWithTheCachedNameIsNotReadAgain) {
    auto level = std::make_shared<LevelData>("One", 1, false, 0.25f, true);
    GameLoader::SaveLevel(level);
    Put("One.json", "not base64 at all!");  // reading it now would fail
    EXPECT_EQ(GameLoader::GetCurrentLevelData("One"), level);

    // Another name without a file: no record, and the cache is emptied.
    EXPECT_EQ(GameLoader::GetCurrentLevelData("Two"), nullptr);
    // The lookup of "Two" replaced the cached "One" with nothing, so a caller can't go on with the
    // wrong level's record.
    EXPECT_EQ(GameLoader::currentLevelData, nullptr);
    // A missing level file isn't created by looking for it, while the settings, player and skin
    // files are.
    EXPECT_FALSE(std::filesystem::exists(File("Two.json")));

    // Names compare exactly.
    GameLoader::SaveLevel(std::make_shared<LevelData>("Three", 0, false, 0, true));
    EXPECT_EQ(GameLoader::GetCurrentLevelData("three"), nullptr);
}

TEST_F(DataTest, CurrentLevelLoadsWhenNothingIsCached) {
    // SaveLevelData writes the file without caching the record, so the lookup below has to read
    // the disk. It then caches what it read, and the repeated lookup returns the same object.
    GameLoader::SaveLevelData(LevelData("Four", 9, true, 1, true));
    EXPECT_EQ(GameLoader::currentLevelData, nullptr);
    auto loaded = GameLoader::GetCurrentLevelData("Four");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->attempts, 9);
    EXPECT_EQ(GameLoader::currentLevelData, loaded);
    EXPECT_EQ(GameLoader::GetCurrentLevelData("Four"), loaded);
}

TEST_F(DataTest, LevelDataOperationsLeaveTheCacheAlone) {
    EXPECT_EQ(GameLoader::LoadLevelData("Missing"), nullptr);
    // Asking for a missing level must not leave an empty file behind.
    EXPECT_EQ(FileCount(), 0);

    auto cached = std::make_shared<LevelData>("Cached", 2, false, 0.5f, true);
    GameLoader::SaveLevel(cached);
    GameLoader::SaveLevelData(LevelData("Bonus", 0, false, 0, true));
    EXPECT_EQ(GameLoader::currentLevelData, cached);
    auto bonus = GameLoader::LoadLevelData("Bonus");
    ASSERT_TRUE(bonus);
    EXPECT_TRUE(bonus->isOpenLevel);
    EXPECT_EQ(GameLoader::currentLevelData, cached);
    // A miss in LoadLevel keeps the cached level, whereas a miss in GetCurrentLevelData clears it.
    // Code that moves from one to the other must allow for that.
    EXPECT_EQ(GameLoader::LoadLevel("Missing"), nullptr);
    EXPECT_EQ(GameLoader::currentLevelData, cached);  // a missing file caches nothing
}

TEST_F(DataTest, SetLanguageCyclesAndAlwaysSaves) {
    struct Case {
        const char* from;
        const char* to;
    };
    // RU, EN and DE form a ring. Other codes, the empty one and lower-case "ru" among them, stay
    // as they are because codes are matched exactly.
    const Case cases[] = {{"RU", "EN"}, {"EN", "DE"}, {"DE", "RU"}, {"FR", "FR"}, {"", ""}, {"ru", "ru"}};
    for (const Case& c : cases) {
        GameLoader::SaveSettings(SomeSettings(c.from));
        // With the file gone, only SetLanguage can bring the record back. This catches a version
        // that skips the save when the code doesn't change, as for "FR".
        std::filesystem::remove(File("settings.json"));
        GameLoader::SetLanguage();
        EXPECT_EQ(GameLoader::GetCurrentLanguage(), c.to) << c.from;
        GameLoader::Reset();
        ASSERT_TRUE(GameLoader::LoadSettings()) << c.from;
        EXPECT_EQ(GameLoader::settings->language, c.to) << c.from;
    }
}

TEST_F(DataTest, SettersChangeTheCachedRecordAndSave) {
    GameLoader::SaveSettings(SomeSettings());
    auto cached = GameLoader::settings;
    // The four volumes are different eighths: exact as floats, and distinct enough to expose a
    // setter that writes to another's field.
    GameLoader::SetMusicVolume(0.125f);
    GameLoader::SetSoundsVolume(0.25f);
    GameLoader::SetBackgroundMusicVolume(0.375f);
    GameLoader::SetButtonsSoundsVolume(0.625f);
    GameLoader::SetAutoRetry(true);
    GameLoader::SetUseSkinTrace(false);
    EXPECT_EQ(GameLoader::settings, cached);  // the same shared record, changed in place
    // The values read below come from the disk, so the setters must have saved them without a
    // separate save call.
    GameLoader::Reset();
    auto read = GameLoader::GetSettings();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->volumeMusic, 0.125f);
    EXPECT_EQ(read->volumeSounds, 0.25f);
    EXPECT_EQ(read->backGroundMusicVolume, 0.375f);
    EXPECT_EQ(read->uiSoundsVolume, 0.625f);
    EXPECT_TRUE(read->autoRetry);
    EXPECT_FALSE(read->useSkinTrace);
}

TEST_F(DataTest, SaveFileWithLineBreaksAndBlanksStillReads) {
    std::string text = Base64::Encode(R"({"moneyCount":42})");
    std::string broken;
    for (size_t i = 0; i < text.size(); ++i) {
        broken += text[i];
        // Breaks the text after each fifth character, in turn with two blanks and a line break: i
        // = 4 is even and gives blanks, i = 9 is odd and gives "\r\n", i = 14 gives blanks again.
        if (i % 5 == 4) broken += i % 2 ? "\r\n" : "  ";
    }
    broken += "\n";
    Put("pd.json", broken);
    auto player = GameLoader::LoadPlayerData();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->moneyCount, 42);
}

TEST_F(DataTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Put("pd.json", Base64::Encode(R"({"gems":5})"));
    // An object with no known key is still a record, filled with defaults, while an empty file
    // gives no record at all.
    ASSERT_TRUE(GameLoader::LoadPlayerData());
    EXPECT_EQ(GameLoader::playerData->moneyCount, 0);
}

// ---- skins ------------------------------------------------------------------------------------

TEST_F(DataTest, LongerPackAppendsTheNewSkinsWithTheirAuthoredValues) {
    auto pack = Pack(5, 3);
    pack->skinArray.skins[4].forAds = true;
    // The stored list is from an older version: 3 square skins, the player owns 2 and chose 2.
    auto stored = std::make_shared<SkinArray>();
    for (int i = 0; i < 3; ++i) stored->skins.push_back(pack->skinArray.skins[static_cast<size_t>(i)]);
    stored->skins[0].choiced = false;
    stored->skins[2].isPurchased = true;
    stored->skins[2].choiced = true;
    stored->skins[1].icone = PictureRef::FromInstanceID(987654);  // picture ids from a file are not relied on
    stored->airCraftSkins = pack->skinArray.airCraftSkins;
    // Put straight into the cache without a file, so the final check can show that InitSkins saves
    // nothing.
    GameLoader::skinArray = stored;

    GameLoader::InitSkins(*pack);
    const auto& skins = GameLoader::skinArray->skins;
    ASSERT_EQ(skins.size(), 5u);
    // The pack marks skin 0 as chosen but the stored list doesn't, and the stored choice wins.
    // Ownership and choice come from the player's list, pictures from the pack.
    EXPECT_FALSE(skins[0].choiced);
    EXPECT_TRUE(skins[2].isPurchased && skins[2].choiced);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(skins[i].icone, pack->skinArray.skins[i].icone) << i;
    EXPECT_EQ(skins[4], pack->skinArray.skins[4]);  // appended as authored
    EXPECT_TRUE(skins[4].forAds);
    EXPECT_FALSE(std::filesystem::exists(File("skinpack.json")));  // nothing saved here
}

TEST_F(DataTest, SameLengthReattachesPicturesByPosition) {
    auto pack = Pack(2, 2);
    auto stored = std::make_shared<SkinArray>(pack->skinArray);
    stored->skins[1].isPurchased = true;
    // An id foreign to the pack here and an empty reference below: with lists of equal length both
    // are replaced by the pack's picture at the same index, whatever they held.
    stored->skins[0].icone = PictureRef::FromInstanceID(5);
    stored->airCraftSkins[1].icone = PictureRef();
    GameLoader::skinArray = stored;
    GameLoader::InitSkins(*pack);
    EXPECT_EQ(GameLoader::skinArray->skins[0].icone, pack->skinArray.skins[0].icone);
    EXPECT_EQ(GameLoader::skinArray->airCraftSkins[1].icone, pack->skinArray.airCraftSkins[1].icone);
    EXPECT_TRUE(GameLoader::skinArray->skins[1].isPurchased);
}

// When the stored list is longer than the pack, position says nothing about which skins were
// dropped, so entries are kept or removed by their picture.
TEST_F(DataTest, LongerStoredListDropsSkinsWhosePictureLeftThePack) {
    auto pack = Pack(3, 1);
    auto retired = Picture("Skins/Retired");
    struct Case {
        const char* what;
        std::vector<int> stored;  // pack positions, -1 for the retired picture
        std::vector<int> kept;
    };
    // In the second row indexes 2 and 4 are retired and go, while 2, 0, 1 keep their stored order.
    // In the last row picture 1 appears twice and both entries stay, so the list may remain longer
    // than the pack.
    const Case cases[] = {
        {"one retired", {0, -1, 1, 2}, {0, 1, 2}},
        {"reordered and retired", {2, 0, -1, 1, -1}, {2, 0, 1}},
        {"all still in the pack", {0, 1, 2, 1}, {0, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<SkinData> list;
        for (int p : c.stored) {
            SkinData s =
                p < 0 ? Skin(9, SkinClass::Square, retired) : pack->skinArray.skins[static_cast<size_t>(p)];
            // The cost marks the entry: position 2 gives 9, a retired one gives 6. The pack's own
            // cost is 100, so an entry overwritten from the pack would show up.
            s.cost = 7 + p;  // stored values must survive
            list.push_back(s);
        }
        // Takes the pack's list first and edits the stored list in place.
        GameLoader::InitArrays(pack->skinArray.skins, list);
        ASSERT_EQ(list.size(), c.kept.size()) << c.what;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].icone, pack->skinArray.skins[static_cast<size_t>(c.kept[i])].icone) << c.what;
            EXPECT_EQ(list[i].cost, 7 + c.kept[i]) << c.what;
        }
    }
}

TEST_F(DataTest, StoredSkinsKeepTheirPicturesAcrossRuns) {
    // Run 1 saves a list longer than the pack of run 2 will be.
    {
        // The inner scope lets go of run 1's pack and skins before the reset, so run 2 can't be
        // helped by local references to the old pictures.
        auto pack = Pack(4, 1);
        auto skins = std::make_shared<SkinArray>(pack->skinArray);
        skins->skins[3].isPurchased = true;
        GameLoader::SaveSkinData(skins);
    }
    // The stored ids must mean the same pictures after this, though run 2 draws new ones and
    // shares only their names. Four stored skins against three in the pack takes the path that
    // drops entries by picture, so ids that no longer matched would empty the list.
    ResetProcess();
    // Run 2: the pack lost its last skin; its pictures are drawn anew under the same names.
    auto pack = Pack(3, 1);
    GameLoader::SetupSkins(pack.get());
    ASSERT_TRUE(GameLoader::skinArray);
    const auto& skins = GameLoader::skinArray->skins;
    ASSERT_EQ(skins.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(skins[i].icone.sprite(), pack->skinArray.skins[i].icone.sprite());
}

TEST_F(DataTest, SelectSkinBySkinPrizeTouchesOnlyItsList) {
    auto pack = Pack(3, 4);
    auto skins = std::make_shared<SkinArray>(pack->skinArray);
    skins->airCraftSkins[1].choiced = true;  // two chosen: both cleared
    GameLoader::SaveSkinData(skins);
    // Removes the file just saved, so finding it later proves that selecting the prize wrote it
    // again.
    std::filesystem::remove(File("skinpack.json"));
    // A copy of the square list, not a reference, so changes made by the call would show in the
    // comparison.
    auto squareBefore = GameLoader::skinArray->skins;

    GameLoader::SelectSkinBySkinPrize(SkinClass::AirCraft, 2);
    const auto& air = GameLoader::skinArray->airCraftSkins;
    for (size_t i = 0; i < air.size(); ++i) EXPECT_EQ(air[i].choiced, i == 2) << i;
    // A prize is owned as soon as it is selected; in the pack only skin 0 was.
    EXPECT_TRUE(air[2].isPurchased);
    EXPECT_EQ(CharacterAppearance::aircraftSprite, pack->skinArray.airCraftSkins[2].icone.sprite());
    EXPECT_EQ(GameLoader::skinArray->skins, squareBefore);
    ASSERT_TRUE(std::filesystem::exists(File("skinpack.json")));
    GameLoader::Reset();
    ASSERT_TRUE(GameLoader::LoadSkinData());
    EXPECT_TRUE(GameLoader::skinArray->airCraftSkins[2].choiced);

    // The pack has three square skins, so index 3 is the first one past the end.
    EXPECT_THROW(GameLoader::SelectSkinBySkinPrize(SkinClass::Square, 3), std::out_of_range);
}

TEST_F(DataTest, ChosenSquareSkinDressesTheSharedAppearance) {
    auto material = Material::Create(MaterialKind::TintedSprite, "Materials/Skin");
    int loads = 0;
    // Stands in for loading the material and counts the calls, so a second load would be noticed.
    // It captures locals by reference and is valid only while this test runs.
    GameLoader::skinMaterialLoader = [&] {
        ++loads;
        return material;
    };
    auto pack = Pack(3, 2);
    auto skins = std::make_shared<SkinArray>(pack->skinArray);
    skins->skins[0].choiced = false;
    skins->skins[1].choiced = true;
    skins->skins[2].choiced = true;  // the walk stops at the first chosen one
    GameLoader::skinArray = skins;
    GameLoader::SetupSkins();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(CharacterAppearance::skinMaterial, material);
    EXPECT_EQ(CharacterAppearance::squareSprite, pack->skinArray.skins[1].icone.sprite());
    // The chosen sprite's texture is also put into the shared material, so whatever draws with
    // that material changes with the skin.
    EXPECT_EQ(material->mainTexture(), pack->skinArray.skins[1].icone.sprite()->texture);
    EXPECT_EQ(CharacterAppearance::aircraftSprite, pack->skinArray.airCraftSkins[0].icone.sprite());

    // No chosen skin: nothing changes; the material is not loaded twice.
    for (auto& s : skins->skins) s.choiced = false;
    for (auto& s : skins->airCraftSkins) s.choiced = false;
    GameLoader::SetupSkins();
    // Still 1 after the second setup: the material kept in CharacterAppearance is used again.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(CharacterAppearance::squareSprite, pack->skinArray.skins[1].icone.sprite());
    EXPECT_EQ(material->mainTexture(), pack->skinArray.skins[1].icone.sprite()->texture);
    EXPECT_EQ(CharacterAppearance::aircraftSprite, pack->skinArray.airCraftSkins[0].icone.sprite());
}

TEST_F(DataTest, FastSetupSkinsNeedsACachedRecord) {
    auto material = Material::Create();
    GameLoader::skinMaterialLoader = [&] { return material; };
    auto pack = Pack(2, 1);
    GameLoader::SaveSkinData(std::make_shared<SkinArray>(pack->skinArray));
    // Saving had cached the record as well. Dropping only the cache leaves the file as the single
    // source, which FastSetupSkins must not read.
    GameLoader::skinArray.reset();
    GameLoader::FastSetupSkins();  // the file holds a record, but nothing is cached
    EXPECT_EQ(CharacterAppearance::squareSprite, nullptr);
    EXPECT_EQ(CharacterAppearance::skinMaterial, nullptr);
    // Given a pack, SetupSkins loads the file and attaches the pack's pictures, so the same record
    // now takes effect.
    GameLoader::SetupSkins(pack.get());  // loads the file first
    EXPECT_EQ(CharacterAppearance::squareSprite, pack->skinArray.skins[0].icone.sprite());
}

// ---- catalogue ----------------------------------------------------------------------------------

TEST(Catalogue, GetNamePicksTheLanguage) {
    Item item;
    item.name = "Square";
    item.rusName = "Квадрат";
    item.deName = "Quadrat";
    // Only the exact codes "RU" and "DE" pick a translation; the others here, lower-case "ru"
    // included, fall back to name.
    const std::pair<const char*, const char*> cases[] = {{"RU", "Квадрат"}, {"DE", "Quadrat"},
                                                         {"EN", "Square"},  {"FR", "Square"},
                                                         {"", "Square"},    {"ru", "Square"}};
    for (auto [code, expected] : cases) EXPECT_EQ(item.GetName(code), expected) << code;
}

// A plain TEST without the fixture, so Pack() below is the catalogue's type and not the helper
// function of DataTest.
TEST(Catalogue, NewRecordsCarryTheirDefaultNames) {
    EXPECT_EQ(Item().name, "Name");
    EXPECT_EQ(Item().rusName, "Название");
    EXPECT_EQ(Item().deName, "Name");
    EXPECT_EQ(Pack().name, "Pack");
    EXPECT_EQ(SkinPack().name, "Skin Pack");
    EXPECT_EQ(LevelDataItem().levelName, "New Level");
}

// ---- failures -----------------------------------------------------------------------------------

TEST_F(DataTest, UndecodableFileIsMovedAsideAndReadsAsMissing) {
    auto settings = SomeSettings();
    GameLoader::SaveSettings(settings);
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"not Base64", "%%%%"},
        {"Base64 of no JSON", Base64::Encode("{\"volumeMusic\":")},
        {"wrong kind of value", Base64::Encode(R"({"volumeMusic":"loud"})")},
        {"not an object", Base64::Encode("[1,2]")},
    };
    for (const Case& c : cases) {
        // Frees the name for this round. If the last round's file stayed, the next one would be
        // set aside under a numbered name and the check below would read old bytes.
        std::filesystem::remove(File("settings.json.unreadable"));
        Put("settings.json", c.content);
        EXPECT_EQ(GameLoader::LoadSettings(), nullptr) << c.what;
        EXPECT_EQ(Slurp("settings.json.unreadable"), c.content) << c.what;
        // The settings file is back, but empty, so the next load sees a first run and doesn't
        // stumble over the same bytes again.
        EXPECT_EQ(Slurp("settings.json"), "") << c.what;
    }
}

TEST_F(DataTest, UnreadableFileIsSetAsideAndTheCallerGoesOnAsIfMissing) {
    Put("settings.json", "@@garbage@@");
    Log::Clear();
    // Runs the given load and hands back its result, here null, so a caller needs no error
    // handling of its own for a damaged file.
    auto result = GameLoader::SetAsideUnreadable([] { return GameLoader::LoadSettings(); });
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Slurp("settings.json"), "");                        // created empty, as on a first run
    EXPECT_EQ(Slurp("settings.json.unreadable"), "@@garbage@@");  // nothing lost
    int lines = 0;
    for (const auto& line : Log::Lines())
        if (line.find("settings.json") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);

    // A second bad file does not overwrite the first one set aside.
    Put("settings.json", "@@again@@");
    // The name ".unreadable" is taken, so this file gets the suffix "-2" and both sets of bytes
    // survive.
    GameLoader::SetAsideUnreadable([] { return GameLoader::LoadSettings(); });
    EXPECT_EQ(Slurp("settings.json.unreadable"), "@@garbage@@");
    EXPECT_EQ(Slurp("settings.json.unreadable-2"), "@@again@@");

    // A level file likewise: afterwards it is simply missing.
    Put("Level.json", "###");
    EXPECT_EQ(GameLoader::SetAsideUnreadable([] { return GameLoader::GetCurrentLevelData("Level"); }),
              nullptr);
    // Unlike settings.json, a level file isn't created again once the bad one has been moved away.
    EXPECT_FALSE(std::filesystem::exists(File("Level.json")));
    EXPECT_EQ(Slurp("Level.json.unreadable"), "###");
}

TEST_F(DataTest, AFolderInAFilesPlaceKeepsThatRecordInMemory) {
    // A bad name is the caller's mistake and not a damaged file, so the error passes through the
    // wrapper.
    EXPECT_THROW(GameLoader::SetAsideUnreadable([] { return GameLoader::LoadLevel("a/b"); }), GameDataError);
    std::filesystem::create_directory(File("pd.json"));  // a folder where the file should be
    Log::Clear();
    EXPECT_EQ(GameLoader::LoadPlayerData(), nullptr);
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(PlayerData{40}));
    // Without an argument the cached record is saved again. Neither save may throw, and the 40
    // lives on in memory only.
    GameLoader::SavePlayerData();
    EXPECT_EQ(GameLoader::GetPlayerData()->moneyCount, 40);
    EXPECT_TRUE(std::filesystem::is_directory(File("pd.json")));
    EXPECT_TRUE(std::filesystem::is_empty(File("pd.json")));
    int lines = 0;
    for (const auto& line : Log::Lines()) lines += line.find("pd.json") != std::string::npos;
    // One load, two saves and a lookup all concern the blocked file, yet the log names it once.
    EXPECT_EQ(lines, 1);
}

TEST_F(DataTest, FailedEncodingKeepsTheOldFileWhole) {
    auto settings = SomeSettings();
    GameLoader::SaveSettings(settings);
    const std::string before = Slurp("settings.json");
    auto broken = SomeSettings();
    // JSON has no way to write NaN, so encoding fails. It must fail before the old file is
    // touched.
    broken->volumeMusic = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(GameLoader::SaveSettings(broken), GameDataError);
    EXPECT_EQ(GameLoader::settings, broken);  // the cache already holds the new record
    EXPECT_EQ(Slurp("settings.json"), before);
    EXPECT_EQ(FileCount(), 1);  // no temporary left behind
}

// The caches are empty in a new test, so the calls without an argument have nothing to save and
// are refused like an explicit null.
TEST_F(DataTest, SavingNoRecordIsRefusedAndWritesNothing) {
    EXPECT_THROW(GameLoader::SaveSettings(), std::invalid_argument);
    EXPECT_THROW(GameLoader::SavePlayerData(), std::invalid_argument);
    EXPECT_THROW(GameLoader::SaveSkinData(nullptr), std::invalid_argument);
    EXPECT_THROW(GameLoader::SaveLevel(nullptr), std::invalid_argument);
    EXPECT_EQ(FileCount(), 0);
}

TEST_F(DataTest, FailedWriteGoesToTheCaller) {
    auto level = std::make_shared<LevelData>("Stuck", 1, false, 0, true);
    // The load works with the folder first, so the save below meets one that vanished while in
    // use.
    GameLoader::LoadSettings();
    std::filesystem::remove_all(folder);  // the data folder itself is gone
    try {
        GameLoader::SaveLevel(level);
        // Without this the test would pass if nothing were thrown, since the kind is checked only
        // in the handler.
        ADD_FAILURE() << "no error";
    } catch (const GameDataError& error) {
        EXPECT_EQ(error.kind(), GameDataError::Kind::Io);
    }
    // The cache is set before the write, so play can go on with the record even though it never
    // reached the disk.
    EXPECT_EQ(GameLoader::currentLevelData, level);
}

TEST_F(DataTest, LevelNamesThatWouldLeaveTheFolderAreRefused) {
    auto cached = std::make_shared<LevelData>("Safe", 0, false, 0, true);
    GameLoader::SaveLevel(cached);
    const int filesBefore = FileCount();
    // The length 5 keeps the zero byte inside the last name; without it the string would end at
    // "nul", an ordinary name. Backslashes are refused too, although POSIX systems allow them in
    // file names.
    const std::string names[] = {"",          ".",          "..",   "../escape",
                                 "sub/level", "..\\escape", "a\\b", std::string("nul\0x", 5)};
    for (const std::string& name : names) {
        auto level = std::make_shared<LevelData>(name, 1, false, 0, true);
        // Turns the outcome into a number so the four calls can be checked alike: the error's
        // kind, or -1 if nothing was thrown. Another type of exception isn't caught and fails the
        // test.
        auto kindOf = [](auto&& op) {
            try {
                op();
            } catch (const GameDataError& error) {
                return static_cast<int>(error.kind());
            }
            return -1;
        };
        const int bad = static_cast<int>(GameDataError::Kind::BadName);
        EXPECT_EQ(kindOf([&] { GameLoader::SaveLevel(level); }), bad) << name;
        EXPECT_EQ(kindOf([&] { GameLoader::SaveLevelData(*level); }), bad) << name;
        EXPECT_EQ(kindOf([&] { GameLoader::LoadLevel(name); }), bad) << name;
        EXPECT_EQ(kindOf([&] { GameLoader::LoadLevelData(name); }), bad) << name;
        // A refused name must not displace the cached level. SaveLevel caches its record even when
        // the write fails, so the name has to be checked before that.
        EXPECT_EQ(GameLoader::currentLevelData, cached) << name;
    }
    EXPECT_EQ(FileCount(), filesBefore);
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.json"));
}

}  // namespace
}  // namespace cadence
