#pragma once
// Advertising SDK stand-in: what a game's ad service uses of a mobile ads SDK,
// backed by a local "network" with configurable fill and load latency.
//
// Threads. Every call here is for the main thread. Loads complete on a worker thread, which
// only queues the outcome; DispatchMainThread(), called once per frame by the frame loop, runs
// every queued event on the calling thread, so no handler ever runs on the worker. Handlers
// may load, show and destroy ads; what they cause is delivered at the next dispatch.
//
// Showing. A shown interstitial or rewarded video is a full-screen panel held as state here
// (CurrentPanel) and drawn by the render layer through AdPresenter; the player closes it through
// ClosePanel / HandlePointerDown. A rewarded video pays (its rewarded event) once its countdown
// has run; a loaded banner is a strip at the top of the screen until it is hidden or destroyed.
//
// Settings. Application and ad-unit identifiers, the network's fill and latency and the panel
// timings come from a JSON settings file (config/ads.json in the content folder unless
// SetSettingsPath was called), read at the first need; SetSettings and ConfigureNetwork replace them for tests.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadence::ads {

// ---- settings -------------------------------------------------------------------------------

enum class FillMode { Always, Never, Probability };

struct NetworkSettings {
    FillMode fill = FillMode::Always;
    float fillProbability = 1;     // 0..1, used with FillMode::Probability
    float loadLatencySeconds = 0;  // real seconds from a load request to its outcome
    std::uint32_t seed = 1;        // seeds the fill decisions, in request order
};

struct AdSettings {
    std::string applicationId;
    std::string interstitialAdUnitId;
    std::string rewardedVideoAdUnitId;
    std::string bannerAdUnitId;
    NetworkSettings network;
    float rewardedCountdownSeconds = 0;       // real seconds a rewarded video runs before it pays
    float interstitialCloseDelaySeconds = 0;  // real seconds before an interstitial can be closed
};

/// Reads a settings file; throws IoError when it cannot be read and json::JsonError when it is
/// malformed or an identifier is missing or empty.
AdSettings LoadSettingsFile(const std::filesystem::path& path);
/// The settings file used by Settings(); the default is config/ads.json in ContentRoot().
void SetSettingsPath(std::filesystem::path path);
std::filesystem::path SettingsPath();
/// The settings in force: set with SetSettings, else read once from SettingsPath().
const AdSettings& Settings();
void SetSettings(AdSettings settings);
/// Replaces only the network part (fill, latency, seed) of the settings in force.
void ConfigureNetwork(const NetworkSettings& network);

// ---- requests and events --------------------------------------------------------------------

class AdRequest {
  public:
    class Builder;
    /// Extras in the order added; a repeated key keeps its last value.
    const std::vector<std::pair<std::string, std::string>>& Extras() const { return _extras; }

  private:
    std::vector<std::pair<std::string, std::string>> _extras;
};

class AdRequest::Builder {
  public:
    Builder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return _request; }

  private:
    AdRequest _request;
};

struct AdEventArgs {
    std::string adUnitId;
};
struct AdFailedToLoadEventArgs {
    std::string adUnitId;
    std::string message;
};
struct Reward {
    std::string type;
    double amount = 0;
};

using SubscriptionId = std::uint64_t;

/// A list of handlers raised in subscription order; a raise calls the handlers subscribed when
/// it began.
template <class Args>
class AdEvent {
  public:
    using Handler = std::function<void(const Args&)>;
    SubscriptionId Subscribe(Handler handler) {
        SubscriptionId id = _nextId++;
        _handlers.emplace(id, std::move(handler));
        return id;
    }
    void Unsubscribe(SubscriptionId id) { _handlers.erase(id); }
    size_t SubscriberCount() const { return _handlers.size(); }
    void Raise(const Args& args) const {
        auto handlers = _handlers;
        for (const auto& [id, handler] : handlers) handler(args);
    }
    void Clear() { _handlers.clear(); }

  private:
    std::map<SubscriptionId, Handler> _handlers;
    SubscriptionId _nextId = 1;
};

namespace detail {
struct AdObject;
}

// ---- the SDK --------------------------------------------------------------------------------

class MobileAds {
  public:
    /// Starts the SDK for the application; loads work before it too.
    static void Initialize(std::string_view applicationId);
    static bool IsInitialized();
    static const std::string& ApplicationId();
};

/// The mediation adapter of the second ad network: the user's consent flag it is told.
class MediationAdapter {
  public:
    static void SetHasConsent(bool consent);
    static std::optional<bool> HasConsent();
};

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string_view adUnitId);
    ~InterstitialAd();  // destroys the ad
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    /// Starts a load; a later load replaces a pending one. Outcome: loaded or failed-to-load event.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Opens the panel when loaded and no other panel is up; returns whether it opened. Showing
    /// uses the ad up: it must be loaded again to show again.
    bool Show();
    /// No more events; a panel of this ad disappears without a closed event.
    void Destroy();
    const std::string& AdUnitId() const;

    AdEvent<AdEventArgs>& OnAdLoaded();
    AdEvent<AdFailedToLoadEventArgs>& OnAdFailedToLoad();
    AdEvent<AdEventArgs>& OnAdOpening();
    AdEvent<AdEventArgs>& OnAdClosed();

  private:
    std::shared_ptr<detail::AdObject> _ad;
};

