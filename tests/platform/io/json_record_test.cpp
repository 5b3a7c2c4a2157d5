/*
 * Checks the conversion between C++ records and compact JSON. Each record type lists its keys and
 * member pointers in a static `fields` tuple; ToJson writes them in that order, and FromJson finds
 * them by key, going down into nested records and vectors. Members that the text does not mention
 * keep the value they had. Bad text, unsuitable values and values without a JSON form all end in
 * JsonError.
 */
#include "platform/io/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace cadence {
namespace {

using json::Field;

// Records shaped like the game's save files.
struct LevelData {
    std::string levelName;
    int attempts = 0;
    bool isComplete = false;
    float progress = 0;
    bool isOpenLevel = false;
    bool operator==(const LevelData&) const = default;
    // Keys and members are paired by hand, so a new member must be added here too or it is neither
    // written nor read. The defaulted comparison does cover every member, so a round trip with a
    // non-default value exposes a forgotten one.
    static constexpr auto fields =
        std::tuple{Field{"levelName", &LevelData::levelName}, Field{"attempts", &LevelData::attempts},
                   Field{"isComplete", &LevelData::isComplete}, Field{"progress", &LevelData::progress},
                   Field{"isOpenLevel", &LevelData::isOpenLevel}};
};

// Stored as its number, not its name: AirCraft is written as 1.
enum class SkinClass { Square = 0, AirCraft = 1 };

struct PictureRef {
    int instanceID = 0;
    bool operator==(const PictureRef&) const = default;
    static constexpr auto fields = std::tuple{Field{"instanceID", &PictureRef::instanceID}};
};

struct SkinData {
    int id = 0;
    PictureRef icone;
    bool isPurchased = false;
    bool choiced = false;
    bool forAds = false;
    int cost = 0;
    SkinClass skinClass = SkinClass::Square;
    bool operator==(const SkinData&) const = default;
    static constexpr auto fields = std::tuple{Field{"id", &SkinData::id},
                                              Field{"icone", &SkinData::icone},
                                              Field{"isPurchased", &SkinData::isPurchased},
                                              Field{"choiced", &SkinData::choiced},
                                              Field{"forAds", &SkinData::forAds},
                                              Field{"cost", &SkinData::cost},
                                              Field{"skinClass", &SkinData::skinClass}};
};

struct SkinArray {
    std::vector<SkinData> skins;
    std::vector<SkinData> airCraftSkins;
    bool operator==(const SkinArray&) const = default;
    static constexpr auto fields =
        std::tuple{Field{"skins", &SkinArray::skins}, Field{"airCraftSkins", &SkinArray::airCraftSkins}};
};

struct Item {
    std::string name = "Name";
    std::string rusName = "Название";
    static constexpr auto fields = std::tuple{Field{"name", &Item::name}, Field{"rusName", &Item::rusName}};
};

// This `fields` hides the one in Item, so the base's tuple has to be joined in or name and rusName
// would drop out of the JSON. Putting it first gives the base-first order.
struct SkinPack : Item {
    SkinArray skinArray;
    // When empty it is written as null; the key is not left out.
    std::optional<int> spare;
    static constexpr auto fields = std::tuple_cat(
        Item::fields, std::tuple{Field{"skinArray", &SkinPack::skinArray}, Field{"spare", &SkinPack::spare}});
};

// Wraps a single float so that number forms can be tested through the record functions.
struct FloatBox {
    float value = 0;
    static constexpr auto fields = std::tuple{Field{"value", &FloatBox::value}};
};

// Every field has a non-default value in at least one entry, so a field dropped on the way makes
// the round trip unequal.
SkinArray SampleSkins() {
    SkinArray skins;
    skins.skins = {SkinData{0, {101}, true, true, false, 0, SkinClass::Square},
                   SkinData{1, {102}, false, false, true, 250, SkinClass::Square}};
    skins.airCraftSkins = {SkinData{0, {201}, true, true, false, 0, SkinClass::AirCraft}};
    return skins;
}

TEST(JsonRecord, WritesCompactFieldsInDeclaredOrder) {
    LevelData level{"Level 1", 3, false, 0.5f, true};
    EXPECT_EQ(json::ToJson(level),
              R"({"levelName":"Level 1","attempts":3,"isComplete":false,"progress":0.5,"isOpenLevel":true})");

    SkinArray skins;
    skins.skins = {SkinData{1, {-42}, true, false, true, 250, SkinClass::AirCraft}};
    EXPECT_EQ(json::ToJson(skins),
              R"({"skins":[{"id":1,"icone":{"instanceID":-42},"isPurchased":true,"choiced":false,)"
              R"("forAds":true,"cost":250,"skinClass":1}],"airCraftSkins":[]})");
}

TEST(JsonRecord, DerivedRecordWritesBaseFieldsFirst) {
    SkinPack pack;
    pack.name = "Skin Pack";
    EXPECT_EQ(json::ToJson(pack),
              R"({"name":"Skin Pack","rusName":"Название","skinArray":{"skins":[],"airCraftSkins":[]},)"
              R"("spare":null})");
    pack.spare = 7;
    auto back = json::FromJson<SkinPack>(json::ToJson(pack));
    EXPECT_EQ(back.spare, 7);
    EXPECT_EQ(back.rusName, "Название");
}

TEST(JsonRecord, RecordsRoundTripToEqualValues) {
    SkinArray skins = SampleSkins();
    EXPECT_EQ(json::FromJson<SkinArray>(json::ToJson(skins)), skins);

    // Mixes Cyrillic letters with a quote, newline, tab and backslash, which must be escaped on
    // writing and restored on reading.
    LevelData level{"Уровень \"7\"\n\t\\", -1, true, 1.0f, false};
    EXPECT_EQ(json::FromJson<LevelData>(json::ToJson(level)), level);
}

struct FloatCase {
    float value;
    const char* text;
};

TEST(JsonRecord, FloatsTakeTheirShortestText) {
    // Includes the edges of the type: 3.4028235e38 is the largest finite float, 1e-45 the smallest
    // above zero, and 16777216 is 2 to the 24th. Negative zero keeps a fraction, "-0.0", while
    // positive zero is plain "0".
    const FloatCase cases[] = {
        {1.0f, "1"},       {0.5f, "0.5"},
        {0.1f, "0.1"},     {-2.25f, "-2.25"},
        {0.0f, "0"},       {-0.0f, "-0.0"},
        {100.0f, "100"},   {1.0f / 3.0f, "0.33333334"},
        {1e-7f, "1e-07"},  {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"}, {16777216.0f, "16777216"},
        {0.3f, "0.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::ToJson(FloatBox{c.value}), std::string(R"({"value":)") + c.text + "}") << c.text;
        float back = json::FromJson<FloatBox>(json::ToJson(FloatBox{c.value})).value;
        // Compares bits because -0.0 == 0.0 holds, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(c.value)) << c.text;
    }
}

TEST(JsonRecord, FloatsThatDoubleRoundingWouldShiftStillReadBack) {
    // Read through a double, the shortest text of this float lands on its neighbour.
    const float tricky = 7.038531e-26f;
    // Guards the test itself: if reading through a double gave the right float here, the checks
    // below would prove nothing.
    ASSERT_NE(static_cast<float>(std::strtod("7.038531e-26", nullptr)), tricky);
    EXPECT_EQ(json::FromJson<FloatBox>(json::ToJson(FloatBox{tricky})).value, tricky);
    EXPECT_EQ(json::FromJson<FloatBox>(json::ToJson(FloatBox{-tricky})).value, -tricky);
}

TEST(JsonRecord, RandomFloatsReadBackBitForBit) {
    std::mt19937 random(7);
    int checked = 0;
    while (checked < 50000) {
        // Any 32-bit pattern can come up, so tiny subnormal values are covered as well as ordinary
        // ones. NaN and infinity have no JSON form; they are skipped without being counted.
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++checked;
        float back = json::FromJson<FloatBox>(json::ToJson(FloatBox{value})).value;
        // Fatal on purpose: one broken conversion could otherwise report thousands of failures.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << value;
    }
}

TEST(JsonRecord, NumbersOfOtherFormsRead) {
    EXPECT_EQ(json::FromJson<FloatBox>(R"({"value":2})").value, 2.0f);
    EXPECT_EQ(json::FromJson<FloatBox>(R"({"value":1.0})").value, 1.0f);
    EXPECT_EQ(json::FromJson<FloatBox>(R"({"value":-1.5E2})").value, -150.0f);
    // A whole number written with a fraction is accepted for an int; 1.5 is refused further down.
    EXPECT_EQ(json::FromJson<LevelData>(R"({"attempts":4.0})").attempts, 4);
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndExtraKeysAreIgnored) {
    // The keys come in another order than the declared one, and the unknown ones hold nested
    // values that must be skipped whole.
    auto level = json::FromJson<LevelData>(
        R"({"extra":{"deep":[1,2,{"x":null}]},"attempts":9,"levelName":"B","unknown":"z"})");
    EXPECT_EQ(level, (LevelData{"B", 9, false, 0.0f, false}));

    LevelData kept{"Keep", 1, true, 0.25f, true};
    // Starts from the record's present values instead of defaults, so only attempts changes.
    json::FromJsonOverwrite(R"({"attempts":2})", kept);
    EXPECT_EQ(kept, (LevelData{"Keep", 2, true, 0.25f, true}));

    auto skins = json::FromJson<SkinArray>(R"({"skins":[{"id":3},{}]})");
    ASSERT_EQ(skins.skins.size(), 2u);
    EXPECT_EQ(skins.skins[0].id, 3);
    EXPECT_EQ(skins.skins[1], SkinData{});
    EXPECT_TRUE(skins.airCraftSkins.empty());
}

TEST(JsonRecord, EmptyTextGivesNoRecord) {
    // Blank text means there is no record, which callers can tell apart from broken text, an
    // error.
    EXPECT_FALSE(json::FromJsonIfAny<LevelData>("").has_value());
    EXPECT_FALSE(json::FromJsonIfAny<LevelData>(" \n").has_value());
    EXPECT_EQ(json::FromJsonIfAny<LevelData>(R"({"attempts":1})")->attempts, 1);
}

// Pairs a text that must be refused with a piece that the error message must contain.
struct BadCase {
    const char* text;
    const char* mentions;
};

TEST(JsonRecord, WrongValuesNameTheFieldPath) {
    // 4294967296 is 2 to the 32nd and would wrap to 0 in a 32-bit int, so it has to be refused,
    // not cut down. Types are not converted either: 1 is no bool and true is no int. Array
    // elements appear in the path by index from 0.
    const BadCase cases[] = {
        {R"({"skins":[{"id":0},{"cost":"cheap"}]})", "skins[1].cost"},
        {R"({"skins":[{"icone":{"instanceID":true}}]})", "skins[0].icone.instanceID"},
        {R"({"skins":{"id":0}})", "skins: expected array"},
        {R"({"skins":[{"id":4294967296}]})", "skins[0].id"},
        {R"({"skins":[{"id":1.5}]})", "skins[0].id"},
        {R"({"airCraftSkins":[{"choiced":1}]})", "airCraftSkins[0].choiced"},
        {R"([])", "expected object"},
        {R"({"skins":[null]})", "skins[0]"},
    };
    for (const auto& c : cases) {
        try {
            json::FromJson<SkinArray>(c.text);
            // Not fatal, so the remaining cases still run after one is wrongly accepted.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const json::JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
        }
    }
    // Above the largest float, about 3.4e38; it must fail rather than become infinity.
    EXPECT_THROW(json::FromJson<FloatBox>(R"({"value":1e39})"), json::JsonError);
    EXPECT_THROW(json::FromJson<FloatBox>(R"({"value":"1"})"), json::JsonError);
}

TEST(JsonRecord, InvalidTextIsAnError) {
    for (const char* text : {"{", R"({"levelName":"a",})", "nope", R"({"levelName":"\ud800"})"})
        EXPECT_THROW(json::FromJson<LevelData>(text), json::JsonError) << text;
}

TEST(JsonRecord, ValuesThatHaveNoJsonFormAreRefused) {
    EXPECT_THROW(json::ToJson(FloatBox{std::nanf("")}), json::JsonError);
    EXPECT_THROW(json::ToJson(FloatBox{INFINITY}), json::JsonError);
    // The byte c3 opens a two-byte UTF-8 sequence, but "(" cannot continue one.
    EXPECT_THROW(json::ToJson(LevelData{"\xc3(", 0, false, 0, false}), json::JsonError);
}

TEST(JsonRecord, EnumsKeepValuesOutsideTheirNames) {
    auto skin = json::FromJson<SkinData>(R"({"skinClass":5})");
    // No enumerator has the value 5, yet it is kept and written back, so a number without a name
    // survives loading and saving.
    EXPECT_EQ(static_cast<int>(skin.skinClass), 5);
    EXPECT_EQ(json::ToJson(skin).find(R"("skinClass":5)") != std::string::npos, true);
}

}  // namespace
}  // namespace cadence
