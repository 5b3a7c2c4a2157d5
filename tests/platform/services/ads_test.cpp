/*
 * Exercises an ad network whose fill, latency and seed the tests set: LoadAd hands a request to a
 * worker, and DispatchMainThread later runs the handlers and makes the ad count as loaded. Tests
 * of panels then call Show, move a fake clock and watch countdowns, rewards and closing. The
 * module keeps shared state such as the request log, the open panel and the single rewarded video
 * object, so the fixture calls Reset before and after each test. The last group loads settings
 * from JSON files and checks values, paths and error messages.
 */
#include "platform/services/ads.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/content_root.h"
#include "platform/io/file_io.h"
#include "platform/io/json_record.h"
#include "tests/support/temp_folder.h"

namespace cadence::ads {
namespace {

using namespace std::chrono_literals;

// Gives the tests one ordinary request; where the extras themselves matter, a test builds its own.
AdRequest GeneralAudienceRequest() {
    return AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build();
}

class AdsTest : public ::testing::Test {
  protected:
    // Reset comes first so that nothing from an earlier test mixes with these settings.
    // ProbableFillFollowsItsSeed also calls SetUp by hand to begin each of its runs from the same
    // state.
    void SetUp() override {
        Reset();
        AdSettings settings;
        settings.applicationId = "test-app";
        settings.interstitialAdUnitId = "test-interstitial";
        settings.rewardedVideoAdUnitId = "test-rewarded";
        settings.bannerAdUnitId = "test-banner";
        settings.rewardedCountdownSeconds = 5;
        settings.interstitialCloseDelaySeconds = 1;
        SetSettings(settings);
        // The clock reads the fixture's now, so a test moves time by adding to it instead of
        // sleeping. The lambda holds this, so it must not be called once the fixture is gone.
        SetClock([this] { return now; });
    }
    void TearDown() override { Reset(); }

    // Lets the worker hand over everything, then runs one frame's dispatch.
    void Frame() {
        // A fatal assertion returns from Frame alone: on a timeout the dispatch is skipped, but
        // the calling test carries on and fails again at its own checks.
        ASSERT_TRUE(WaitForPendingLoads(10s));
        DispatchMainThread();
    }