/// The SDK's one shared rewarded-video instance.
class RewardBasedVideoAd {
  public:
    static RewardBasedVideoAd& Instance();

    void LoadAd(const AdRequest& request, std::string_view adUnitId);
    bool IsLoaded() const;
    bool Show();

    AdEvent<AdEventArgs>& OnAdLoaded();
    AdEvent<AdFailedToLoadEventArgs>& OnAdFailedToLoad();
    AdEvent<AdEventArgs>& OnAdOpening();
    AdEvent<Reward>& OnAdRewarded();
    AdEvent<AdEventArgs>& OnAdClosed();

  private:
    RewardBasedVideoAd() = default;
    friend void Reset();
    mutable std::shared_ptr<detail::AdObject> _ad;  // made at first use and anew by Reset()
    detail::AdObject& Ad() const;
};

/// Banner size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    static const AdSize Banner;  // the standard 320 x 50 banner
};

enum class AdPosition { Top, Bottom };

class BannerView {
  public:
    BannerView(std::string_view adUnitId, AdSize size, AdPosition position);
    ~BannerView();  // destroys the banner
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    /// Starts a load; once loaded the banner is shown unless hidden.
    void LoadAd(const AdRequest& request);
    void Hide();
    void Show();
    void Destroy();
    bool IsLoaded() const;
    bool IsVisible() const;

    AdEvent<AdEventArgs>& OnAdLoaded();
    AdEvent<AdFailedToLoadEventArgs>& OnAdFailedToLoad();

  private:
    std::shared_ptr<detail::AdObject> _ad;
};

// ---- main-thread hand-over ------------------------------------------------------------------

/// Runs the queued ad events on the calling (main) thread and advances a shown panel's countdown.
/// When a handler throws, the events after it stay queued for the next call and the error passes on.
void DispatchMainThread();

/// Waits until the worker has handed over every pending load (true), or the timeout passed.
bool WaitForPendingLoads(std::chrono::milliseconds timeout);

/// The clock for panel countdowns in seconds (default: a monotonic clock); tests step their own.
void SetClock(std::function<double()> clock);

enum class AdFormat { Interstitial, RewardedVideo, Banner };

/// Every load request since Reset(), in order: what the network was asked for.
struct LoggedRequest {
    AdFormat format;
    std::string adUnitId;
    std::vector<std::pair<std::string, std::string>> extras;
};
const std::vector<LoggedRequest>& RequestLog();

// ---- presentation ---------------------------------------------------------------------------

struct PanelState {
    AdFormat format;  // Interstitial or RewardedVideo
    std::string adUnitId;
    double secondsShown = 0;        // real seconds since it opened
    double countdownRemaining = 0;  // rewarded: until it pays; interstitial: until it can close
    bool closeAvailable = false;
    bool rewardPaid = false;
};

/// The full-screen panel that is up, if any.
std::optional<PanelState> CurrentPanel();
bool IsPanelShown();

/// Closes the panel when its close control is available; its closed event follows at the next
/// dispatch. Returns whether a panel closed.
bool ClosePanel();

struct BannerStrip {
    std::string adUnitId;
    AdSize size;
    AdPosition position;
};
std::vector<BannerStrip> VisibleBanners();

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left, y down
    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

/// Where the ads sit on a screen of the given size in pixels.
struct ScreenLayout {
    Rect panel;        // the whole screen
    Rect closeButton;  // top-right corner of the panel
    Rect BannerArea(const BannerStrip& banner) const;
    float screenWidth = 0, screenHeight = 0;
    float pixelsPerUnit = 1;  // banner dp to pixels
};
ScreenLayout Layout(float screenWidth, float screenHeight);

/// Routes a press: on the close control it closes the panel; anything over a panel or a banner
/// is taken by the ads. Returns true when the game must not see the press.
bool HandlePointerDown(float x, float y, float screenWidth, float screenHeight);

/// Implemented by the render layer.
class AdPresenter {
  public:
    virtual ~AdPresenter() = default;
    virtual void DrawBanner(const BannerStrip& banner, const Rect& area) = 0;
    virtual void DrawPanel(const PanelState& panel, const ScreenLayout& layout) = 0;
};

/// Draws the visible banners, then the panel above them.
void Present(AdPresenter& presenter, float screenWidth, float screenHeight);

/// Back to process start: worker stopped, queue emptied, SDK not initialised, consent unknown,
/// the shared rewarded video fresh, no panel, settings and clock back to their defaults.
/// Ad objects made before keep existing but get no more events.
void Reset();

}  // namespace cadence::ads
