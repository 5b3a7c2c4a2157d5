#include "data/game_loader.h"

#include <cstdint>
#include <limits>
#include <system_error>

#include "data/base64.h"
#include "data/character_appearance.h"
#include "platform/content/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "platform/render/material.h"

namespace cadence {

namespace {

const bool kResetRegistered = (RegisterProcessReset(&GameLoader::Reset), true);

using Kind = GameDataError::Kind;

std::filesystem::path FilePath(const std::string& fileName) {
    (void)kResetRegistered;
    try {
        return DataFolder::File(fileName);
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, error.path(), error.what());
    }
}

// A level name becomes a file name as it is; refuse any that would leave the data folder.
std::filesystem::path LevelPath(const std::string& levelName) {
    bool unsafe = levelName.empty() || levelName == "." || levelName == ".." ||
                  levelName.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
    if (unsafe)
        throw GameDataError(Kind::BadName, levelName,
                            "level name \"" + levelName + "\" cannot name a save file in the data folder");
    return FilePath(levelName + ".json");
}

template <class R>
std::shared_ptr<R> Decode(const std::filesystem::path& path, const std::string& bytes) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw GameDataError(Kind::Io, path, "read " + path.string() + ": file too large");
    try {
        std::optional<R> record = json::FromJsonIfAny<R>(Base64::Decode(bytes));
        return record ? std::make_shared<R>(std::move(*record)) : nullptr;
    } catch (const Base64Error& error) {
        throw GameDataError(Kind::Undecodable, path, "read " + path.string() + ": " + error.what());
    } catch (const json::JsonError& error) {
        throw GameDataError(Kind::Undecodable, path, "read " + path.string() + ": " + error.what());
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    try {
        return ReadFile(path);
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, path, error.what());
    }
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    try {
        WriteFileAtomic(path, bytes);
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, path, error.what());
    }
}

// Settings, player and skin files: a missing one is created empty and yields no record.
template <class R>
std::shared_ptr<R> ReadCreating(const std::string& fileName) {
    std::filesystem::path path = FilePath(fileName);
    if (!FileExists(path)) {
        WriteBytes(path, "");
        return nullptr;
    }
    return Decode<R>(path, ReadBytes(path));
}

// Level files: a missing one yields no record and nothing is created.
std::shared_ptr<LevelData> ReadLevel(const std::string& levelName) {
    std::filesystem::path path = LevelPath(levelName);
    if (!FileExists(path)) return nullptr;
    return Decode<LevelData>(path, ReadBytes(path));
}

// Saving no record is a caller's mistake; refuse it rather than crash.
template <class R>
const R& Present(const std::shared_ptr<R>& record, const char* what) {
    if (!record) throw std::invalid_argument(std::string(what) + ": no record to save");
    return *record;
}

template <class R>
void Write(const std::filesystem::path& path, const R& record) {
    std::string text;
    try {
        text = Base64::Encode(json::ToJson(record));
    } catch (const json::JsonError& error) {
        throw GameDataError(Kind::Io, path, "write " + path.string() + ": " + error.what());
    }
    WriteBytes(path, text);
}

Settings& RequireSettings() {
    auto s = GameLoader::GetSettings();
    if (!s) throw std::logic_error("no settings record: the start-up scene saves the first one");
    return *s;
}

std::shared_ptr<Material> LoadSkinMaterialResource() {
    if (GameLoader::skinMaterialLoader) return GameLoader::skinMaterialLoader();
    try {
        return Assets::Load<Material>("Materials/Skin");
    } catch (const ContentError& error) {
        Log::Error(std::string("GameLoader: ") + error.what());
        return nullptr;
    }
}

std::vector<SkinData>& ListOf(SkinArray& array, SkinClass skinClass) {
    return skinClass == SkinClass::Square ? array.skins : array.airCraftSkins;
}

}  // namespace

// ---- settings -------------------------------------------------------------------------------

std::shared_ptr<Settings> GameLoader::LoadSettings() {
    settings = ReadCreating<Settings>(settingsFileName);
    return settings;
}

std::shared_ptr<Settings> GameLoader::GetSettings() {
    if (!settings) LoadSettings();
    return settings;
}

void GameLoader::SaveSettings(std::shared_ptr<Settings> saveSettings) {
    settings = std::move(saveSettings);
    SaveSettings();
}

void GameLoader::SaveSettings() {
    Write(FilePath(settingsFileName), Present(settings, "SaveSettings"));
}

