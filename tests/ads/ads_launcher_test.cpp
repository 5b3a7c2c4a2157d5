/*
 * Drives AdsLauncher through engine frames and reads the outcome from the request log, the current
 * panel and the launcher's shared state. Loads finish on a worker and their events arrive with the
 * next engine frame, so the tests alternate between waiting and running frames. Two clocks are in
 * play: interstitial spacing follows game time, while the rewarded countdown follows a clock the
 * tests move by hand. Launcher and ads state outlive a single test, so the fixture resets the ads
 * before and after each.
 */
#include "ads/ads_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/core/time.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

using namespace std::chrono_literals;

// The frame numbers in the tests rest on this length: 900 frames are 90 s. Changing it means
// changing them too.
constexpr float kFrame = 0.1f;

class AdsLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ads::Reset();
        ads::AdSettings settings;
        settings.applicationId = "app-under-test";
        settings.interstitialAdUnitId = "unit/interstitial-under-test";
        settings.rewardedVideoAdUnitId = "unit/rewarded-under-test";
        settings.bannerAdUnitId = "unit/banner-under-test";
        settings.rewardedCountdownSeconds = 5;
        settings.interstitialCloseDelaySeconds = 0;
        ads::SetSettings(settings);
        // The function captures the fixture, so it must not be called after the fixture is gone.
        ads::SetClock([this] { return clock; });
    }
    void TearDown() override { ads::Reset(); }

    // One frame after the stand-in's worker has handed over every finished load.
    void Frame(float seconds = kFrame) {
        // Without this wait, the number of frames a load needs would depend on the worker's speed.
        ASSERT_TRUE(ads::WaitForPendingLoads(10s));
        h.Frame(seconds);
    }
    // Frames of kFrame until `count` frames have run since the start.
    void RunToFrame(int count) {
        while (Time::frameCount() < count) Frame();
    }

    // Counts over the whole log, so tests take the number before a step and compare the
    // difference.
    static size_t Requests(ads::AdFormat format) {
        const auto& log = ads::RequestLog();
        return static_cast<size_t>(
            std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.format == format; }));
    }
    // False without a panel and also for a rewarded one, so it cannot mistake one format for the
    // other.
    static bool InterstitialUp() {
        auto panel = ads::CurrentPanel();
        return panel && panel->format == ads::AdFormat::Interstitial;
    }

    Harness h;
    // In seconds; it stands still unless a test advances it, so no countdown runs out by accident.
    double clock = 1000;
};

TEST_F(AdsLauncherTest, InitializeStartsTheSdkAndRequestsBothFormatsWithTheGeneralAudienceExtra) {
    AdsLauncher::Initialize();

    EXPECT_TRUE(ads::MobileAds::IsInitialized());
    EXPECT_EQ(ads::MobileAds::ApplicationId(), "app-under-test");
    // Compared with a filled optional, so consent that was never set fails as well as a refusal.
    EXPECT_EQ(ads::MediationAdapter::HasConsent(), std::optional<bool>(true));
    const auto& log = ads::RequestLog();
    // An ASSERT, because the entries are indexed next; the order, rewarded first, is part of what
    // is tested.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].format, ads::AdFormat::RewardedVideo);
    EXPECT_EQ(log[0].adUnitId, "unit/rewarded-under-test");
    EXPECT_EQ(log[1].format, ads::AdFormat::Interstitial);
    EXPECT_EQ(log[1].adUnitId, "unit/interstitial-under-test");
    const std::vector<std::pair<std::string, std::string>> general{{"max_ad_content_rating", "G"}};
    // Compares the full list, so an additional extra would fail too.
    for (const auto& request : log) EXPECT_EQ(request.extras, general);
    EXPECT_EQ(AdsLauncher::BuildRequest().Extras(), general);
}

TEST_F(AdsLauncherTest, LoadedEventsReachTheGameOnlyThroughTheFramePump) {
    AdsLauncher::Initialize();
    int loadedCalls = 0;
    AdsLauncher::rewardBasedVideo->OnAdLoaded().Subscribe([&](const auto&) { ++loadedCalls; });
    // The load is finished here but no frame has run, so neither the launcher's answer nor the
    // handler may have changed yet.
    ASSERT_TRUE(ads::WaitForPendingLoads(10s));
    EXPECT_FALSE(AdsLauncher::IsLoadRewardedVideo());
    EXPECT_EQ(loadedCalls, 0);

    h.Frame(kFrame);  // no direct dispatch: the engine's pump hands the events over

    EXPECT_TRUE(AdsLauncher::IsLoadRewardedVideo());
    EXPECT_TRUE(AdsLauncher::interstitialAd->IsLoaded());
    EXPECT_EQ(loadedCalls, 1);
}

