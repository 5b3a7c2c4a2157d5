#pragma once
// The game's ad service: interstitials at most once every 90 s of game time, and the SDK's one
// shared rewarded video, both kept loaded (requested at start-up and again after every close).
// Every operation is for the main thread. SDK events reach subscribers only through
// ads::DispatchMainThread(), which AdEventPump calls at the start of every frame.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/ads.h"

namespace cadence {

/// Hands the ad SDK's queued events to the main thread once per frame (before any component
/// runs). Installed by AdsLauncher on first use and by the app at start.
class AdEventPump : public EngineSystem {
  public:
    void OnFrameStart() override;
    /// Makes sure the current engine runs the pump.
    static void Install();
};

class AdsLauncher {
  public:
    /// Ad-unit identifiers, taken from the ad settings file at the first request.
    static std::string interstitialAdUnitID;
    static std::string rewardedVideoAdUnitID;
    /// The current interstitial (a new one per request); empty until the first request.
    static std::unique_ptr<ads::InterstitialAd> interstitialAd;
    /// The SDK's shared rewarded video once taken; nullptr before.
    static ads::RewardBasedVideoAd* rewardBasedVideo;
    /// Least game time in seconds between two shown interstitials.
    static constexpr float maxTimeAds = 90;
    /// Game time (scaled seconds) at which the last interstitial was shown; 0 at process start.
    static float lastTime;

    /// Starts the SDK with the application id, gives the mediation adapter the consent flag,
    /// takes the rewarded video and requests both formats. Once per process, at start-up.
    static void Initialize();
    static void RequestRewardedVideo();
    /// Replaces the interstitial with a new one and loads it.
    static void RequestInterstitial();
    /// A request with "max_ad_content_rating" = "G" and nothing else (banners use it too).
    static ads::AdRequest BuildRequest();
    /// Shows the interstitial when 90 s of game time have passed since the last one and it is
    /// loaded; when it is missing or unloaded by then, only requests one.
    static void AddTimerAds();
    /// Shows the rewarded video; callers first check IsLoadRewardedVideo().
    static void ShowRewardedVideo();
    /// Whether a rewarded video is ready; before the video was taken, takes it, starts its first
    /// load and answers false.
    static bool IsLoadRewardedVideo();
    static void HandleOnRewardedVideoClosed(const ads::AdEventArgs& args);
    static void HandleOnAdClosed(const ads::AdEventArgs& args);

    /// Back to process start (registered with ResetProcess).
    static void Reset();

  private:
    static void TakeRewardedVideo();
    static ads::SubscriptionId rewardedClosedSubscription;
};

}  // namespace cadence
