/*
 * Keeps settings, player, skin and level records as Base64-coded JSON files in the data folder,
 * with the current ones cached in GameLoader's static members. A path comes from FilePath, which
 * first completes an interrupted booking; ReadStore then reads the file and moves aside what it
 * cannot decode, while saving encodes a record and replaces its file whole. Saves that must change
 * several files together go through BookWhole. SetupSkins passes the chosen skins of the cached
 * lists on to CharacterAppearance.
 */
#include "data/game_loader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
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

// The comma expression registers Reset while the constant is initialised, so no start-up code has
// to call it.
const bool kResetRegistered = (RegisterProcessReset(&GameLoader::Reset), true);

using Kind = GameDataError::Kind;

// Records are a few hundred bytes and skin lists a few kilobytes: a save file beyond this is not
// one of ours, and reading it would only cost memory.
constexpr size_t kSaveFileLimit = 1024 * 1024;
// A completion touches two files; this record of both new contents makes the pair whole after a
// kill between them (replayed at the next access, then removed).
const std::string kBookingFileName = "booking.json";

// What the store remembers besides the cached records. Reset replaces it whole, so a new field
// here needs no clearing code of its own.
struct StoreState {
    // Files whose place a folder has taken: this run keeps their records in memory only.
    std::set<std::filesystem::path> heldInMemory;
    // Empty until the first access. An empty optional differs from every path, so that first
    // access triggers the replay.
    std::optional<std::filesystem::path> bookedFor;  // the folder whose pending booking was replayed
};

StoreState& State() {
    static StoreState state;
    return state;
}

// Declared ahead because FilePath calls it, while its definition needs the reading and writing
// functions further down.
void ReplayBooking();

// Gives the path without looking for a booking; the replay itself uses it, since it runs inside
// FilePath. Input and output errors become GameDataError, the type this store reports for trouble
// with files.
std::filesystem::path PlainPath(const std::string& fileName) {
    (void)kResetRegistered;
    try {
        return DataFolder::File(fileName);
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, error.path(), error.what());
    }
}

std::filesystem::path FilePath(const std::string& fileName) {
    std::filesystem::path path = PlainPath(fileName);
    // Compares folders, so a change of data folder during the run leads to a replay there too,
    // before any record of that folder is read or written.
    if (State().bookedFor != path.parent_path()) {
        State().bookedFor = path.parent_path();
        ReplayBooking();
    }
    return path;
}

// A level name becomes a file name as it is; refuse any that would leave the data folder.
bool UnsafeLevelName(const std::string& levelName) {
    // The explicit length 3 keeps the zero character in the set; without it the view would end
    // before that character.
    return levelName.empty() || levelName == "." || levelName == ".." ||
           levelName.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
}

// The name is judged before FilePath is called, so a refused name causes no file access, not even
// a replay.
std::filesystem::path LevelPath(const std::string& levelName) {
    if (UnsafeLevelName(levelName))
        throw GameDataError(Kind::BadName, levelName,
                            "level name \"" + levelName + "\" cannot name a save file in the data folder");
    return FilePath(levelName + ".json");
}

// A folder where a save file belongs cannot be moved aside without hiding what the player put
// there: one line, and the record lives in memory for this run.
bool HeldInMemory(const std::filesystem::path& path) {
    // Asked first, so a path once held stays held until Reset, even if the folder goes away
    // meanwhile, and the message is logged once.
    if (State().heldInMemory.count(path)) return true;
    if (KindOf(path) != PathKind::Folder) return false;
    State().heldInMemory.insert(path);
    Log::Error("A folder stands where the save file " + path.string() +
               " belongs; this run keeps that record in memory only");
    return true;
}

// Keeps the unreadable bytes under another name and frees the place for a new file. If the move
// itself fails, the caller gets an Io error and the file stays.
void MoveAsideLogged(const std::filesystem::path& path, const std::string& why) {
    std::filesystem::path aside;
    try {
        aside = MoveAside(path);
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, path, error.what());
    }
    Log::Error("Unreadable save file " + path.string() + " moved aside to " + aside.filename().string() + " (" +
               why + ")");
}

// Turns file contents into a record. Text that decodes but holds no record gives null, which is
// not an error; broken Base64 or JSON throws Undecodable, which ReadStore answers by moving the
// file aside.
template <class R>
std::shared_ptr<R> Decode(const std::filesystem::path& path, const std::string& bytes) {
    try {
        std::optional<R> record = json::FromJsonIfAny<R>(Base64::Decode(bytes));
        return record ? std::make_shared<R>(std::move(*record)) : nullptr;
    } catch (const Base64Error& error) {
        throw GameDataError(Kind::Undecodable, path, "read " + path.string() + ": " + error.what());
    } catch (const json::JsonError& error) {
        throw GameDataError(Kind::Undecodable, path, "read " + path.string() + ": " + error.what());
    }
}

