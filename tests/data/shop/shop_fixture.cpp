/*
 * Gives each test a throwaway data folder, sets the game up on it and drives the shop scene frame
 * by frame. A test writes its records with Prepare, then calls OpenShop, and after that acts
 * through Click, Run or the shop's own methods. Install hands the ad service a clock and the
 * analytics a listener that both point back into the fixture, so adClock and events are shared
 * with them. Relaunch sets everything up again on the same folder, so saved files are what carries
 * over. SavedSkins and SavedPlayer read those files and not the records in memory.
 */
#include "tests/data/shop/shop_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "ads/ads_launcher.h"
#include "app/game_setup.h"
#include "data/base64.h"
#include "data/game_loader.h"
#include "data/shop/shop_ui_controller.h"
#include "data/shop/wheel_of_fortune.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/io/data_folder.h"
#include "platform/io/json_record.h"
#include "platform/services/ads.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace cadence::testing {

namespace {

// A save file is JSON wrapped in Base64. No bytes give null, so a test that expects a file should
// assert on the pointer first.
template <class R>
std::shared_ptr<R> Decode(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    return std::make_shared<R>(json::FromJson<R>(Base64::Decode(bytes)));
}

}  // namespace

ShopTest::ShopTest() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, which afterwards
    // holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "cadence-shop-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    Install();
}

ShopTest::~ShopTest() {
    // The services are reset in the destructor's body, while the members that the clock and the
    // listener refer to still exist.
    ResetProcess();
    ResetPlatformServices();
    std::error_code ignored;
    // With an error code the removal reports failure instead of throwing out of a destructor.
    std::filesystem::remove_all(folder, ignored);
}

void ShopTest::Install() {
    ResetPlatformServices();
    DataFolder::Set(folder);
    device::SetLanguageOverride("en");
    ads::AdSettings settings;
    settings.applicationId = "shop-test-app";
    settings.interstitialAdUnitId = "shop-test/interstitial";
    settings.rewardedVideoAdUnitId = "shop-test/rewarded";
    settings.bannerAdUnitId = "shop-test/banner";
    settings.rewardedCountdownSeconds = 5;
    // videosFill is read here, so a test that changes it must call Relaunch before it takes
    // effect.
    settings.network.fill = videosFill ? ads::FillMode::Always : ads::FillMode::Never;
    ads::SetSettings(settings);
    // The clock is read at each call, so adding to adClock moves ad time on without waiting.
    ads::SetClock([this] { return adClock; });
    analytics::AddListener([this](const analytics::Event& e) { events.push_back(e); });
    // The whole game's types and scenes, as the program has them.
    std::string error;
    if (!app::SetUpGame(app::AppOptions{}, error)) throw std::runtime_error(error);
    // Pointer positions in the tests are in this size; 640 is the middle across.
    Screen::SetSize(1280, 720);
}

void ShopTest::Relaunch() {
    ResetProcess();
    // Cleared before Install, so events sent during the new set-up are kept.
    events.clear();
    Install();
}

void ShopTest::Prepare(int money, const std::string& language, const std::function<void(SkinArray&)>& edit) {
    auto pack = Assets::Load<SkinPack>("skins/skin-pack");
    // The edit works on a copy of the pack's lists and is done before they are saved.
    auto skins = std::make_shared<SkinArray>(pack->skinArray);
    if (edit) edit(*skins);
    auto settings = GameLoader::DefaultSettings();
    settings->language = language;
    GameLoader::SaveSettings(settings);
    GameLoader::SaveSkinData(skins);
    auto player = std::make_shared<PlayerData>();
    player->moneyCount = money;
    GameLoader::SavePlayerData(player);
    GameLoader::SetupSkins(pack.get());
}

void ShopTest::OpenShop() {
    std::string error;
    // A failed assertion leaves this function but not the test that called it; shop() then throws
    // if there is no shop.
    ASSERT_TRUE(h.engine().LoadSceneNow("Shop", error)) << error;
    Frame();
}

Shop_UI_Controller& ShopTest::shop() const {
    auto* c = Engine::Current().FindObjectOfType<Shop_UI_Controller>();
    if (!c) throw std::logic_error("no shop in the scene");
    return *c;
}

WheelOfFortune& ShopTest::wheel() const {
    auto* w = Engine::Current().FindObjectOfType<WheelOfFortune>(true);
    if (!w) throw std::logic_error("no wheel in the scene");
    return *w;
}

SceneObject* ShopTest::Find(const std::string& name) const {
    // An object waiting to be destroyed is still listed, so it is skipped in favour of a live one
    // with the same name.
    for (auto& o : Engine::Current().objects())
        if (o->name == name && !o->destroyPending()) return o.get();
    return nullptr;
}

bool ShopTest::Active(const std::string& name) const {
    SceneObject* o = Find(name);
    // A name missing from the scene also gives false.
    return o && o->activeInHierarchy();
}

void ShopTest::Frame() {
    using namespace std::chrono_literals;
    ASSERT_TRUE(ads::WaitForPendingLoads(10s));
    h.Frame(kFrame);
}

void ShopTest::Run(float seconds) {
    // Adding a half rounds to the nearest frame: 1.5 s is 75 frames, even if the division comes
    // out just below 75.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

bool ShopTest::VideoReady() {
    if (AdsLauncher::IsLoadRewardedVideo()) return true;
    Frame();
    return AdsLauncher::IsLoadRewardedVideo();
}

void ShopTest::WatchVideo() {
    ASSERT_TRUE(ads::IsPanelShown());
    // Six seconds is past the five-second countdown set in Install.
    adClock += 6;
    Frame();  // the countdown has run: it pays
    ASSERT_TRUE(ads::ClosePanel());
    Frame();
}

void ShopTest::Click(const std::string& name) {
    SceneObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    UI::ForceLayout();
    auto* rect = o->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    Vec2 corners[4];
    ASSERT_TRUE(rect->GetScreenCorners(corners)) << name;
    // Corners 0 and 2 lie opposite each other, so their average is the centre.
    const Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    h.PointerDown(centre);
    Frame();
    h.PointerUp();
    Frame();
}

std::string ShopTest::Slurp(const std::string& file) const {
    std::ifstream in(folder / file, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened adds nothing, so the result is empty, and Decode turns that
    // into null.
    out << in.rdbuf();
    return out.str();
}

std::shared_ptr<SkinArray> ShopTest::SavedSkins() const {
    return Decode<SkinArray>(Slurp(GameLoader::skinPackFileName));
}

std::shared_ptr<PlayerData> ShopTest::SavedPlayer() const {
    return Decode<PlayerData>(Slurp(GameLoader::playerDataFileName));
}

std::vector<analytics::Event> ShopTest::EventsNamed(const std::string& name) const {
    std::vector<analytics::Event> out;
    for (const auto& e : events)
        if (e.name == name) out.push_back(e);
    return out;
}

}  // namespace cadence::testing
