#pragma once
// The wheel of fortune's prizes and layouts, authored as asset records:
//   {"format": 1, "type": "prize", "kind": "money", "name": "100 coins", "rusName": ..., "deName": ...,
//    "count": 100}
//   {"format": 1, "type": "prize", "kind": "skin", "name": ..., "skinPack": "skins/skin-pack"}
//   {"format": 1, "type": "prize", "kind": "bonus-level", "name": ..., "bonusLevels": "<music-level path>"}
//   {"format": 1, "type": "wheel-layout", "name": ..., "wheelFortuneCells": [
//      {"percent": 25, "color": "#ffcc00",
//       "prizeOfFortune": {"prize": "shop/prizes/money-100", "startAngle": 0, "endAngle": 90}}, ...]}
// Angles in degrees; a cell's range is authored to match where the laid-out wheel shows it.
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "platform/content/reflect.h"
#include "platform/render/types.h"

namespace cadence {

class Sprite;

/// Something the wheel pays. Base of the three kinds; carries its name in each language.
struct Prize : Item {
    /// Gives the prize; returns the picture the prize label shows, or nullptr.
    virtual std::shared_ptr<Sprite> GetPrize() = 0;
    /// Whether the prize can still be given (a layout holding one that cannot is skipped).
    virtual bool IsValidPrize() = 0;
};

/// Money added to the player record (and saved).
struct MoneyPrize : Prize {
    int count = 0;
    std::shared_ptr<Sprite> GetPrize() override;
    bool IsValidPrize() override { return true; }
};

/// A random skin the player does not own yet (for-ads skins are never drawn): square skins 70 %
/// of the time while both kinds are left.
struct SkinPrize : Prize {
    std::shared_ptr<const SkinPack> skinPack;  ///< held with the asset; the saved lists are what count

    /// Some entry is neither owned nor for ads.
    static bool NoPurchasedSkinExist(const std::vector<SkinData>& skinDatas);
    /// The entries neither owned nor for ads, in list order.
    static std::vector<SkinData> GetSkinDatas(const std::vector<SkinData>& skinDatas);
    /// Reads the skin file and looks for such a skin among the square, then the aircraft skins.
    static bool IsExistNoPurchasedSkins();
    /// The list to draw from, given which lists still hold such a skin: the only one, or with both
    /// a seeded draw, square 70 % of the time.
    static SkinClass DrawClass(bool squareLeft, bool aircraftLeft);

    /// Draws the skin, makes it owned and chosen (saved, on the character at once), returns its
    /// picture.
    std::shared_ptr<Sprite> GetPrize() override;
    bool IsValidPrize() override { return IsExistNoPurchasedSkins(); }
};

/// Opens a bonus music page: writes a fresh save file for each of its levels.
struct BonusLevelPrize : Prize {
    std::shared_ptr<const MusicLevel> bonusLevels;
    std::shared_ptr<Sprite> GetPrize() override;
    /// Only while the page's first level has no save file.
    bool IsValidPrize() override;
};

/// A prize and the stop angles that win it: strictly between startAngle and endAngle (degrees).
struct PrizeOfFortune {
    CADENCE_TYPE(PrizeOfFortune);
    std::shared_ptr<Prize> prize;
    float startAngle = 0;
    float endAngle = 0;
};

/// One slice of the wheel.
struct WheelFortuneCell {
    CADENCE_TYPE(WheelFortuneCell);
    int percent = 0;  ///< share of the circle; a layout's cells add up to 100
    Color color = Color::White();
    PrizeOfFortune prizeOfFortune;

    bool IsValidWheelCell() const { return prizeOfFortune.prize && prizeOfFortune.prize->IsValidPrize(); }
};

/// One wheel layout, cells in the order they are laid out around the wheel.
struct FortuneWheelData {
    CADENCE_TYPE(FortuneWheelData);
    std::string name = "Wheel Fortune Data";
    std::vector<WheelFortuneCell> wheelFortuneCells;

    /// Every cell can still be given (also true without cells).
    bool IsValidWheelData() const;
};

/// Registers "prize" and "wheel-layout" with the asset store.
void RegisterPrizeAssets();

}  // namespace cadence