// For a held path it returns without writing or failing, so the cached record goes on serving as
// the only copy.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    if (HeldInMemory(path)) return;
    try {
        WriteFileAtomic(path, bytes);  // a link in the file's place is replaced, never followed
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, path, error.what());
    }
}

// Reads one save file. Whatever cannot give a record of ours (not Base64, not JSON, wrong types,
// a link, a device, too large) is moved aside and counts as missing; only the system's own
// refusals (permissions, ...) reach the caller.
template <class R>
std::shared_ptr<R> ReadStore(const std::filesystem::path& path, bool createWhenMissing) {
    if (HeldInMemory(path)) return nullptr;
    // Shared by three cases: no file, a file refused on reading and a file that would not decode.
    // In the last two the old file has been moved aside first, so the empty one created here
    // overwrites nothing.
    auto missing = [&]() -> std::shared_ptr<R> {
        if (createWhenMissing) WriteBytes(path, "");
        return nullptr;
    };
    if (KindOf(path) == PathKind::Missing) return missing();
    std::string bytes;
    try {
        bytes = ReadFile(path, ReadOptions{kSaveFileLimit, false});
    } catch (const IoError& error) {
        // A refusal by the system says nothing about the contents, so the file stays where it is
        // and the caller decides.
        if (error.kind() == IoError::Kind::System) throw GameDataError(Kind::Io, path, error.what());
        MoveAsideLogged(path, error.what());
        return missing();
    }
    try {
        return Decode<R>(path, bytes);
    } catch (const GameDataError& error) {
        MoveAsideLogged(path, error.what());
        return missing();
    }
}

// Settings, player and skin files: a missing one is created empty and yields no record.
template <class R>
std::shared_ptr<R> ReadCreating(const std::string& fileName) {
    return ReadStore<R>(FilePath(fileName), true);
}

// Counters and money from a file are taken as the game can use them: no negative money, no
// negative attempts, progress within 0..1.
void Sanitize(PlayerData& p) { p.moneyCount = std::max(p.moneyCount, 0); }

// Level files: a missing one yields no record and nothing is created. A record that names another
// level than its file is the file's level: it is renamed, so that its saves land in its own file.
std::shared_ptr<LevelData> ReadLevel(const std::string& levelName) {
    std::shared_ptr<LevelData> record = ReadStore<LevelData>(LevelPath(levelName), false);
    if (!record) return nullptr;
    // Happens, for example, when a player copies a.json to b.json. Without the new name, progress
    // made in b would be saved into a.json.
    if (record->levelName != levelName) {
        Log::Error("Save file " + levelName + ".json named the level \"" + record->levelName +
                   "\"; taken as the record of \"" + levelName + "\"");
        record->levelName = levelName;
    }
    // Attempts of -3 become 0 and progress of 1.7 becomes 1. Only the record in memory changes;
    // the file follows at its next save.
    record->attempts = std::max(record->attempts, 0);
    record->progress = std::clamp(record->progress, 0.0f, 1.0f);
    return record;
}

// Saving no record is a caller's mistake; refuse it rather than crash.
template <class R>
const R& Present(const std::shared_ptr<R>& record, const char* what) {
    // The reference points into the caller's record and holds only while some shared pointer keeps
    // that record alive.
    if (!record) throw std::invalid_argument(std::string(what) + ": no record to save");
    return *record;
}

// Separate from Write so that a booking can carry the same text a direct save would put in the
// file. The path serves only the error message.
template <class R>
std::string Encoded(const std::filesystem::path& path, const R& record) {
    try {
        return Base64::Encode(json::ToJson(record));
    } catch (const json::JsonError& error) {
        throw GameDataError(Kind::Io, path, "write " + path.string() + ": " + error.what());
    }
}

template <class R>
void Write(const std::filesystem::path& path, const R& record) {
    WriteBytes(path, Encoded(path, record));
}

// ---- bookings of more than one file ---------------------------------------------------------

struct BookedFile {
    std::string name;     // a file directly in the data folder
    // Already Base64 text. The booking is encoded as a whole again when written, so this content
    // is encoded twice there and comes out ready to write after one decoding.
    std::string content;  // its whole new content
    static constexpr auto fields =
        std::tuple{json::Field{"name", &BookedFile::name}, json::Field{"content", &BookedFile::content}};
};

