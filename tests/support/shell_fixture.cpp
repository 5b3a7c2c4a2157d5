/*
 * Gives each test something like a fresh process: a temporary data folder, reset platform
 * services, test ad ids and a listener that records analytics events. The constructor and Relaunch
 * share these steps, but Relaunch resets the process state first and keeps the folder, so save
 * files outlast it. A save file holds Base64 of JSON: SaveSettingsFile writes that form and the
 * Saved readers undo it, while Slurp and Put move raw bytes.
 */
#include "tests/support/shell_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "ads/ads_launcher.h"
#include "data/base64.h"
#include "data/game_loader.h"
#include "platform/core/engine.h"
#include "platform/io/data_folder.h"
#include "platform/io/json_record.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/services/ads.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "shell/logo_script.h"

namespace cadence::testing {

namespace {

// Runs after each ResetPlatformServices in a launch, so that the ids are in place before a test
// starts the ads.
void QuietAds() {
    ads::AdSettings settings;
    settings.applicationId = "shell-test-app";
    settings.interstitialAdUnitId = "shell-test/interstitial";
    settings.rewardedVideoAdUnitId = "shell-test/rewarded";
    settings.bannerAdUnitId = "shell-test/banner";
    ads::SetSettings(settings);
}

template <class R>
std::shared_ptr<R> Decode(const std::string& bytes) {
    // Slurp gives an empty string for an empty or missing file, and both become null here. Other
    // content has to be Base64 of a JSON record.
    if (bytes.empty()) return nullptr;
    return std::make_shared<R>(json::FromJson<R>(Base64::Decode(bytes)));
}

}  // namespace

ShellTest::ShellTest() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string then holds the real path. The name is unique, which keeps parallel test processes
    // apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "cadence-shell-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    // The reset goes first so that it can't undo the folder, ads, language and listener set below.
    ResetPlatformServices();
    DataFolder::Set(folder);
    QuietAds();
    device::SetLanguageOverride(deviceLanguage);
    // The listener captures this, so it must not be called once the fixture is gone.
    analytics::AddListener([this](const analytics::Event& e) { events.push_back(e); });
}

ShellTest::~ShellTest() {
    ResetProcess();
    ResetPlatformServices();
    // With an error code, remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void ShellTest::Relaunch() {
    ResetProcess();
    ResetPlatformServices();
    DataFolder::Set(folder);
    QuietAds();
    device::SetLanguageOverride(deviceLanguage);
    // Cleared after the resets and before the new listener, so that the list holds events of the
    // new launch only.
    events.clear();
    analytics::AddListener([this](const analytics::Event& e) { events.push_back(e); });
}

std::string ShellTest::Slurp(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void ShellTest::Put(const std::string& name, const std::string& bytes) const {
    // Truncation replaces the old content completely, and the stream closes on return, so a
    // following read sees all the bytes.
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Decodes the file anew on each call and so shows what was written, independent of GameLoader's
// cached record.
std::shared_ptr<Settings> ShellTest::SavedSettings() const {
    return Decode<Settings>(Slurp("settings.json"));
}

std::shared_ptr<PlayerData> ShellTest::SavedPlayerData() const {
    return Decode<PlayerData>(Slurp("pd.json"));
}

std::vector<analytics::Event> ShellTest::EventsNamed(const std::string& name) const {
    std::vector<analytics::Event> out;
    for (const auto& e : events)
        if (e.name == name) out.push_back(e);
    return out;
}

std::shared_ptr<SkinPack> ShellTest::TestSkinPack() {
    auto pack = std::make_shared<SkinPack>();
    auto picture = [](const std::string& name) {
        auto sprite = Sprite::Create(Texture::Solid(4, 4, Color(0.9f, 0.6f, 0.1f), name));
        sprite->name = name;
        return sprite;
    };
    // Skin 0 is owned, chosen and free; the others cost 100 times their id, so the square skins
    // cost 0, 100 and 200. Ids start again at 0 for the aircraft.
    auto skin = [&](int id, SkinClass skinClass, const std::string& name) {
        SkinData s;
        s.id = id;
        s.icone = PictureRef(picture(name));
        s.isPurchased = id == 0;
        s.choiced = id == 0;
        s.cost = 100 * id;
        s.skinClass = skinClass;
        return s;
    };
    for (int i = 0; i < 3; ++i)
        pack->skinArray.skins.push_back(skin(i, SkinClass::Square, "ShellTest/Square" + std::to_string(i)));
    for (int i = 0; i < 2; ++i)
        pack->skinArray.airCraftSkins.push_back(
            skin(i, SkinClass::AirCraft, "ShellTest/Air" + std::to_string(i)));
    return pack;
}

// The four volumes all differ, so that a test can tell when two fields are mixed up.
Settings ShellTest::StartSettings() {
    Settings s;
    s.volumeMusic = 0.8f;
    s.volumeSounds = 0.7f;
    s.useSkinTrace = true;
    s.language = "EN";
    s.autoRetry = true;
    s.backGroundMusicVolume = 0.6f;
    s.uiSoundsVolume = 0.9f;
    return s;
}

void ShellTest::SaveSettingsFile(const Settings& settings) const {
    Put("settings.json", Base64::Encode(json::ToJson(settings)));
}

LogoScript* ShellTest::CreateStartup() {
    Engine& engine = Engine::Current();
    LogoScript* logo = nullptr;
    {
        // Holds back Awake until the block ends, so that the logo's fields are filled in before
        // its Awake reads them.
        Engine::CreationBatch batch(engine);
        SceneObject* object = engine.CreateObject("Logo");
        logo = object->AddComponent<LogoScript>();
        logo->skinMaterial = Material::Create(MaterialKind::TintedSprite, "Skin");
        logo->skinPack = TestSkinPack();
        logo->startSettings = StartSettings();
        logo->startPlayerData.moneyCount = 250;
    }
    return logo;
}

}  // namespace cadence::testing
