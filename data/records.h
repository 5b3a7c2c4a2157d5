#pragma once
// The records the save files hold. Each lists its fields once, in the order the files store them.
#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "data/picture_ref.h"
#include "platform/io/json_record.h"

namespace cadence {

enum class SkinClass { Square = 0, AirCraft = 1 };

/// Money and counters never wrap around: a sum stops at the ends of the int range.
inline int SaturatingAdd(int value, long long change) {
    const long long sum = static_cast<long long>(value) + change;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// Progress of one level; its levelName also names the level's save file.
struct LevelData {
    std::string levelName;
    int attempts = 0;         ///< starts while not yet complete
    bool isComplete = false;  ///< finished at least once
    float progress = 0;       ///< best fraction of the music reached, 0..1
    bool isOpenLevel = false;

    LevelData() = default;
    LevelData(std::string levelName_, int attempts_, bool isComplete_, float progress_, bool isOpenLevel_)
        : levelName(std::move(levelName_)),
          attempts(attempts_),
          isComplete(isComplete_),
          progress(progress_),
          isOpenLevel(isOpenLevel_) {}
    bool operator==(const LevelData&) const = default;

    static constexpr auto fields = std::tuple{
        json::Field{"levelName", &LevelData::levelName}, json::Field{"attempts", &LevelData::attempts},
        json::Field{"isComplete", &LevelData::isComplete}, json::Field{"progress", &LevelData::progress},
        json::Field{"isOpenLevel", &LevelData::isOpenLevel}};
};

/// One per installation; the first record comes from the start-up scene.
struct Settings {
    float volumeMusic = 0;   ///< 0..1; 0 keeps the level music silent
    float volumeSounds = 0;  ///< 0..1
    bool useSkinTrace = false;
    std::string language;  ///< "EN", "RU" or "DE"
    bool autoRetry = false;
    float backGroundMusicVolume = 0;  ///< menu music, 0..1
    float uiSoundsVolume = 0;         ///< button sounds, 0..1
    bool operator==(const Settings&) const = default;

    static constexpr auto fields =
        std::tuple{json::Field{"volumeMusic", &Settings::volumeMusic},
                   json::Field{"volumeSounds", &Settings::volumeSounds},
                   json::Field{"useSkinTrace", &Settings::useSkinTrace},
                   json::Field{"language", &Settings::language},
                   json::Field{"autoRetry", &Settings::autoRetry},
                   json::Field{"backGroundMusicVolume", &Settings::backGroundMusicVolume},
                   json::Field{"uiSoundsVolume", &Settings::uiSoundsVolume}};
};

struct PlayerData {
    int moneyCount = 0;
    bool operator==(const PlayerData&) const = default;

    static constexpr auto fields = std::tuple{json::Field{"moneyCount", &PlayerData::moneyCount}};
};

/// One skin; id is also its position in its list.
struct SkinData {
    int id = 0;
    PictureRef icone;  ///< the skin's picture (a square skin's is also the character's texture)
    bool isPurchased = false;
    bool choiced = false;  ///< the chosen skin of its list
    bool forAds = false;   ///< won by a rewarded video, never bought
    int cost = 0;          ///< price in money
    SkinClass skinClass = SkinClass::Square;

    SkinData() = default;
    /// Copies all seven fields.
    SkinData(const SkinData& other) = default;
    SkinData& operator=(const SkinData& other) = default;
    bool operator==(const SkinData&) const = default;

    static constexpr auto fields = std::tuple{json::Field{"id", &SkinData::id},
                                              json::Field{"icone", &SkinData::icone},
                                              json::Field{"isPurchased", &SkinData::isPurchased},
                                              json::Field{"choiced", &SkinData::choiced},
                                              json::Field{"forAds", &SkinData::forAds},
                                              json::Field{"cost", &SkinData::cost},
                                              json::Field{"skinClass", &SkinData::skinClass}};
};

/// The player's two skin lists.
struct SkinArray {
    std::vector<SkinData> skins;          ///< square skins
    std::vector<SkinData> airCraftSkins;  ///< aircraft skins
    bool operator==(const SkinArray&) const = default;

    static constexpr auto fields = std::tuple{json::Field{"skins", &SkinArray::skins},
                                              json::Field{"airCraftSkins", &SkinArray::airCraftSkins}};
};

}  // namespace cadence