struct Booking {
    std::vector<BookedFile> files;
    static constexpr auto fields = std::tuple{json::Field{"files", &Booking::files}};
};

// Each entry replaces a whole file, so applying a booking a second time gives the same result. The
// replay depends on that, as some of the files may already have been written before the kill.
void ApplyBooking(const Booking& booking) {
    for (const BookedFile& f : booking.files) WriteBytes(PlainPath(f.name), f.content);
}

// Writes the booking whole first: a kill before it lands books nothing, a kill after it is
// replayed at the next access. Then the files, then the booking goes.
void BookWhole(const Booking& booking) {
    // Going through FilePath completes a booking left by an earlier run before this one takes its
    // place.
    const std::filesystem::path bookingPath = FilePath(kBookingFileName);
    // With a folder in the booking's place the files are still written, but without a booking to
    // complete them after a kill.
    bool booked = !HeldInMemory(bookingPath);
    if (booked) Write(bookingPath, booking);
    ApplyBooking(booking);
    // Removed only after all files are written: removing it earlier would let a kill leave some
    // files new and others old with nothing to replay.
    if (booked) {
        try {
            RemoveFileDurably(bookingPath);
        } catch (const IoError& error) {
            throw GameDataError(Kind::Io, bookingPath, error.what());
        }
    }
}

// Runs from FilePath at the first access to a data folder. Without a booking file it does nothing,
// and an undecodable one is moved aside by ReadStore and counts as none.
void ReplayBooking() {
    const std::filesystem::path path = PlainPath(kBookingFileName);
    std::shared_ptr<Booking> booking = ReadStore<Booking>(path, false);
    if (!booking) return;
    // The loop over the names ends before the first write, so a booking refused for its last entry
    // has changed no file.
    for (const BookedFile& f : booking->files) {
        const std::string& name = f.name;
        if (name == kBookingFileName || name.size() < 6 || name.substr(name.size() - 5) != ".json") {
            MoveAsideLogged(path, "it names the file \"" + name + "\"");
            return;
        }
    }
    ApplyBooking(*booking);
    try {
        RemoveFileDurably(path);
    } catch (const IoError& error) {
        throw GameDataError(Kind::Io, path, error.what());
    }
    Log::Info("An interrupted save was completed from " + kBookingFileName);
}

// The returned record is the cached one, which the static member keeps alive after the local
// pointer is gone. A setter's change is therefore seen at once by everyone who holds the pointer
// from GetSettings.
Settings& RequireSettings() {
    auto s = GameLoader::GetSettings();
    if (!s) throw std::logic_error("no settings record: the start-up scene saves the first one");
    return *s;
}

// A loader set from outside takes the place of the asset store. A failed load is logged and gives
// null, so the game goes on without the material and the next SetupSkins tries again.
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
    // The cache takes whatever the file gives, null included, so a reload can drop a cached
    // record. LoadSkinData behaves differently and keeps its old one.
    settings = ReadCreating<Settings>(settingsFileName);
    return settings;
}

std::shared_ptr<Settings> GameLoader::GetSettings() {
    // Only a record counts as cached: while the file is empty, each call reads it again.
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
    // With no record the code is empty, which Item::GetName and LevelDataItem::GetTitle answer
    // with their default texts.
    return s ? s->language : std::string();
}

void GameLoader::SetMusicVolume(float value) {
    // This setter and those below change the cached record and then write the whole settings file.
    // Without a record RequireSettings throws and nothing is written.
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
    // A reference into the cached record, so the assignments below change what SaveSettings
    // writes. The cycle is RU, EN, DE and back to RU; any other code stays as it is.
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
    // Corrects the cached record only: a stored -50 counts as 0 from here on, and the file changes
    // at the next save.
    if (playerData) Sanitize(*playerData);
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
    // An empty square list counts as no record, whatever the aircraft list holds. A damaged file
    // ends up here too, since ReadStore has moved it aside and returned null.
    if ((!read || read->skins.empty()) && !skinArray) {
        // The skins a player bought must outlive a damaged skin file: its copy, written beside it
        // at every save, rebuilds it (at start-up: a cached record is the newer one).
        const std::filesystem::path copyPath = FilePath(skinCopyFileName);
        auto copy = ReadStore<SkinArray>(copyPath, false);
        if (copy && !copy->skins.empty()) {
            // The copy is written back at once, so the next start finds the main file whole.
            const std::filesystem::path path = FilePath(skinPackFileName);
            Write(path, *copy);
            Log::Info("Skin lists taken from their copy " + skinCopyFileName);
            read = std::move(copy);
        }
    }
    // Only a list with entries replaces the cache; otherwise the cached lists stay and are
    // returned, or null if there are none.
    if (read && !read->skins.empty()) skinArray = std::move(read);
    return skinArray;
}

