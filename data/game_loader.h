#pragma once
// The game data store: the save files of progress, settings, player and skins in the data folder,
// their cached records, and the set-up of the chosen skins onto the character's appearance.
//
// Every save file holds the record's compact JSON (fields in declared order), Base64-encoded,
// with nothing else. Saves replace the file atomically (a link in its place is replaced, never
// followed). A file that holds no record of ours (damaged, a link, a device, over 1 MiB) is moved
// aside as "<file>.unreadable" and counts as missing; a folder in a file's place is logged once
// and that record lives in memory for the run. Other failures throw GameDataError.
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/records.h"

namespace cadence {

class Material;

/// A store operation that failed; names the file and the reason.
class GameDataError : public std::runtime_error {
  public:
    enum class Kind {
        Undecodable,  ///< the file was read but is not Base64 of a JSON record of the expected type
        Io,           ///< the file (or the data folder) could not be opened, read or written
        BadName,      ///< a level name that would put the file outside the data folder
    };
    GameDataError(Kind kind, std::filesystem::path path, const std::string& message)
        : std::runtime_error(message), kind_(kind), path_(std::move(path)) {}
    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    Kind kind_;
    std::filesystem::path path_;
};

/// Static store; main thread only. "No record" is an empty shared_ptr. The cached records are the
/// single shared copies: callers change their fields, then call the matching save.
class GameLoader {
  public:
    static inline const std::string skinPackFileName = "skinpack.json";
    /// A second copy of the skin lists, written with every skin save, that rebuilds a damaged
    /// "skinpack.json".
    static inline const std::string skinCopyFileName = "skinpack.copy.json";
    static inline const std::string settingsFileName = "settings.json";
    static inline const std::string playerDataFileName = "pd.json";
    static inline const std::string failedFileName = "FAILED.json";

    static inline std::shared_ptr<SkinArray> skinArray;
    static inline std::shared_ptr<Settings> settings;
    static inline std::shared_ptr<LevelData> currentLevelData;
    static inline std::shared_ptr<PlayerData> playerData;

    // ---- settings
    /// Reads "settings.json" (created empty when missing) into the cache, also when it holds nothing.
    static std::shared_ptr<Settings> LoadSettings();
    /// The cached settings, loading them first when there are none.
    static std::shared_ptr<Settings> GetSettings();
    /// Settings for a level played without the start-up scene (tools, a fresh data folder):
    /// full volumes, English, automatic retry. Not saved.
    static std::shared_ptr<Settings> DefaultSettings();
    static void SaveSettings(std::shared_ptr<Settings> saveSettings);
    static void SaveSettings();
    static std::string GetCurrentLanguage();
    /// Volumes 0..1; each setter ensures the settings, sets the value and saves.
    static void SetMusicVolume(float value);
    static void SetSoundsVolume(float value);
    static void SetBackgroundMusicVolume(float value);
    static void SetButtonsSoundsVolume(float value);
    static void SetAutoRetry(bool key);
    static void SetUseSkinTrace(bool key);
    /// "RU" -> "EN" -> "DE" -> "RU"; any other code stays. Saves in every case.
    static void SetLanguage();

    // ---- player
    static std::shared_ptr<PlayerData> LoadPlayerData();
    static std::shared_ptr<PlayerData> GetPlayerData();
    static void SavePlayerData(std::shared_ptr<PlayerData> playerSaveData);
    static void SavePlayerData();

    // ---- skins
    /// Reads "skinpack.json" (created empty when missing); when it holds no square skin (lost or
    /// damaged) and nothing is cached, its copy rebuilds it. The cache takes what was read only
    /// when it has at least one square skin. Returns the cache.
    static std::shared_ptr<SkinArray> LoadSkinData();
    /// Writes the lists to "skinpack.json" and to its copy.
    static void SaveSkinData(std::shared_ptr<SkinArray> saveData);
    /// A purchase: the skin lists and the player record (its money), booked whole or not at all.
    static void SavePurchase(std::shared_ptr<SkinArray> skins, std::shared_ptr<PlayerData> player);
    /// Loads the skins when none are cached, reconciles them with skinPack (when given) and applies
    /// the chosen ones to the character's appearance.
    static void SetupSkins(const SkinPack* skinPack);
    static void SetupSkins(const SkinPack& skinPack) { SetupSkins(&skinPack); }
    static void SetupSkins();
    /// As SetupSkins(), but nothing when no skin record is cached.
    static void FastSetupSkins();
    static void InitSkins(const SkinPack& skinPack);
    /// Equal lengths: re-attaches each pack picture to the stored entry at the same position.
    static void InitArrays(const std::vector<SkinData>& skinPackArray, std::span<SkinData> array);
    /// Other lengths: appends the pack's missing entries, or drops stored entries whose picture is
    /// in no pack entry.
    static void InitArrays(const std::vector<SkinData>& skinPackArray, std::vector<SkinData>& arrays);
    static void DeselectAllSkins(SkinClass skinClass);
    static void SelectSkinBySkinPrize(SkinClass skinClass, int id);

    // ---- levels (the save file is levelName + ".json")
    /// The level's record when its file exists (then cached), else none with nothing created.
    static std::shared_ptr<LevelData> LoadLevel(const std::string& levelName);
    /// The cached record when its name matches (no file read), else LoadLevel.
    static std::shared_ptr<LevelData> GetCurrentLevelData(const std::string& levelName);
    static void SaveLevel(std::shared_ptr<LevelData> levelData);
    /// As LoadLevel / SaveLevel without touching the cache.
    static std::shared_ptr<LevelData> LoadLevelData(const std::string& levelName);
    static void SaveLevelData(const LevelData& levelData);

    /// A completion: the player record and the level record, booked whole or not at all (a
    /// process killed between the two files has its booking completed at the next access).
    static void SaveCompletion(std::shared_ptr<PlayerData> player, std::shared_ptr<LevelData> level);

    /// Writes message as plain UTF-8 text into "FAILED.json".
    static void SaveMessage(const std::string& message);

    // ---- unreadable files
    /// Moves a save file that cannot be decoded aside, under a new name in the same folder
    /// ("<file>.unreadable", then "<file>.unreadable-2", ...), and logs one line naming both.
    /// Returns the new path.
    static std::filesystem::path SetAside(const GameDataError& error);
    /// Runs op; when it fails on an undecodable file, sets the file aside and runs op again, so
    /// that the caller goes on as if the file were missing. Other failures pass through.
    template <class F>
    static auto SetAsideUnreadable(F&& op) -> decltype(op()) {
        try {
            return op();
        } catch (const GameDataError& error) {
            if (error.kind() != GameDataError::Kind::Undecodable) throw;
            SetAside(error);
        }
        return op();
    }

    /// Where the skin material comes from when none is set; empty: the asset "Materials/Skin".
    static inline std::function<std::shared_ptr<Material>()> skinMaterialLoader;

    /// Empties every cache (process start).
    static void Reset();
};

}  // namespace cadence
