/*
 * Keeps one interstitial and one rewarded video going round a cycle: a request loads the ad, and
 * after a show its close event calls the handler that requests the next. Both requests install the
 * event pump first, because without it no close event would arrive and the cycle would stop. The
 * state is static and shared by these functions, so Reset has to clear it before the process can
 * start over.
 */
#include "ads/ads_launcher.h"

#include "ads/ad_overlay.h"

#include "platform/core/time.h"

namespace cadence {

std::string AdsLauncher::interstitialAdUnitID;
std::string AdsLauncher::rewardedVideoAdUnitID;
std::unique_ptr<ads::InterstitialAd> AdsLauncher::interstitialAd;
ads::RewardBasedVideoAd* AdsLauncher::rewardBasedVideo = nullptr;
float AdsLauncher::lastTime = 0;
ads::SubscriptionId AdsLauncher::rewardedClosedSubscription = 0;

namespace {

// The comma expression registers Reset while statics are initialised; the bool exists only to make
// that call happen.
const bool kResetRegistered = (RegisterProcessReset(&AdsLauncher::Reset), true);

// The identifiers are settings; read them when a request first needs them so that a missing
// settings file fails there, with its path, and not at program start.
void EnsureAdUnitIds() {
    // Only an empty identifier is filled, so one already set stays until Reset clears it.
    if (AdsLauncher::interstitialAdUnitID.empty())
        AdsLauncher::interstitialAdUnitID = ads::Settings().interstitialAdUnitId;
    if (AdsLauncher::rewardedVideoAdUnitID.empty())
        AdsLauncher::rewardedVideoAdUnitID = ads::Settings().rewardedVideoAdUnitId;
}

}  // namespace

void AdEventPump::OnFrameStart() {
    ads::DispatchMainThread();
}

void AdEventPump::Install() {
    Engine::Current().System<AdEventPump>();
    AdOverlay::Install();
}

void AdsLauncher::Initialize() {
    AdEventPump::Install();
    ads::MobileAds::Initialize(ads::Settings().applicationId);
    ads::MediationAdapter::SetHasConsent(true);
    if (rewardBasedVideo == nullptr) TakeRewardedVideo();
    RequestRewardedVideo();
    RequestInterstitial();
}

void AdsLauncher::TakeRewardedVideo() {
    rewardBasedVideo = &ads::RewardBasedVideoAd::Instance();
    rewardedClosedSubscription =
        rewardBasedVideo->OnAdClosed().Subscribe(&AdsLauncher::HandleOnRewardedVideoClosed);
}

void AdsLauncher::RequestRewardedVideo() {
    AdEventPump::Install();
    EnsureAdUnitIds();
    if (rewardBasedVideo == nullptr) return;  // only reached through the paths that take it first
    rewardBasedVideo->LoadAd(BuildRequest(), rewardedVideoAdUnitID);
}

void AdsLauncher::RequestInterstitial() {
    AdEventPump::Install();
    EnsureAdUnitIds();
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = std::make_unique<ads::InterstitialAd>(interstitialAdUnitID);
    // The subscription is made on the object, so each new interstitial needs its own, made before
    // the load starts.
    interstitialAd->OnAdClosed().Subscribe(&AdsLauncher::HandleOnAdClosed);
    interstitialAd->LoadAd(BuildRequest());
}

ads::AdRequest AdsLauncher::BuildRequest() {
    return ads::AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build();
}

void AdsLauncher::AddTimerAds() {
    const float now = Time::time();
    // lastTime starts at 0, so the first interstitial waits too: a call at 89 s returns, one at 90
    // s goes on.
    if (now - lastTime < maxTimeAds) return;
    if (!interstitialAd || !interstitialAd->IsLoaded()) {
        // lastTime stays as it was, so the next call does not wait another 90 s.
        RequestInterstitial();
        return;
    }
    lastTime = Time::time();
    interstitialAd->Show();
}

void AdsLauncher::ShowRewardedVideo() {
    if (rewardBasedVideo == nullptr) TakeRewardedVideo();
    rewardBasedVideo->Show();
}

bool AdsLauncher::IsLoadRewardedVideo() {
    if (rewardBasedVideo != nullptr) return rewardBasedVideo->IsLoaded();
    TakeRewardedVideo();
    RequestRewardedVideo();
    return false;
}

void AdsLauncher::HandleOnRewardedVideoClosed(const ads::AdEventArgs&) {
    RequestRewardedVideo();
}

void AdsLauncher::HandleOnAdClosed(const ads::AdEventArgs&) {
    RequestInterstitial();
}

void AdsLauncher::Reset() {
    // The shared video outlives this reset; a later Initialize must not subscribe twice.
    if (rewardBasedVideo != nullptr) rewardBasedVideo->OnAdClosed().Unsubscribe(rewardedClosedSubscription);
    // Cleared only after the unsubscribe above, which needs both this id and the pointer.
    rewardedClosedSubscription = 0;
    interstitialAd.reset();
    rewardBasedVideo = nullptr;
    lastTime = 0;
    interstitialAdUnitID.clear();
    rewardedVideoAdUnitID.clear();
}

}  // namespace cadence