void GameLoader::SaveSkinData(std::shared_ptr<SkinArray> saveData) {
    skinArray = std::move(saveData);
    const SkinArray& record = Present(skinArray, "SaveSkinData");
    // Two separate writes, main file first. The copy is what LoadSkinData falls back on.
    Write(FilePath(skinPackFileName), record);
    Write(FilePath(skinCopyFileName), record);
}

void GameLoader::SavePurchase(std::shared_ptr<SkinArray> skins, std::shared_ptr<PlayerData> player) {
    // Both records are checked before either cache changes. The references stay valid through the
    // moves below, since moving a shared pointer leaves its record in place.
    const SkinArray& s = Present(skins, "SavePurchase");
    const PlayerData& p = Present(player, "SavePurchase");
    skinArray = std::move(skins);
    playerData = std::move(player);
    // Skins and money must change together, or a kill between the writes could leave a skin
    // without its payment or a payment without its skin.
    Booking booking;
    booking.files.push_back({skinPackFileName, Encoded(FilePath(skinPackFileName), s)});
    booking.files.push_back({skinCopyFileName, Encoded(FilePath(skinCopyFileName), s)});
    booking.files.push_back({playerDataFileName, Encoded(FilePath(playerDataFileName), p)});
    BookWhole(booking);
}

// The order matters: stored lists are loaded, matched to the pack to get their current pictures,
// and then shown. With no stored record the pack's lists are not taken over here.
void GameLoader::SetupSkins(const SkinPack* skinPack) {
    if (!skinArray) LoadSkinData();
    if (skinPack) InitSkins(*skinPack);
    SetupSkins();
}

void GameLoader::SetupSkins() {
    // Comes before the test for a record, so the material is there even while no skin list exists.
    if (!CharacterAppearance::skinMaterial) CharacterAppearance::skinMaterial = LoadSkinMaterialResource();
    if (!skinArray) return;
    // The first chosen skin counts. If none is chosen, the picture and texture set earlier stay in
    // place.
    for (const SkinData& skin : skinArray->skins) {
        if (!skin.choiced) continue;
        std::shared_ptr<Sprite> sprite = skin.icone.sprite();
        CharacterAppearance::squareSprite = sprite;
        if (CharacterAppearance::skinMaterial)
            CharacterAppearance::skinMaterial->SetTexture("_MainTex", sprite ? sprite->texture : nullptr);
        break;
    }
    // Aircraft skins only set their picture; the material's texture follows the square skin alone.
    for (const SkinData& skin : skinArray->airCraftSkins) {
        if (!skin.choiced) continue;
        CharacterAppearance::aircraftSprite = skin.icone.sprite();
        break;
    }
}

// Works from the cached lists alone and never reads a skin file, unlike the overload that takes a
// pack.
void GameLoader::FastSetupSkins() {
    if (!skinArray) return;
    SetupSkins();
}

void GameLoader::InitSkins(const SkinPack& skinPack) {
    if (!skinArray) return;
    // Lists of equal length only have their pictures refreshed by position, through the span
    // overload, which cannot change a length. Other lengths go to the vector overload, which adds
    // or drops entries.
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
    // Only the picture is taken from the pack; bought and chosen flags stay the player's. The
    // double limit stops at the shorter list.
    for (size_t i = 0; i < array.size() && i < skinPackArray.size(); ++i)
        array[i].icone = skinPackArray[i].icone;
}

void GameLoader::InitArrays(const std::vector<SkinData>& skinPackArray, std::vector<SkinData>& arrays) {
    const size_t n = skinPackArray.size();
    const size_t c = arrays.size();
    // The pack has grown. With 3 stored skins and 5 in the pack, 0 to 2 get new pictures and keep
    // their flags, while 3 and 4 are appended as the pack has them. It relies on new skins being
    // added at the end of the pack.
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
    // The stored list is longer, so entries are matched by picture instead of position: one whose
    // picture is no longer in the pack is dropped, and the rest keep their order and flags.
    std::vector<SkinData> kept;
    kept.reserve(c);
    for (const SkinData& entry : arrays) {
        bool inPack = false;
        for (const SkinData& packEntry : skinPackArray) inPack = inPack || packEntry.icone == entry.icone;
        if (inPack) kept.push_back(entry);
    }
    arrays = std::move(kept);
}