std::string GameLoader::GetCurrentLanguage() {
    auto s = GetSettings();
    return s ? s->language : std::string();
}

void GameLoader::SetMusicVolume(float value) {
    RequireSettings().volumeMusic = value;
    SaveSettings();
}

void GameLoader::SetSoundsVolume(float value) {
    RequireSettings().volumeSounds = value;
    SaveSettings();
}

void GameLoader::SetBackgroundMusicVolume(float value) {
    RequireSettings().backGroundMusicVolume = value;
    SaveSettings();
}

void GameLoader::SetButtonsSoundsVolume(float value) {
    RequireSettings().uiSoundsVolume = value;
    SaveSettings();
}

void GameLoader::SetAutoRetry(bool key) {
    RequireSettings().autoRetry = key;
    SaveSettings();
}

void GameLoader::SetUseSkinTrace(bool key) {
    RequireSettings().useSkinTrace = key;
    SaveSettings();
}

void GameLoader::SetLanguage() {
    std::string& language = RequireSettings().language;
    if (language == "RU") {
        language = "EN";
    } else if (language == "EN") {
        language = "DE";
    } else if (language == "DE") {
        language = "RU";
    }
    SaveSettings();
}

// ---- player ---------------------------------------------------------------------------------

std::shared_ptr<PlayerData> GameLoader::LoadPlayerData() {
    playerData = ReadCreating<PlayerData>(playerDataFileName);
    return playerData;
}

std::shared_ptr<PlayerData> GameLoader::GetPlayerData() {
    if (!playerData) LoadPlayerData();
    return playerData;
}

void GameLoader::SavePlayerData(std::shared_ptr<PlayerData> playerSaveData) {
    playerData = std::move(playerSaveData);
    SavePlayerData();
}

void GameLoader::SavePlayerData() {
    Write(FilePath(playerDataFileName), Present(playerData, "SavePlayerData"));
}

// ---- skins ----------------------------------------------------------------------------------

std::shared_ptr<SkinArray> GameLoader::LoadSkinData() {
    auto read = ReadCreating<SkinArray>(skinPackFileName);
    if (read && !read->skins.empty()) skinArray = std::move(read);
    return skinArray;
}

void GameLoader::SaveSkinData(std::shared_ptr<SkinArray> saveData) {
    skinArray = std::move(saveData);
    Write(FilePath(skinPackFileName), Present(skinArray, "SaveSkinData"));
}

void GameLoader::SetupSkins(const SkinPack* skinPack) {
    if (!skinArray) LoadSkinData();
    if (skinPack) InitSkins(*skinPack);
    SetupSkins();
}

void GameLoader::SetupSkins() {
    if (!CharacterAppearance::skinMaterial) CharacterAppearance::skinMaterial = LoadSkinMaterialResource();
    if (!skinArray) return;
    for (const SkinData& skin : skinArray->skins) {
        if (!skin.choiced) continue;
        std::shared_ptr<Sprite> sprite = skin.icone.sprite();
        CharacterAppearance::squareSprite = sprite;
        if (CharacterAppearance::skinMaterial)
            CharacterAppearance::skinMaterial->SetTexture("_MainTex", sprite ? sprite->texture : nullptr);
        break;
    }
    for (const SkinData& skin : skinArray->airCraftSkins) {
        if (!skin.choiced) continue;
        CharacterAppearance::aircraftSprite = skin.icone.sprite();
        break;
    }
}

void GameLoader::FastSetupSkins() {
    if (!skinArray) return;
    SetupSkins();
}

void GameLoader::InitSkins(const SkinPack& skinPack) {
    if (!skinArray) return;
    auto reconcile = [](const std::vector<SkinData>& pack, std::vector<SkinData>& stored) {
        if (pack.size() == stored.size()) {
            InitArrays(pack, std::span<SkinData>(stored));
        } else {
            std::vector<SkinData> growable = stored;
            InitArrays(pack, growable);
            stored = std::move(growable);
        }
    };
    reconcile(skinPack.skinArray.skins, skinArray->skins);
    reconcile(skinPack.skinArray.airCraftSkins, skinArray->airCraftSkins);
}

void GameLoader::InitArrays(const std::vector<SkinData>& skinPackArray, std::span<SkinData> array) {
    for (size_t i = 0; i < array.size() && i < skinPackArray.size(); ++i)
        array[i].icone = skinPackArray[i].icone;
}