    // Seconds. The start is not zero, so a countdown has to be measured from the moment of Show
    // rather than from the clock's raw value.
    double now = 100;
};

TEST_F(AdsTest, EventsReachTheMainThreadOnlyAtDispatch) {
    // The values are fill mode, fill probability, latency in seconds and seed. The short latency
    // of 0.01 s keeps the loads pending for a moment after LoadAd returns.
    ConfigureNetwork(NetworkSettings{FillMode::Always, 1, 0.01f, 1});
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    // A generic lambda lets one handler subscribe to the events of all three ad formats, whatever
    // argument type each one passes.
    auto record = [&](const auto&) { threads.push_back(std::this_thread::get_id()); };

    InterstitialAd interstitial("test-interstitial");
    interstitial.OnAdLoaded().Subscribe(record);
    RewardBasedVideoAd::Instance().OnAdLoaded().Subscribe(record);
    BannerView banner("test-banner", AdSize::Banner, AdPosition::Top);
    banner.OnAdLoaded().Subscribe(record);

    interstitial.LoadAd(GeneralAudienceRequest());
    RewardBasedVideoAd::Instance().LoadAd(GeneralAudienceRequest(), "test-rewarded");
    banner.LoadAd(GeneralAudienceRequest());

    ASSERT_TRUE(WaitForPendingLoads(10s));
    // The worker is done, but nothing has run and nothing reads as loaded before the hand-over.
    EXPECT_TRUE(threads.empty());
    EXPECT_FALSE(interstitial.IsLoaded());
    EXPECT_FALSE(RewardBasedVideoAd::Instance().IsLoaded());

    DispatchMainThread();
    ASSERT_EQ(threads.size(), 3u);
    for (std::thread::id id : threads) EXPECT_EQ(id, mainThread);
    EXPECT_TRUE(interstitial.IsLoaded());
    EXPECT_TRUE(RewardBasedVideoAd::Instance().IsLoaded());
    // No call to Show was made: a banner appears as soon as its load is delivered, while the other
    // two formats wait for one.
    EXPECT_TRUE(banner.IsVisible());
}

TEST_F(AdsTest, DispatchFromAnotherThreadRunsHandlersThere) {
    // The hand-over delivers on whichever thread pumps: the frame loop's, never the worker's.
    InterstitialAd interstitial("test-interstitial");
    // Starts as the id of no thread, so the final comparison fails if the handler never runs.
    std::thread::id seen;
    interstitial.OnAdLoaded().Subscribe([&](const AdEventArgs&) { seen = std::this_thread::get_id(); });
    interstitial.LoadAd(GeneralAudienceRequest());
    ASSERT_TRUE(WaitForPendingLoads(10s));
    std::thread pump([] { DispatchMainThread(); });
    // Has to be read before join. A joined std::thread reports the id of no thread, which would
    // equal an untouched seen and let the test pass without any handler having run.
    std::thread::id pumpId = pump.get_id();
    pump.join();
    EXPECT_EQ(seen, pumpId);
}

TEST_F(AdsTest, AThrowingHandlerLeavesLaterEventsQueued) {
    InterstitialAd first("test-interstitial");
    InterstitialAd second("test-interstitial");
    int secondLoaded = 0;
    first.OnAdLoaded().Subscribe([](const AdEventArgs&) { throw std::runtime_error("save failed"); });
    second.OnAdLoaded().Subscribe([&](const AdEventArgs&) { ++secondLoaded; });
    first.LoadAd(GeneralAudienceRequest());
    // Waiting between the two loads fixes the queue order: the first ad's outcome is in place
    // before the second load is even requested.
    ASSERT_TRUE(WaitForPendingLoads(10s));
    second.LoadAd(GeneralAudienceRequest());
    ASSERT_TRUE(WaitForPendingLoads(10s));
    // The exception travels out through DispatchMainThread to the caller. The later dispatch does
    // not throw again, so the event whose handler threw has left the queue while the one behind it
    // has stayed.
    EXPECT_THROW(DispatchMainThread(), std::runtime_error);
    EXPECT_EQ(secondLoaded, 0);
    DispatchMainThread();
    EXPECT_EQ(secondLoaded, 1);
}

TEST_F(AdsTest, LatencyHoldsTheOutcomeBack) {
    ConfigureNetwork(NetworkSettings{FillMode::Always, 1, 30.0f, 1});
    InterstitialAd interstitial("test-interstitial");
    int loaded = 0;
    interstitial.OnAdLoaded().Subscribe([&](const AdEventArgs&) { ++loaded; });
    interstitial.LoadAd(GeneralAudienceRequest());
    // A zero timeout merely polls. With 30 seconds of latency the load is still pending, so the
    // answer is false, and the dispatch that follows has nothing to deliver.
    EXPECT_FALSE(WaitForPendingLoads(0ms));
    DispatchMainThread();
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(interstitial.IsLoaded());
    // Reset drops the pending load without waiting for it.
    Reset();
    EXPECT_TRUE(WaitForPendingLoads(0ms));
}

TEST_F(AdsTest, NoFillRaisesFailedToLoad) {
    ConfigureNetwork(NetworkSettings{FillMode::Never, 1, 0, 1});
    // This object outlives the test, and the handlers below capture locals by reference. The Reset
    // in TearDown drops those subscriptions, so a later test cannot call into variables that are
    // gone.
    auto& video = RewardBasedVideoAd::Instance();
    std::vector<std::string> messages;
    video.OnAdFailedToLoad().Subscribe(
        [&](const AdFailedToLoadEventArgs& e) { messages.push_back(e.message); });
    int loaded = 0;
    video.OnAdLoaded().Subscribe([&](const AdEventArgs&) { ++loaded; });
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    // One failed load gives exactly one message and no loaded event. Show then returns false and
    // opens no panel.
    EXPECT_EQ(messages, std::vector<std::string>{"No fill"});
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_FALSE(video.Show());
    EXPECT_FALSE(IsPanelShown());
}

TEST_F(AdsTest, ProbableFillFollowsItsSeed) {
    auto run = [this](std::uint32_t seed) {
        Reset();
        SetUp();
        ConfigureNetwork(NetworkSettings{FillMode::Probability, 0.3f, 0, seed});
        std::string outcomes;
        // Declared after outcomes and therefore destroyed before it, so the handlers never outlive
        // the string they append to.
        InterstitialAd ad("test-interstitial");
        ad.OnAdLoaded().Subscribe([&](const AdEventArgs&) { outcomes += '1'; });
        ad.OnAdFailedToLoad().Subscribe([&](const AdFailedToLoadEventArgs&) { outcomes += '0'; });
        for (int i = 0; i < 400; ++i) {
            ad.LoadAd(GeneralAudienceRequest());
            // Each load is delivered before the next begins. Without this frame a newer load would
            // replace the pending one, and the string would come out shorter than 400 characters.
            Frame();
        }
        return outcomes;
    };
    std::string first = run(11);
    ASSERT_EQ(first.size(), 400u);
    // Equal seeds must repeat the whole sequence of fills, not just the total, which is why
    // complete strings are compared.
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
    auto fills = std::count(first.begin(), first.end(), '1');
    // With 400 draws at 0.3 the standard deviation is about 9.2, so limits 40 away from 120 leave
    // over four deviations on each side. As the seed is fixed, the result does not vary between
    // runs.
    EXPECT_GT(fills, 80);  // 0.3 × 400 = 120 expected
    EXPECT_LT(fills, 160);
}

TEST_F(AdsTest, NewerLoadReplacesAPendingOne) {
    InterstitialAd interstitial("test-interstitial");
    int loaded = 0;
    interstitial.OnAdLoaded().Subscribe([&](const AdEventArgs&) { ++loaded; });
    interstitial.LoadAd(GeneralAudienceRequest());
    interstitial.LoadAd(GeneralAudienceRequest());
    Frame();
    // Two requests give one loaded event because the second takes over from the first. The log
    // still counts both, since it records requests rather than outcomes.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(RequestLog().size(), 2u);
}

TEST_F(AdsTest, InterstitialPanelClosesAfterItsDelay) {
    InterstitialAd interstitial("test-interstitial");
    std::vector<std::string> events;
    interstitial.OnAdOpening().Subscribe([&](const AdEventArgs&) { events.push_back("opening"); });
    interstitial.OnAdClosed().Subscribe(
        [&](const AdEventArgs& e) { events.push_back("closed " + e.adUnitId); });
    EXPECT_FALSE(interstitial.Show());  // not loaded yet
    interstitial.LoadAd(GeneralAudienceRequest());
    Frame();

    ASSERT_TRUE(interstitial.Show());
    EXPECT_FALSE(interstitial.IsLoaded());  // showing uses the ad up
    EXPECT_FALSE(interstitial.Show());
    Frame();
    std::optional<PanelState> panel = CurrentPanel();
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->format, AdFormat::Interstitial);
    EXPECT_FALSE(panel->closeAvailable);
    // The close delay is 1 second and now has not moved since Show, so all of it remains, even
    // though a frame has run.
    EXPECT_DOUBLE_EQ(panel->countdownRemaining, 1.0);
    // A refused close returns false and leaves the panel up, so the caller can try again later.
    EXPECT_FALSE(ClosePanel());

