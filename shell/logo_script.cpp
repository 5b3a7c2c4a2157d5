#include "shell/logo_script.h"

#include <algorithm>

#include "ads/ads_launcher.h"
#include "data/catalogue.h"
#include "data/character_appearance.h"
#include "data/game_loader.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/io/key_value_store.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "platform/services/device.h"

namespace cadence {

CADENCE_COMPONENT(LogoScript, "LogoScript", Component) {
    t.Field("skinMaterial", &LogoScript::skinMaterial);
    t.Field("skinPack", &LogoScript::skinPack);
    t.Field("startSettings", &LogoScript::startSettings);
    t.Field("startPlayerData", &LogoScript::startPlayerData);
}

std::string LogoScript::LanguageForDevice(const std::string& deviceLanguage) {
    if (deviceLanguage == "ru") return "RU";
    if (deviceLanguage == "de") return "DE";
    return "EN";
}

void LogoScript::Awake() {
    // The engine queues no frames ahead of the one being drawn, so only the rate is set here.
    Time::SetTargetFrameRate(60);
    CharacterAppearance::skinMaterial = skinMaterial;
    // The store moves unreadable files aside itself (nothing is lost) and they count as missing.
    // A first run is an installation with none of the records; one lost record is only rebuilt.
    const bool hasSettings = GameLoader::LoadSettings() != nullptr;
    const bool hasSkins = GameLoader::LoadSkinData() != nullptr;
    const bool hasPlayer = GameLoader::LoadPlayerData() != nullptr;
    const bool hasCount = KeyValueStore::HasKey(kOpenCountKey);
    if (hasSettings || hasSkins || hasPlayer || hasCount) {
        LoadAll();
    } else {
        FirstOpen();
    }
    StartSequence(LoadMenu());
}

void LogoScript::Start() {
    AdsLauncher::Initialize();
}

Sequence LogoScript::LoadMenu() {
    co_await WaitSeconds(kMenuDelaySeconds);
    Engine::Current().LoadScene("Menu");
}

void LogoScript::FirstOpen() {
    KeyValueStore::SetInt(kOpenCountKey, 1);
    startSettings.language = LanguageForDevice(device::Language());
    // The store keeps its own copy: this component goes with the start-up scene.
    GameLoader::SaveSettings(std::make_shared<Settings>(startSettings));
    GameLoader::SaveSkinData(std::make_shared<SkinArray>(skinPack ? skinPack->skinArray : SkinArray{}));
    GameLoader::SetupSkins(skinPack.get());
    GameLoader::SavePlayerData(std::make_shared<PlayerData>(startPlayerData));
    ReportFirstOpen();
    ReportOpenCount(1);
}

void LogoScript::LoadAll() {
    const int count = SaturatingAdd(std::max(KeyValueStore::GetInt(kOpenCountKey, 0), 0), 1);
    KeyValueStore::SetInt(kOpenCountKey, count);
    // Records already loaded by Awake; a missing one (lost, or never written by a first run that
    // was cut short) is rebuilt on its own, the others stay as they are.
    if (!GameLoader::settings) {
        startSettings.language = LanguageForDevice(device::Language());
        GameLoader::SaveSettings(std::make_shared<Settings>(startSettings));
    }
    if (!GameLoader::skinArray) GameLoader::SaveSkinData(std::make_shared<SkinArray>(RebuiltSkins()));
    GameLoader::SetupSkins(skinPack.get());
    if (!GameLoader::playerData) GameLoader::SavePlayerData(std::make_shared<PlayerData>(startPlayerData));
    ReportOpenCount(count);
}

SkinArray LogoScript::RebuiltSkins() const {
    // The pack's lists with what every player owns: the free skins bought, the first one chosen.
    SkinArray skins = skinPack ? skinPack->skinArray : SkinArray{};
    for (std::vector<SkinData>* list : {&skins.skins, &skins.airCraftSkins}) {
        for (size_t i = 0; i < list->size(); ++i) {
            SkinData& skin = (*list)[i];
            if (skin.cost <= 0 && !skin.forAds) skin.isPurchased = true;
            skin.choiced = i == 0;
            if (i == 0) skin.isPurchased = true;
        }
    }
    return skins;
}

// Each report sets the Russian formats first; the whole game keeps them from here on.
void LogoScript::ReportFirstOpen() {
    culture::SetCurrentCulture("ru-RU");
    const std::string dateTime = culture::FormatDateTime(culture::LocalNow());
    const std::string shortDate = culture::FormatShortDate(culture::LocalNow());
    analytics::CustomEvent("Fist Open", {{"First Open " + shortDate, "Time: " + dateTime}});
}

void LogoScript::ReportOpenCount(int count) {
    culture::SetCurrentCulture("ru-RU");
    const std::string dateTime = culture::FormatDateTime(culture::LocalNow());
    const std::string shortDate = culture::FormatShortDate(culture::LocalNow());
    analytics::CustomEvent(
        "Open Count", {{"Open " + shortDate, "Count: " + culture::FormatInt(count) + " Time: " + dateTime}});
}

}  // namespace cadence
