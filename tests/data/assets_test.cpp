/*
 * Checks the shipped skin pack and level titles, and the errors that broken skin records give.
 * Both fixtures register the platform assets, the game pictures and the data assets before a test
 * loads anything by path; one of them also moves the content root to a folder of its own and fills
 * it with JSON written by the test. Loaded records are shared through Assets, so a test that must
 * read a file again calls Assets::Clear() first. Skin set-up leaves its result in static members
 * of CharacterAppearance, which the tests then compare with the pack.
 */
#include <fstream>
#include <set>

#include "art/picture_names.h"
#include "data/asset_types.h"
#include "data/character_appearance.h"
#include "platform/content/content.h"
#include "platform/kit/kit.h"
#include "platform/render/material.h"
#include "tests/data/data_fixture.h"

namespace cadence {
namespace {

using testing::DataTest;

class ShippedSkins : public DataTest {
  protected:
    ShippedSkins() {
        RegisterPlatformAssets();
        art::RegisterGamePictures();
        RegisterDataAssets();
    }
};

TEST_F(ShippedSkins, PackHasDistinctSquareAndAircraftSkins) {
    auto pack = Assets::Load<SkinPack>("skins/skin-pack");
    EXPECT_EQ(pack->name, "Skin Pack");
    EXPECT_EQ(pack->GetName("RU"), "Набор скинов");
    const auto& squares = pack->skinArray.skins;
    const auto& aircraft = pack->skinArray.airCraftSkins;
    EXPECT_GE(squares.size(), 4u);
    EXPECT_GE(aircraft.size(), 3u);
    // Counted over both lists, so one advert skin in either is enough.
    int forAds = 0;
    // Keyed by the pixel bytes rather than by pointer, so two skins whose separate textures hold
    // the same image collapse into one entry and the final count falls short.
    std::set<std::vector<uint8_t>> pictures;
    std::set<int> ids;
    for (const auto* list : {&squares, &aircraft}) {
        // Restarts for each list, because squares and aircraft each have their own chosen skin.
        int chosen = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            const SkinData& skin = (*list)[i];
            // An id is the skin's index in its own list, so the first square and the first
            // aircraft both have id 0.
            EXPECT_EQ(skin.id, static_cast<int>(i));
            EXPECT_EQ(skin.skinClass, list == &squares ? SkinClass::Square : SkinClass::AirCraft);
            // Fatal, because the next line dereferences the sprite.
            ASSERT_TRUE(skin.icone.sprite());
            pictures.insert(skin.icone.sprite()->texture->pixels());
            ids.insert(skin.icone.instanceID());
            forAds += skin.forAds;
            chosen += skin.choiced;
            if (skin.choiced) {
                EXPECT_TRUE(skin.isPurchased);
            }
        }
        EXPECT_EQ(chosen, 1);
    }
    EXPECT_GE(forAds, 1);
    EXPECT_EQ(pictures.size(), squares.size() + aircraft.size());  // every skin looks different
    // With 4 squares and 3 aircraft there must be 7 different ids; a picture shared between the
    // two lists would leave 6.
    EXPECT_EQ(ids.size(), squares.size() + aircraft.size());
    // A square skin is one block at its density; an aircraft skin is as wide, less tall.
    EXPECT_EQ(squares[0].icone.sprite()->size(), Vec2(1, 1));
    EXPECT_EQ(aircraft[0].icone.sprite()->size().x, 1);
    EXPECT_LT(aircraft[0].icone.sprite()->size().y, 1);
}

TEST_F(ShippedSkins, PictureIdentitiesAreTheSameInEveryRun) {
    std::vector<int> first;
    for (const auto& s : Assets::Load<SkinPack>("skins/skin-pack")->skinArray.skins)
        first.push_back(s.icone.instanceID());
    ResetProcess();
    // Drops the loaded pack so that the second load builds its skins anew; otherwise both lists
    // could come from the same record and agree trivially.
    Assets::Clear();
    std::vector<int> second;
    for (const auto& s : Assets::Load<SkinPack>("skins/skin-pack")->skinArray.skins)
        second.push_back(s.icone.instanceID());
    EXPECT_EQ(first, second);
}

TEST_F(ShippedSkins, FirstRunSetUpDressesTheCharacterFromThePack) {
    auto pack = Assets::Load<SkinPack>("skins/skin-pack");
    // The saved array is a copy of the pack's, made before set-up runs, so the pack itself stays
    // as loaded for the comparisons below.
    GameLoader::SaveSkinData(std::make_shared<SkinArray>(pack->skinArray));  // as start-up does
    GameLoader::SetupSkins(pack.get());
    // Stops here on null, since the material is dereferenced further down.
    ASSERT_TRUE(CharacterAppearance::skinMaterial);
    // Compares pointers: set-up must use the shared material record, not a copy of it.
    EXPECT_EQ(CharacterAppearance::skinMaterial, Assets::Load<Material>("Materials/Skin"));
    EXPECT_EQ(CharacterAppearance::squareSprite, pack->skinArray.skins[0].icone.sprite());
    EXPECT_EQ(CharacterAppearance::skinMaterial->mainTexture(),
              pack->skinArray.skins[0].icone.sprite()->texture);
    EXPECT_EQ(CharacterAppearance::aircraftSprite, pack->skinArray.airCraftSkins[0].icone.sprite());
}

class AssetErrors : public DataTest {
  protected:
    AssetErrors() {
        RegisterPlatformAssets();
        art::RegisterGamePictures();
        RegisterDataAssets();
        // The directories must exist before Asset() writes, because an ofstream does not create
        // them.
        std::filesystem::create_directories(folder / "content" / "assets");
        Content::SetRoot(folder / "content");
    }
    // The root outlives the fixture, so it is pointed back at the source tree's content for the
    // tests that follow.
    ~AssetErrors() override { Content::SetRoot(std::filesystem::path(CADENCE_SOURCE_DIR) / "content"); }
    // Asset("pack", ...) writes assets/pack.json, which loads as "pack". Writing a name again
    // replaces the old text, and the temporary stream closes at the end of the statement, so the
    // file is complete before a load.
    void Asset(const std::string& name, const std::string& text) {
        std::ofstream(folder / "content" / "assets" / (name + ".json")) << text;
    }
    // Returns an empty string when nothing was thrown, which then fails the caller's search for a
    // message. Exceptions other than ContentError pass through.
    std::string ErrorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(AssetErrors, BadSkinPacksFailWithTheReason) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // A valid picture, so that the cases naming it fail for their own reason and not for a missing
    // icon.
    Asset("square", R"({"format": 1, "type": "picture", "art": "SquareSkin"})");
    const Case packs[] = {
        {R"({"format": 1, "type": "skin-pack", "skins": [{"cost": 3}]})", "needs its picture"},
        {R"({"format": 1, "type": "skin-pack", "skins": [{"icone": "missing"}]})", "missing"},
        {R"({"format": 1, "type": "skin-pack", "skins": [{"icone": "square", "price": 1}]})",
         "unknown member 'price'"},
        {R"({"format": 1, "type": "skin-pack", "skins": [{"icone": "square", "choiced": true}, {"icone": "square", "choiced": true}]})",
         "at most one"},
    };
    for (const Case& c : packs) {
        Asset("pack", c.text);
        Assets::Clear();
        std::string error = ErrorOf([] { Assets::Load<SkinPack>("pack"); });
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(AssetErrors, MissingSkinMaterialIsLoggedAndLeftUnset) {
    auto pack = Pack(1, 1);
    GameLoader::skinArray = std::make_shared<SkinArray>(pack->skinArray);
    // No skin material was written to this root, yet the square sprite is still set: the missing
    // material does not end set-up.
    GameLoader::SetupSkins();
    EXPECT_EQ(CharacterAppearance::skinMaterial, nullptr);
    EXPECT_EQ(CharacterAppearance::squareSprite, pack->skinArray.skins[0].icone.sprite());
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

TEST(LevelTitle, ByLanguageWithFallbacks) {
    LevelDataItem item;
    item.levelName = "Level7";
    EXPECT_EQ(item.GetTitle("EN"), "Level7") << "no title: the level's name";
    item.title = "Neon Drift";
    item.rusTitle = "Неоновый дрейф";
    struct Case {
        const char* language;
        const char* title;
    };
    // DE has no title of its own in this item, so it falls back to the plain title just as FR
    // does.
    for (const Case& c : {Case{"EN", "Neon Drift"}, Case{"RU", "Неоновый дрейф"}, Case{"DE", "Neon Drift"},
                          Case{"FR", "Neon Drift"}}) {
        EXPECT_EQ(item.GetTitle(c.language), c.title) << c.language;
    }
}

TEST_F(ShippedSkins, TheFirstLevelHasItsTitleInEveryLanguage) {
    auto level = Assets::Load<LevelDataItem>("levels/Level1");
    EXPECT_EQ(level->GetTitle("EN"), "First Steps");
    EXPECT_EQ(level->GetTitle("RU"), "Первые шаги");
    EXPECT_EQ(level->GetTitle("DE"), "Erste Schritte");
    EXPECT_EQ(level->levelName, "Level1") << "the save file's key stays";
}

}  // namespace
}  // namespace cadence