TEST_F(AdsLauncherTest, InterstitialsAreSpacedByNinetySecondsOfGameTime) {
    AdsLauncher::Initialize();
    // Frames of 0.1 s: frame 899 ends at 89.9 s, frame 900 at 90 s.
    struct Step {
        int frame;
        bool shows;
    };
    // Frame 1 shows that the first ad waits as well. At 899 the gap is 89.9 s and nothing shows;
    // at 900 it is exactly 90 and the ad appears. The pair 1799 and 1800 repeats this, measured
    // from the ad shown at 90 s.
    const Step steps[] = {{1, false}, {899, false}, {900, true}, {1799, false}, {1800, true}};
    for (const Step& step : steps) {
        // The target counts from the start of the run, so the two frames run after a close are
        // included and 1799 still means 179.9 s.
        RunToFrame(step.frame);
        // With an ad ready at each step, a panel that stays away can only be due to the spacing.
        ASSERT_TRUE(AdsLauncher::interstitialAd->IsLoaded()) << "frame " << step.frame;
        AdsLauncher::AddTimerAds();
        EXPECT_EQ(InterstitialUp(), step.shows) << "at " << Time::time() << " s";
        if (InterstitialUp()) {
            EXPECT_FLOAT_EQ(AdsLauncher::lastTime, Time::time());
            ASSERT_TRUE(ads::ClosePanel());
            Frame();  // the closed event requests a fresh interstitial
            Frame();  // which loads
        }
    }
}

TEST_F(AdsLauncherTest, APauseHoldsTheSpacing) {
    AdsLauncher::Initialize();
    RunToFrame(500);  // 50 s of play
    Time::SetTimeScale(0);
    // Frames go on counting while game time stands still, so frame number and time part ways from
    // here.
    for (int i = 0; i < 1200; ++i) Frame();  // two minutes paused
    const float pausedAt = Time::time();
    EXPECT_NEAR(pausedAt, 50.0f, 1e-3f);
    AdsLauncher::AddTimerAds();
    EXPECT_FALSE(InterstitialUp());

    Time::SetTimeScale(1);
    // 500 played and 1200 paused frames make 1700, so reaching 2099 adds 399 played frames: 50 s
    // plus 39.9 s.
    RunToFrame(1200 + 899);  // 89.9 s of game time
    AdsLauncher::AddTimerAds();
    EXPECT_FALSE(InterstitialUp());
    Frame();
    AdsLauncher::AddTimerAds();
    EXPECT_TRUE(InterstitialUp());
}

TEST_F(AdsLauncherTest, AnUnloadedInterstitialIsOnlyRequestedAndShowsAtTheNextCallOnceLoaded) {
    // Set before Initialize, so that its first request already goes unfilled.
    ads::ConfigureNetwork({ads::FillMode::Never, 0, 0, 1});
    AdsLauncher::Initialize();
    RunToFrame(900);
    ASSERT_FALSE(AdsLauncher::interstitialAd->IsLoaded());
    const size_t before = Requests(ads::AdFormat::Interstitial);

    ads::ConfigureNetwork({ads::FillMode::Always, 1, 0, 1});
    // The spacing is over but no ad is loaded, so this call can only send a request.
    AdsLauncher::AddTimerAds();
    EXPECT_FALSE(InterstitialUp());
    EXPECT_EQ(Requests(ads::AdFormat::Interstitial), before + 1);
    // The spacing must not restart when nothing was shown, or the next chance would be another 90
    // s away.
    EXPECT_EQ(AdsLauncher::lastTime, 0.0f);

    Frame();  // the new request loads
    AdsLauncher::AddTimerAds();
    EXPECT_TRUE(InterstitialUp());
    EXPECT_FLOAT_EQ(AdsLauncher::lastTime, Time::time());
    // Showing sends no request of its own; the replacement is asked for when the ad closes.
    EXPECT_EQ(Requests(ads::AdFormat::Interstitial), before + 1);
}