    // Moves the clock from 100 to 101, exactly the end of the delay; closing becomes available at
    // that moment, not just after it.
    now += 1.0;
    EXPECT_TRUE(CurrentPanel()->closeAvailable);
    EXPECT_TRUE(ClosePanel());
    EXPECT_FALSE(IsPanelShown());
    EXPECT_EQ(events, std::vector<std::string>{"opening"});  // closed comes with the next dispatch
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed test-interstitial"}));
}

TEST_F(AdsTest, RewardedVideoPaysOnlyAfterItsCountdown) {
    auto& video = RewardBasedVideoAd::Instance();
    int rewards = 0;
    int closes = 0;
    // Kept for both showings below, so the counters carry over: the second part expects the totals
    // of both.
    video.OnAdRewarded().Subscribe([&](const Reward& reward) {
        EXPECT_GT(reward.amount, 0);
        ++rewards;
    });
    video.OnAdClosed().Subscribe([&](const AdEventArgs&) { ++closes; });

    // Closed early: no reward.
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(video.Show());
    now += 4.9;
    Frame();
    // 5 - 4.9 leaves 0.1, compared with a tolerance because 104.9 has no exact binary form.
    EXPECT_NEAR(CurrentPanel()->countdownRemaining, 0.1, 1e-9);
    // Unlike an interstitial, a rewarded video can be closed during its countdown; the price is
    // the reward.
    EXPECT_TRUE(CurrentPanel()->closeAvailable);
    EXPECT_TRUE(ClosePanel());
    Frame();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);