// Changes the cached record only; the caller has to save. Without any record it does nothing.
void GameLoader::DeselectAllSkins(SkinClass skinClass) {
    if (!skinArray) skinArray = LoadSkinData();
    if (!skinArray) return;
    for (SkinData& skin : ListOf(*skinArray, skinClass)) skin.choiced = false;
}

void GameLoader::SelectSkinBySkinPrize(SkinClass skinClass, int id) {
    if (!skinArray) skinArray = LoadSkinData();
    if (!skinArray) throw std::logic_error("SelectSkinBySkinPrize: no skin record");
    std::vector<SkinData>& list = ListOf(*skinArray, skinClass);
    // Tested before anything changes, so a refused id leaves the present choice as it was. A list
    // of 3 accepts 0 to 2.
    if (id < 0 || static_cast<size_t>(id) >= list.size())
        throw std::out_of_range("SelectSkinBySkinPrize: no skin " + std::to_string(id) + " in a list of " +
                                std::to_string(list.size()));
    // Clearing first keeps at most one skin chosen; after the two lines below, the clearing would
    // undo the choice.
    DeselectAllSkins(skinClass);
    list[static_cast<size_t>(id)].isPurchased = true;
    list[static_cast<size_t>(id)].choiced = true;
    SetupSkins();
    SaveSkinData(skinArray);
}

// ---- levels ---------------------------------------------------------------------------------

std::shared_ptr<LevelData> GameLoader::LoadLevel(const std::string& levelName) {
    std::shared_ptr<LevelData> record = ReadLevel(levelName);
    // A level without a record leaves the cached one alone, so the return value, not the cache,
    // tells whether this level was found.
    if (record) currentLevelData = record;
    return record;
}

std::shared_ptr<LevelData> GameLoader::GetCurrentLevelData(const std::string& levelName) {
    if (!currentLevelData) {
        LoadLevel(levelName);
    } else if (currentLevelData->levelName != levelName) {
        // Here the result is stored even when null; otherwise a level without a record would be
        // answered with the previous level's progress.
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

// Reads a level's record without making it the current one, so looking at other levels does not
// disturb the cache.
std::shared_ptr<LevelData> GameLoader::LoadLevelData(const std::string& levelName) {
    return ReadLevel(levelName);
}

// Writes the record without touching the cached current level, even if both have the same name.
void GameLoader::SaveLevelData(const LevelData& levelData) {
    Write(LevelPath(levelData.levelName), levelData);
}

void GameLoader::SaveMessage(const std::string& message) {
    // Written as plain text, without the Base64 coding of the records.
    WriteBytes(FilePath(failedFileName), message);
}

// ---- unreadable files -----------------------------------------------------------------------

std::filesystem::path GameLoader::SetAside(const GameDataError& error) {
    const std::filesystem::path& path = error.path();
    std::filesystem::path aside;
    try {
        aside = MoveAside(path);
    } catch (const IoError& failure) {
        throw GameDataError(Kind::Io, path, failure.what());
    }
    Log::Error("Unreadable save file " + path.string() + " moved aside to " + aside.filename().string() +
               " (" + error.what() + ")");
    return aside;
}

void GameLoader::SaveCompletion(std::shared_ptr<PlayerData> player, std::shared_ptr<LevelData> level) {
    const PlayerData& p = Present(player, "SaveCompletion");
    // A missing record or a refused level name throws here, before the caches below change.
    const std::filesystem::path levelPath = LevelPath(Present(level, "SaveCompletion").levelName);
    const std::filesystem::path playerPath = FilePath(playerDataFileName);
    playerData = std::move(player);
    currentLevelData = std::move(level);
    Booking booking;
    booking.files.push_back({playerDataFileName, Encoded(playerPath, p)});
    // A booking holds bare file names, which ApplyBooking resolves in the data folder again, so
    // the folder part is cut off.
    booking.files.push_back({levelPath.filename().string(), Encoded(levelPath, *currentLevelData)});
    BookWhole(booking);
}

void GameLoader::Reset() {
    // Forgets held paths and the replayed folder, so the next access looks for a booking again.
    // Files on disk are not touched.
    State() = StoreState{};
    skinArray.reset();
    settings.reset();
    currentLevelData.reset();
    playerData.reset();
    skinMaterialLoader = nullptr;
    CharacterAppearance::squareSprite.reset();
    CharacterAppearance::aircraftSprite.reset();
    CharacterAppearance::skinMaterial.reset();
}

// Only builds the record; it neither caches nor saves it, so the caller must pass it to
// SaveSettings. Fields not set here keep the defaults of Settings.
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
