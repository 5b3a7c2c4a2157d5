// What the player sees of a shown ad: a full-screen panel over the game with its close control,
// presses on it never reaching the game, and the banner strip at the top.
#include <gtest/gtest.h>

#include <chrono>

#include "ads/ad_overlay.h"
#include "ads/ads_launcher.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screenshot.h"

namespace cadence {
namespace {

using namespace std::chrono_literals;

// Shows ads over an empty green scene of 640 x 360, so a test can tell from pixels and input
// readings whether the ad or the game is in front.
class AdOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The ads state is shared by the whole process; without a reset, one test's panels and
        // settings could reach the next.
        ads::Reset();
        ads::AdSettings settings;
        settings.applicationId = "app-under-test";
        settings.interstitialAdUnitId = "unit/interstitial";
        settings.rewardedVideoAdUnitId = "unit/rewarded";
        settings.bannerAdUnitId = "unit/banner";
        // Lets a panel close at once; the key test sets its own delay.
        settings.interstitialCloseDelaySeconds = 0;
        ads::SetSettings(settings);
        Screen::SetSize(640, 360);
        auto* cam = h.engine().CreateObject("cam")->AddComponent<Camera>();
        cam->backgroundColor = {0, 0.5f, 0, 1};  // green game behind
        // These tests create ads directly, not through AdsLauncher, so they install the pump that
        // hands ad events to the frames themselves.
        AdEventPump::Install();
    }
    void TearDown() override { ads::Reset(); }
    void Frame() {
        // Waiting first makes a load finish before the frame, however slow its thread is. A failed
        // ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(ads::WaitForPendingLoads(10s));
        h.Frame(0.1f);
    }
    // Takes two frames: the first hands over the finished load, without which IsLoaded would fail,
    // and the second runs with the panel shown. A further call replaces the ad held from the one
    // before.
    void ShowInterstitial() {
        ad = std::make_unique<ads::InterstitialAd>("unit/interstitial");
        ad->LoadAd(ads::AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build());
        Frame();
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        Frame();
        ASSERT_TRUE(ads::IsPanelShown());
    }
    // Declared before ad, so the ad is destroyed while the engine still exists.
    Harness h;
    std::unique_ptr<ads::InterstitialAd> ad;
};

TEST_F(AdOverlayTest, ThePanelCoversTheGameAndTakesPresses) {
    ShowInterstitial();
    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(640, 360, frame, error)) << error;
    // Pixels are stored row by row with four bytes each; this is x 10, y 10, and index 1 is its
    // green. The uncovered game gives more than 100 there, as the banner test checks.
    const uint8_t* corner = &frame.pixels[(10 * frame.width + 10) * 4];
    EXPECT_LT(corner[1], 60) << "the dark panel hides the green game";

    // A press in the middle of the panel is the ad's, not the game's.
    Input::InjectPointerDown({320, 180});
    Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    Input::InjectPointerUp({320, 180});
    Frame();
    // The release is withheld like the press, or the game would see a release that had no press.
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_TRUE(ads::IsPanelShown());

    // The close control closes it; the next press reaches the game again.
    ads::ScreenLayout layout = ads::Layout(640, 360);
    // The button's place is taken from the layout for the same screen size, so the test holds if
    // the layout moves it.
    const ads::Rect& c = layout.closeButton;
    Input::InjectPointerDown({c.x + c.width / 2, c.y + c.height / 2});
    Frame();
    Input::InjectPointerUp({c.x + c.width / 2, c.y + c.height / 2});
    Frame();
    EXPECT_FALSE(ads::IsPanelShown());
    // The same spot as the first press, so only the closed panel can explain the different result.
    Input::InjectPointerDown({320, 180});
    Frame();
    EXPECT_TRUE(Input::GetPointerDown());
}