    // Watched to the end: paid once, while the panel is still up.
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(video.Show());
    // The second showing began at 104.9, so its countdown ends at 109.9. Counting restarts with
    // each Show; time from the first showing does not carry over.
    now += 5.0;
    Frame();
    EXPECT_EQ(rewards, 1);
    ASSERT_TRUE(IsPanelShown());
    EXPECT_TRUE(CurrentPanel()->rewardPaid);
    now += 10;
    Frame();
    // Ten more seconds and another frame bring no second payment: rewardPaid marks this showing as
    // settled.
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(ClosePanel());
    Frame();
    EXPECT_EQ(closes, 2);
}

TEST_F(AdsTest, ClosingRightAtTheEndOfTheCountdownStillPays) {
    auto& video = RewardBasedVideoAd::Instance();
    std::vector<std::string> events;
    video.OnAdRewarded().Subscribe([&](const Reward&) { events.push_back("rewarded"); });
    video.OnAdClosed().Subscribe([&](const AdEventArgs&) { events.push_back("closed"); });
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(video.Show());
    now += 5.0;
    EXPECT_TRUE(ClosePanel());  // no frame ran between the end of the countdown and the close
    Frame();
    // ClosePanel itself has to notice that the 5 seconds are over and put the reward ahead of the
    // closed event. Leaving payment to the frame alone would lose a reward that the player had
    // earned.
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
}

TEST_F(AdsTest, ClosedHandlerCanRequestTheNextAd) {
    // The game's ad service reloads from its closed handler.
    auto& video = RewardBasedVideoAd::Instance();
    video.OnAdClosed().Subscribe(
        [&](const AdEventArgs&) { video.LoadAd(GeneralAudienceRequest(), "test-rewarded"); });
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(video.Show());
    // Closing at once is allowed for a rewarded video and is enough to raise the closed event; no
    // reward is needed here.
    ClosePanel();
    Frame();  // closed: the handler starts a load
    // Holds because the outcome of a load started inside a dispatch is not delivered by that same
    // dispatch, however quickly the worker finishes.
    EXPECT_FALSE(video.IsLoaded());
    Frame();  // the load's outcome
    EXPECT_TRUE(video.IsLoaded());
    EXPECT_EQ(RequestLog().size(), 2u);
}

TEST_F(AdsTest, DestroyedAdsGetNoEvents) {
    int events = 0;
    auto pending = std::make_unique<InterstitialAd>("test-interstitial");
    pending->OnAdLoaded().Subscribe([&](const AdEventArgs&) { ++events; });
    pending->LoadAd(GeneralAudienceRequest());
    // Destroy lands between the request and its delivery, so the outcome must be discarded even if
    // the worker already has it. The C++ object itself lives on and can still be asked whether it
    // is loaded.
    pending->Destroy();
    Frame();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(pending->IsLoaded());

    InterstitialAd shown("test-interstitial");
    shown.OnAdClosed().Subscribe([&](const AdEventArgs&) { ++events; });
    shown.LoadAd(GeneralAudienceRequest());
    Frame();
    ASSERT_TRUE(shown.Show());
    // Destroying an ad that is on screen takes its panel down without a closed event, unlike
    // ClosePanel, which raises one.
    shown.Destroy();
    EXPECT_FALSE(IsPanelShown());
    Frame();
    EXPECT_EQ(events, 0);

    // An object deleted while its load is pending is simply forgotten.
    auto gone = std::make_unique<InterstitialAd>("test-interstitial");
    gone->LoadAd(GeneralAudienceRequest());
    gone.reset();
    // There is no value to compare here: the check is that the dispatch completes without reaching
    // for the freed object.
    Frame();
}

