/*
 * Pays out the wheel's prizes and loads prizes and wheel layouts from asset records. A layout is
 * valid while each cell's prize is; GetPrize then changes the saved records through GameLoader and
 * returns a picture, or nullptr when there is none to show. Skin and bonus-level prizes judge
 * their validity from the saves, so paying one out can make its layout invalid. LoadPrize picks
 * the prize type by "kind" and rejects members it doesn't know.
 */
#include "data/shop/prize.h"

#include "data/game_loader.h"
#include "platform/content/assets.h"
#include "platform/core/random.h"
#include "platform/render/sprite.h"

namespace cadence {

CADENCE_RECORD(PrizeOfFortune, "PrizeOfFortune") {
    t.Field("prize", &PrizeOfFortune::prize);
    t.Field("startAngle", &PrizeOfFortune::startAngle);
    t.Field("endAngle", &PrizeOfFortune::endAngle);
}

CADENCE_RECORD(WheelFortuneCell, "WheelFortuneCell") {
    t.Field("percent", &WheelFortuneCell::percent);
    t.Field("color", &WheelFortuneCell::color);
    t.Field("prizeOfFortune", &WheelFortuneCell::prizeOfFortune);
}

CADENCE_RECORD(FortuneWheelData, "FortuneWheelData") {
    t.Field("name", &FortuneWheelData::name);
    t.Field("wheelFortuneCells", &FortuneWheelData::wheelFortuneCells);
}

// One cell that can't pay rules out the whole layout. The answer can change after a payout, so it
// shouldn't be kept for later.
bool FortuneWheelData::IsValidWheelData() const {
    for (const WheelFortuneCell& cell : wheelFortuneCells)
        if (!cell.IsValidWheelCell()) return false;
    return true;
}

// ---- money ----------------------------------------------------------------------------------

std::shared_ptr<Sprite> MoneyPrize::GetPrize() {
    std::shared_ptr<PlayerData> player = GameLoader::GetPlayerData();
    // Without a record (a first run that never finished) the winnings start a fresh one.
    if (!player) player = std::make_shared<PlayerData>();
    // The sum stops at the int limit: 2147483600 plus 100 gives 2147483647 instead of wrapping to
    // a negative balance.
    player->moneyCount = SaturatingAdd(player->moneyCount, count);
    GameLoader::SavePlayerData(player);
    return nullptr;
}

// ---- skin -----------------------------------------------------------------------------------

bool SkinPrize::NoPurchasedSkinExist(const std::vector<SkinData>& skinDatas) {
    for (const SkinData& skin : skinDatas)
        if (!skin.isPurchased && !skin.forAds) return true;
    return false;
}

std::vector<SkinData> SkinPrize::GetSkinDatas(const std::vector<SkinData>& skinDatas) {
    std::vector<SkinData> left;
    for (const SkinData& skin : skinDatas)
        if (!skin.isPurchased && !skin.forAds) left.push_back(skin);
    return left;
}

bool SkinPrize::IsExistNoPurchasedSkins() {
    std::shared_ptr<SkinArray> skins = GameLoader::LoadSkinData();
    if (!skins) return false;
    return NoPurchasedSkinExist(skins->skins) || NoPurchasedSkinExist(skins->airCraftSkins);
}

SkinClass SkinPrize::DrawClass(bool squareLeft, bool aircraftLeft) {
    // Range leaves out its upper end, so 0 to 69 of the 100 values mean square. With both flags
    // false the line below would answer AirCraft, so GetPrize handles that case first.
    if (squareLeft && aircraftLeft) return Random::Range(0, 100) < 70 ? SkinClass::Square : SkinClass::AirCraft;
    return squareLeft ? SkinClass::Square : SkinClass::AirCraft;
}

std::shared_ptr<Sprite> SkinPrize::GetPrize() {
    std::shared_ptr<SkinArray> skins = GameLoader::LoadSkinData();
    if (!skins) return nullptr;
    const bool a = NoPurchasedSkinExist(skins->skins);
    const bool b = NoPurchasedSkinExist(skins->airCraftSkins);
    if (!a && !b) return nullptr;  // offered only while one is left; nothing to draw from otherwise
    const SkinClass skinClass = DrawClass(a, b);
    // Filters by the same test as NoPurchasedSkinExist, so the list DrawClass picked has at least
    // one entry left and the index below is in range.
    const std::vector<SkinData> left =
        GetSkinDatas(skinClass == SkinClass::Square ? skins->skins : skins->airCraftSkins);
    const SkinData& won = left[static_cast<size_t>(Random::Range(0, static_cast<int>(left.size())))];
    // Passes the skin's id, not its place in left: with skins 0 and 1 owned and 2 and 3 free,
    // drawing place 1 means id 3.
    GameLoader::SelectSkinBySkinPrize(skinClass, won.id);
    return won.icone.sprite();
}

// ---- bonus page -----------------------------------------------------------------------------

std::shared_ptr<Sprite> BonusLevelPrize::GetPrize() {
    if (!bonusLevels) return nullptr;
    for (const auto& level : bonusLevels->levelDataItems) {
        if (!level) continue;
        // Attempts, completion and progress start from zero; just the name and the open flag come
        // from the authored level.
        GameLoader::SaveLevelData(LevelData(level->levelName, 0, false, 0, level->isOpenLevel));
    }
    return nullptr;
}

bool BonusLevelPrize::IsValidPrize() {
    // The first level stands for the whole page. GetPrize writes a save file for it, which is what
    // ends the offer.
    if (!bonusLevels || bonusLevels->levelDataItems.empty() || !bonusLevels->levelDataItems.front()) return false;
    return GameLoader::LoadLevelData(bonusLevels->levelDataItems.front()->levelName) == nullptr;
}

// ---- asset records --------------------------------------------------------------------------

namespace {

std::shared_ptr<Prize> LoadPrize(const AssetSource& s) {
    const ContentJson& json = s.json();
    const auto kindIt = json.find("kind");
    // The code after each Fail relies on it not returning: kindIt is read right below, and prize
    // would still be null after an unknown kind.
    if (kindIt == json.end() || !kindIt->is_string())
        s.Fail(json, "a prize needs \"kind\": money, skin or bonus-level");
    const std::string kind = kindIt->get<std::string>();
    std::shared_ptr<Prize> prize;
    std::vector<std::string> own;  // members of the kind beside the names
    if (kind == "money") {
        auto money = std::make_shared<MoneyPrize>();
        money->count = s.Get<int>("count", 0);
        // A missing count reads as 0, so a negative value means the member is there and can be
        // looked up for the error.
        if (money->count < 0) s.Fail(json["count"], "count is a whole number, 0 or more");
        prize = money;
        own = {"count"};
    } else if (kind == "skin") {
        auto skin = std::make_shared<SkinPrize>();
        skin->skinPack = s.Get<std::shared_ptr<const SkinPack>>("skinPack", nullptr);
        prize = skin;
        own = {"skinPack"};
    } else if (kind == "bonus-level") {
        auto bonus = std::make_shared<BonusLevelPrize>();
        bonus->bonusLevels = s.Get<std::shared_ptr<const MusicLevel>>("bonusLevels", nullptr);
        if (!bonus->bonusLevels || bonus->bonusLevels->levelDataItems.empty())
            s.Fail(json, "a bonus-level prize names a music page with at least one level (\"bonusLevels\")");
        prize = bonus;
        own = {"bonusLevels"};
    } else {
        s.Fail(*kindIt, "unknown prize kind '" + kind + "' (money, skin, bonus-level)");
    }
    prize->name = s.Get<std::string>("name", prize->name);
    prize->rusName = s.Get<std::string>("rusName", prize->rusName);
    prize->deName = s.Get<std::string>("deName", prize->deName);
    // Members must be common ones or belong to this kind: "count" is accepted for money, yet the
    // same member in a skin record fails.
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        bool known = key == "format" || key == "type" || key == "kind" || key == "name" || key == "rusName" ||
                     key == "deName";
        for (const std::string& k : own) known = known || key == k;
        if (!known) s.Fail(it.value(), "unknown member '" + key + "' of a " + kind + " prize");
    }
    return prize;
}

}  // namespace

void RegisterPrizeAssets() {
    Assets::Register<Prize>("prize", &LoadPrize);
    Assets::RegisterRecord<FortuneWheelData>("wheel-layout");
}

}  // namespace cadence