TEST_F(AdsLauncherTest, AClosedInterstitialIsReplacedByAFreshRequest) {
    AdsLauncher::Initialize();
    RunToFrame(900);
    AdsLauncher::AddTimerAds();
    ASSERT_TRUE(InterstitialUp());
    // Kept only to compare addresses. The launcher replaces the ad when it closes, so this pointer
    // must not be followed afterwards.
    const ads::InterstitialAd* shown = AdsLauncher::interstitialAd.get();
    const size_t before = Requests(ads::AdFormat::Interstitial);

    ASSERT_TRUE(ads::ClosePanel());
    // Hands over the close event, which sends the new request; the next frame delivers its load.
    Frame();

    EXPECT_EQ(Requests(ads::AdFormat::Interstitial), before + 1);
    EXPECT_NE(AdsLauncher::interstitialAd.get(), shown);
    Frame();
    EXPECT_TRUE(AdsLauncher::interstitialAd->IsLoaded());
}

TEST_F(AdsLauncherTest, EveryClosedRewardedVideoRequestsTheNextOne) {
    AdsLauncher::Initialize();
    int rewards = 0;
    AdsLauncher::rewardBasedVideo->OnAdRewarded().Subscribe([&](const auto&) { ++rewards; });
    // Watched to the end (paid), then closed early (not paid), then watched again.
    const bool watchedToTheEnd[] = {true, false, true};
    int expectedRewards = 0;
    for (bool watched : watchedToTheEnd) {
        // Delivers the load requested by Initialize or by the previous round's close.
        Frame();
        ASSERT_TRUE(AdsLauncher::IsLoadRewardedVideo());
        AdsLauncher::ShowRewardedVideo();
        ASSERT_TRUE(ads::IsPanelShown());
        // A video can be shown once: it stops counting as loaded as soon as it is up.
        EXPECT_FALSE(AdsLauncher::IsLoadRewardedVideo());
        if (watched) {
            // Passes the 5 s countdown; in the round without this step the close pays nothing.
            clock += 6;
            Frame();  // pays
            ++expectedRewards;
        }
        const size_t before = Requests(ads::AdFormat::RewardedVideo);
        ASSERT_TRUE(ads::ClosePanel());
        Frame();
        EXPECT_EQ(Requests(ads::AdFormat::RewardedVideo), before + 1) << "watched " << watched;
        // The total over the rounds goes 1, 1, 2.
        EXPECT_EQ(rewards, expectedRewards);
    }
}

TEST_F(AdsLauncherTest, IsLoadRewardedVideoBeforeInitializeAnswersFalseAndStartsALoad) {
    // Asking is enough to start a load, even though the launcher has not been initialised.
    EXPECT_FALSE(AdsLauncher::IsLoadRewardedVideo());

    EXPECT_FALSE(ads::MobileAds::IsInitialized());
    ASSERT_EQ(ads::RequestLog().size(), 1u);
    EXPECT_EQ(ads::RequestLog()[0].format, ads::AdFormat::RewardedVideo);
    EXPECT_EQ(ads::RequestLog()[0].adUnitId, "unit/rewarded-under-test");
    Frame();
    EXPECT_TRUE(AdsLauncher::IsLoadRewardedVideo());
    // The video is loaded now, so asking again sends no further request.
    EXPECT_EQ(ads::RequestLog().size(), 1u);

    // The service took the video: its close requests the next one, and Initialize later does
    // not subscribe a second time.
    AdsLauncher::Initialize();
    Frame();
    AdsLauncher::ShowRewardedVideo();
    const size_t before = Requests(ads::AdFormat::RewardedVideo);
    ASSERT_TRUE(ads::ClosePanel());
    Frame();
    // Exactly one more: a second subscription to the close event would make it two.
    EXPECT_EQ(Requests(ads::AdFormat::RewardedVideo), before + 1);
}

TEST_F(AdsLauncherTest, AProcessResetLeavesOneCloseSubscriptionOnTheSharedVideo) {
    AdsLauncher::Initialize();
    ResetProcess();  // the engine's stores only: the SDK's shared video keeps its handlers
    AdsLauncher::Initialize();
    Frame();
    AdsLauncher::ShowRewardedVideo();
    ASSERT_TRUE(ads::IsPanelShown());
    const size_t before = Requests(ads::AdFormat::RewardedVideo);
    ASSERT_TRUE(ads::ClosePanel());
    Frame();
    // If the second Initialize had added another handler to the shared video, this close would
    // send two requests.
    EXPECT_EQ(Requests(ads::AdFormat::RewardedVideo), before + 1);
    // Showing a rewarded video does not start the interstitial spacing.
    EXPECT_EQ(AdsLauncher::lastTime, 0.0f);
}

}  // namespace
}  // namespace cadence