TEST_F(AdsTest, OnePanelAtATime) {
    InterstitialAd interstitial("test-interstitial");
    auto& video = RewardBasedVideoAd::Instance();
    interstitial.LoadAd(GeneralAudienceRequest());
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(interstitial.Show());
    // Refused because the interstitial's panel is up. A successful Show uses the ad up, but a
    // refused one must leave it loaded.
    EXPECT_FALSE(video.Show());
    EXPECT_TRUE(video.IsLoaded());  // still there for later
}

TEST_F(AdsTest, BannersShowAsTopStripsUntilHiddenOrDestroyed) {
    BannerView banner("test-banner", AdSize::Banner, AdPosition::Top);
    EXPECT_TRUE(VisibleBanners().empty());
    banner.LoadAd(GeneralAudienceRequest());
    Frame();
    std::vector<BannerStrip> strips = VisibleBanners();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].adUnitId, "test-banner");
    EXPECT_EQ(strips[0].size.width, 320);
    EXPECT_EQ(strips[0].size.height, 50);

    ScreenLayout layout = Layout(1280, 720);
    // The strip is centred: 640 of the 1280 pixels leave 320 on each side, so its middle falls at
    // x = 640. Its 50 units become 100 pixels, starting at the top edge.
    Rect area = layout.BannerArea(strips[0]);
    EXPECT_FLOAT_EQ(area.y, 0);
    EXPECT_FLOAT_EQ(area.width, 640);  // 320 units at 2 pixels per unit on a 720-pixel-high screen
    EXPECT_FLOAT_EQ(area.height, 100);
    EXPECT_FLOAT_EQ(area.x + area.width / 2, 640);
    // The result tells whether an ad took the press. The strip covers y from 0 to 100, so 50 hits
    // it and 400 passes through to the game.
    EXPECT_TRUE(HandlePointerDown(640, 50, 1280, 720));
    EXPECT_FALSE(HandlePointerDown(640, 400, 1280, 720));

    // Hiding keeps the loaded ad, so Show brings the strip back without another request. Destroy
    // removes it, and the same point near the top no longer catches presses.
    banner.Hide();
    EXPECT_TRUE(VisibleBanners().empty());
    banner.Show();
    EXPECT_EQ(VisibleBanners().size(), 1u);
    banner.Destroy();
    EXPECT_TRUE(VisibleBanners().empty());
    EXPECT_FALSE(HandlePointerDown(640, 50, 1280, 720));
}

// Writes down the order of drawing calls instead of drawing. The rectangle and layout are ignored,
// so tests using it check what is drawn and when, not where.
class RecordingPresenter : public AdPresenter {
  public:
    void DrawBanner(const BannerStrip& banner, const Rect&) override {
        calls.push_back("banner " + banner.adUnitId);
    }
    void DrawPanel(const PanelState& panel, const ScreenLayout&) override {
        calls.push_back(panel.format == AdFormat::RewardedVideo ? "panel rewarded" : "panel interstitial");
    }
    std::vector<std::string> calls;
};

TEST_F(AdsTest, PresenterDrawsBannersThenThePanel) {
    BannerView banner("test-banner", AdSize::Banner, AdPosition::Top);
    banner.LoadAd(GeneralAudienceRequest());
    auto& video = RewardBasedVideoAd::Instance();
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(video.Show());
    RecordingPresenter presenter;
    Present(presenter, 800, 480);
    // The panel comes last so that it lies over the banner rather than under it.
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"banner test-banner", "panel rewarded"}));
}