TEST_F(AdOverlayTest, ABannerIsAStripAtTheTop) {
    ads::BannerView banner("unit/banner", ads::AdSize::Banner, ads::AdPosition::Top);
    banner.LoadAd(ads::AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build());
    // The first frame hands over the load; the second runs with the banner loaded.
    Frame();
    Frame();
    ASSERT_EQ(ads::VisibleBanners().size(), 1u);
    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(640, 360, frame, error)) << error;
    const ads::Rect area = ads::Layout(640, 360).BannerArea(ads::VisibleBanners()[0]);
    auto px = [&](int x, int y) { return &frame.pixels[(y * frame.width + x) * 4]; };
    const int midX = static_cast<int>(area.x + area.width / 2);
    // Samples two pixels below the strip's top edge, at the middle of its width.
    EXPECT_LT(px(midX, static_cast<int>(area.y + 2))[1], 60) << "the house banner covers the game's green";
    // Red is checked along with green: a white picture would pass the green check alone.
    EXPECT_LT(px(midX, 300)[0], 60) << "below it the game shows";
    EXPECT_GT(px(midX, 300)[1], 100);
}

// Keys: the game hears none while the panel is up; Escape, Enter, B or A close it once it may.
struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    bool pad;
    // The pad flag tells which of the two enums this number is cast back to; a wrong flag would
    // press some other control.
    int code;  // a Key or a PadButton
};

class AdOverlayKeys : public AdOverlayTest, public ::testing::WithParamInterface<KeyCase> {
  protected:
    void Press(const KeyCase& k, bool down) {
        if (k.pad) {
            Input::InjectButton(static_cast<PadButton>(k.code), down);
        } else {
            Input::InjectKey(static_cast<Key>(k.code), down);
        }
    }
    bool SeenByGame(const KeyCase& k) {
        return k.pad ? Input::GetButtonDown(static_cast<PadButton>(k.code)) : Input::GetKeyDown(static_cast<Key>(k.code));
    }
};

TEST_P(AdOverlayKeys, CloseTheAdOnceItMayCloseAndNeverReachTheGame) {
    const KeyCase& k = GetParam();
    ads::AdSettings settings = ads::Settings();
    // Far longer than the few frames run below, so the panel cannot become closable during the
    // first half.
    settings.interstitialCloseDelaySeconds = 60;
    ads::SetSettings(settings);
    ShowInterstitial();
    Press(k, true);
    Frame();
    EXPECT_FALSE(SeenByGame(k));
    Press(k, false);
    Frame();
    EXPECT_TRUE(ads::IsPanelShown()) << "not before its close delay";

    // The first panel is still up at this point. The second half shows a fresh ad that may close
    // at once and repeats the same press.
    settings.interstitialCloseDelaySeconds = 0;
    ads::SetSettings(settings);
    ShowInterstitial();
    Press(k, true);
    Frame();
    EXPECT_FALSE(SeenByGame(k)) << "the key that closed the ad does nothing in the game";
    // Keys can also count as taps, as Space does, so the tap is checked apart from the key itself.
    EXPECT_FALSE(Input::GetTap());
    Press(k, false);
    Frame();
    EXPECT_FALSE(ads::IsPanelShown());
    // The same press now gets through, which shows that the earlier negative results came from the
    // ad and not from a key the game cannot read.
    Press(k, true);
    Frame();
    EXPECT_TRUE(SeenByGame(k)) << "with the ad gone keys reach the game again";
    Press(k, false);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdOverlayKeys,
    ::testing::Values(KeyCase{"Escape", false, static_cast<int>(Key::Escape)},
                      KeyCase{"Enter", false, static_cast<int>(Key::Return)},
                      KeyCase{"PadB", true, static_cast<int>(PadButton::B)},
                      KeyCase{"PadA", true, static_cast<int>(PadButton::A)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdOverlayTest, OtherKeysAreSwallowedWhileThePanelIsUp) {
    ShowInterstitial();
    // Space is a tap for the game but not one of the closing keys, so it must do nothing on either
    // side.
    Input::InjectKey(Key::Space, true);
    Frame();
    EXPECT_FALSE(Input::GetTapDown()) << "no jump under an ad";
    EXPECT_TRUE(ads::IsPanelShown()) << "Space does not close it";
    Input::InjectKey(Key::Space, false);
    Frame();
}

}  // namespace
}  // namespace cadence