void GameLoader::InitArrays(const std::vector<SkinData>& skinPackArray, std::vector<SkinData>& arrays) {
    const size_t n = skinPackArray.size();
    const size_t c = arrays.size();
    if (c < n) {
        for (size_t i = 0; i < n; ++i) {
            if (i < c) {
                arrays[i].icone = skinPackArray[i].icone;
            } else {
                arrays.push_back(skinPackArray[i]);
            }
        }
        return;
    }
    std::vector<SkinData> kept;
    kept.reserve(c);
    for (const SkinData& entry : arrays) {
        bool inPack = false;
        for (const SkinData& packEntry : skinPackArray) inPack = inPack || packEntry.icone == entry.icone;
        if (inPack) kept.push_back(entry);
    }
    arrays = std::move(kept);
}

void GameLoader::DeselectAllSkins(SkinClass skinClass) {
    if (!skinArray) skinArray = LoadSkinData();
    if (!skinArray) return;
    for (SkinData& skin : ListOf(*skinArray, skinClass)) skin.choiced = false;
}

void GameLoader::SelectSkinBySkinPrize(SkinClass skinClass, int id) {
    if (!skinArray) skinArray = LoadSkinData();
    if (!skinArray) throw std::logic_error("SelectSkinBySkinPrize: no skin record");
    std::vector<SkinData>& list = ListOf(*skinArray, skinClass);
    if (id < 0 || static_cast<size_t>(id) >= list.size())
        throw std::out_of_range("SelectSkinBySkinPrize: no skin " + std::to_string(id) + " in a list of " +
                                std::to_string(list.size()));
    DeselectAllSkins(skinClass);
    list[static_cast<size_t>(id)].isPurchased = true;
    list[static_cast<size_t>(id)].choiced = true;
    SetupSkins();
    SaveSkinData(skinArray);
}

// ---- levels ---------------------------------------------------------------------------------

std::shared_ptr<LevelData> GameLoader::LoadLevel(const std::string& levelName) {
    std::filesystem::path path = LevelPath(levelName);
    if (!FileExists(path)) return nullptr;
    currentLevelData = Decode<LevelData>(path, ReadBytes(path));
    return currentLevelData;
}

std::shared_ptr<LevelData> GameLoader::GetCurrentLevelData(const std::string& levelName) {
    if (!currentLevelData) {
        LoadLevel(levelName);
    } else if (currentLevelData->levelName != levelName) {
        currentLevelData = LoadLevel(levelName);
    }
    return currentLevelData;
}

void GameLoader::SaveLevel(std::shared_ptr<LevelData> levelData) {
    std::filesystem::path path =
        LevelPath(Present(levelData, "SaveLevel").levelName);  // refused names change nothing
    currentLevelData = std::move(levelData);
    Write(path, *currentLevelData);
}

std::shared_ptr<LevelData> GameLoader::LoadLevelData(const std::string& levelName) {
    return ReadLevel(levelName);
}

void GameLoader::SaveLevelData(const LevelData& levelData) {
    Write(LevelPath(levelData.levelName), levelData);
}

void GameLoader::SaveMessage(const std::string& message) {
    WriteBytes(FilePath(failedFileName), message);
}

// ---- unreadable files -----------------------------------------------------------------------

std::filesystem::path GameLoader::SetAside(const GameDataError& error) {
    const std::filesystem::path& path = error.path();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = path;
        aside += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) break;
    }
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
        throw GameDataError(Kind::Io, path,
                            "move aside " + path.string() + " to " + aside.string() + ": " + ec.message());
    Log::Error("Unreadable save file " + path.string() + " moved aside to " + aside.filename().string() +
               " (" + error.what() + ")");
    return aside;
}

void GameLoader::Reset() {
    skinArray.reset();
    settings.reset();
    currentLevelData.reset();
    playerData.reset();
    skinMaterialLoader = nullptr;
    CharacterAppearance::squareSprite.reset();
    CharacterAppearance::aircraftSprite.reset();
    CharacterAppearance::skinMaterial.reset();
}

std::shared_ptr<Settings> GameLoader::DefaultSettings() {
    auto s = std::make_shared<Settings>();
    s->volumeMusic = 1;
    s->volumeSounds = 1;
    s->language = "EN";
    s->autoRetry = true;
    s->backGroundMusicVolume = 1;
    s->uiSoundsVolume = 1;
    return s;
}

}  // namespace cadence