TEST_F(AdsTest, PressesOverAPanelOnlyCloseItOnTheCloseControl) {
    InterstitialAd interstitial("test-interstitial");
    interstitial.LoadAd(GeneralAudienceRequest());
    Frame();
    ASSERT_TRUE(interstitial.Show());
    // Goes past the 1 second close delay, leaving the position of the press as the one thing that
    // decides whether the panel closes.
    now += 2;
    // Must use the same screen size as the HandlePointerDown calls below, or the button's
    // coordinates would not match the ones being tested.
    ScreenLayout layout = Layout(800, 480);
    EXPECT_TRUE(HandlePointerDown(400, 240, 800, 480));  // swallowed, panel stays
    EXPECT_TRUE(IsPanelShown());
    const Rect& close = layout.closeButton;
    EXPECT_GT(close.x, 400);
    EXPECT_LT(close.y, 100);
    EXPECT_TRUE(HandlePointerDown(close.x + close.width / 2, close.y + close.height / 2, 800, 480));
    EXPECT_FALSE(IsPanelShown());
}

TEST_F(AdsTest, RequestsKeepTheirExtras) {
    AdRequest request = AdRequest::Builder()
                            .AddExtra("max_ad_content_rating", "PG")
                            .AddExtra("a", "1")
                            .AddExtra("max_ad_content_rating", "G")
                            .Build();
    // Repeating a key replaces its value but keeps its first position: PG becomes G, still ahead
    // of the later key.
    EXPECT_EQ(request.Extras(),
              (std::vector<std::pair<std::string, std::string>>{{"max_ad_content_rating", "G"}, {"a", "1"}}));
    InterstitialAd interstitial("test-interstitial");
    interstitial.LoadAd(request);
    // No frame has run, so the log is filled by LoadAd itself and not when the outcome arrives.
    // Reset in TearDown drops the load still pending.
    ASSERT_EQ(RequestLog().size(), 1u);
    EXPECT_EQ(RequestLog()[0].format, AdFormat::Interstitial);
    EXPECT_EQ(RequestLog()[0].adUnitId, "test-interstitial");
    EXPECT_EQ(RequestLog()[0].extras, request.Extras());
}

TEST_F(AdsTest, InitialisationConsentAndResetState) {
    EXPECT_FALSE(MobileAds::IsInitialized());
    // Consent has three states: no answer yet, given and refused. An empty optional stands for the
    // first, so it must not be read as a refusal.
    EXPECT_FALSE(MediationAdapter::HasConsent().has_value());
    MobileAds::Initialize(Settings().applicationId);
    MediationAdapter::SetHasConsent(true);
    EXPECT_TRUE(MobileAds::IsInitialized());
    EXPECT_EQ(MobileAds::ApplicationId(), "test-app");
    EXPECT_EQ(MediationAdapter::HasConsent(), true);

    auto& video = RewardBasedVideoAd::Instance();
    video.OnAdLoaded().Subscribe([](const AdEventArgs&) {});
    video.LoadAd(GeneralAudienceRequest(), "test-rewarded");
    Frame();
    ASSERT_TRUE(video.Show());

    Reset();
    EXPECT_FALSE(MobileAds::IsInitialized());
    EXPECT_FALSE(MediationAdapter::HasConsent().has_value());
    // Reset clears the rewarded video in place, so references taken earlier stay valid although
    // handlers, loaded ad and panel are gone.
    EXPECT_EQ(&RewardBasedVideoAd::Instance(), &video);
    EXPECT_EQ(video.OnAdLoaded().SubscriberCount(), 0u);
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_FALSE(IsPanelShown());
    EXPECT_TRUE(RequestLog().empty());
}

TEST(AdSettingsFile, ShippedSettingsNameEveryIdentifier) {
    // The tests in this group do not use the fixture, so they call Reset themselves. With no
    // settings supplied, Settings has to load the file that ships with the content.
    Reset();
    const AdSettings& settings = Settings();
    for (const std::string* id : {&settings.applicationId, &settings.interstitialAdUnitId,
                                  &settings.rewardedVideoAdUnitId, &settings.bannerAdUnitId})
        EXPECT_FALSE(id->empty());
    EXPECT_GT(settings.rewardedCountdownSeconds, 0);
    Reset();
}

TEST(AdSettingsFile, TheSettingsFileIsReadFromTheContentFolder) {
    Reset();
    SetContentRoot("/opt/game/content");
    EXPECT_EQ(SettingsPath(), std::filesystem::path("/opt/game/content/config/ads.json"));
    // An empty root restores the default, so later tests do not inherit this folder. The path
    // follows the change without a Reset in between.
    SetContentRoot({});
    EXPECT_EQ(SettingsPath(), ContentRoot() / "config" / "ads.json");
}

TEST(AdSettingsFile, FileValuesAreRead) {
    testing::TempFolder temp;
    std::filesystem::path path = temp.path() / "ads.json";
    // The adjacent literals join into one JSON document. It has an unknown key, which is ignored,
    // and lacks interstitialCloseDelaySeconds, which therefore reads as 0.
    WriteFileAtomic(path, R"({"applicationId":"app","interstitialAdUnitId":"i","rewardedVideoAdUnitId":"r",)"
                          R"("bannerAdUnitId":"b","network":{"fill":"probability","fillProbability":0.25,)"
                          R"("loadLatencySeconds":0.5,"seed":9},"rewardedCountdownSeconds":3,"extra":1})");
    AdSettings settings = LoadSettingsFile(path);
    EXPECT_EQ(settings.applicationId, "app");
    EXPECT_EQ(settings.bannerAdUnitId, "b");
    EXPECT_EQ(settings.network.fill, FillMode::Probability);
    EXPECT_FLOAT_EQ(settings.network.fillProbability, 0.25f);
    EXPECT_FLOAT_EQ(settings.network.loadLatencySeconds, 0.5f);
    EXPECT_EQ(settings.network.seed, 9u);
    EXPECT_FLOAT_EQ(settings.rewardedCountdownSeconds, 3);
    EXPECT_FLOAT_EQ(settings.interstitialCloseDelaySeconds, 0);

    Reset();
    // Points the module at the file before Settings is asked for, so the values come from there.
    SetSettingsPath(path);
    EXPECT_EQ(Settings().applicationId, "app");
    Reset();
}

TEST(AdSettingsFile, BadSettingsAreRefusedWithTheReason) {
    testing::TempFolder temp;
    std::filesystem::path path = temp.path() / "ads.json";
    // Three of the four required identifiers. Each case adds the rest with a single mistake, so
    // the error can have just one cause.
    const std::string ids = R"("applicationId":"a","interstitialAdUnitId":"i","rewardedVideoAdUnitId":"r")";
    const std::pair<std::string, const char*> cases[] = {
        {"{" + ids + "}", "bannerAdUnitId"},
        {"{" + ids + R"(,"bannerAdUnitId":""})", "bannerAdUnitId"},
        {"{" + ids + R"(,"bannerAdUnitId":"b","network":{"fill":"sometimes"}})", "network.fill"},
        {"{" + ids + R"(,"bannerAdUnitId":"b","network":{"fillProbability":2}})", "fillProbability"},
        {"{" + ids + R"(,"bannerAdUnitId":"b","network":{"loadLatencySeconds":-1}})", "loadLatencySeconds"},
        {"{" + ids + R"(,"bannerAdUnitId":7})", "bannerAdUnitId"},
        {"{", "invalid JSON"},
    };
    for (const auto& [text, mentions] : cases) {
        WriteFileAtomic(path, text);
        try {
            LoadSettingsFile(path);
            // Reached when a bad file is accepted. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "accepted " << text;
        } catch (const json::JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(mentions), std::string::npos) << error.what();
            // The message must name the file as well as the faulty field, so that someone editing
            // settings knows where to look.
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
    }
    // A file that cannot be read is an IoError, kept apart from the JsonError for a file with bad
    // contents.
    EXPECT_THROW(LoadSettingsFile(temp.path() / "absent.json"), IoError);
}

}  // namespace
}  // namespace cadence::ads
