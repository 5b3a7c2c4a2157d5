/*
 * Plays out the life of ads locally, with settings deciding whether a load fills and how long it
 * takes. A load picks its outcome on the main thread, the Worker holds it until it is due and
 * moves it to the MainQueue, and DispatchMainThread runs it there, raising the event. Opening,
 * reward and close events enter the same queue directly, so handlers run from DispatchMainThread
 * and it must be called regularly. The shared state sits in one Runtime; its queue and worker are
 * what the second thread touches, and Reset returns the state to its start.
 */
#include "platform/services/ads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

#include <pthread.h>
#include <random>
#include <thread>

#include "platform/core/content_root.h"
#include "platform/io/file_io.h"
#include "platform/io/json_record.h"

namespace cadence::ads {

namespace detail {

// One ad object of the SDK; touched on the main thread only. The worker holds weak references
// and never reads or writes one.
struct AdObject {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    // Set by DestroyAd and Reset and not cleared again. Callbacks already queued check it before
    // raising an event, and StartLoad and ShowAd refuse a destroyed ad.
    bool destroyed = false;
    // One load pays for one showing: ShowAd clears this, and so does starting another load.
    bool loaded = false;
    bool hidden = false;
    std::uint64_t ticket = 0;  // identifies the newest load; older outcomes are dropped

    AdEvent<AdEventArgs> loadedEvent;
    AdEvent<AdFailedToLoadEventArgs> failedEvent;
    AdEvent<AdEventArgs> openingEvent;
    AdEvent<Reward> rewardedEvent;
    AdEvent<AdEventArgs> closedEvent;
};

}  // namespace detail

namespace {

using detail::AdObject;

// ---- the file form of the settings ----

struct NetworkFile {
    // Kept as text so that LoadSettingsFile can quote an unknown word in its error.
    std::string fill = "always";
    float fillProbability = 1;
    float loadLatencySeconds = 0;
    std::uint32_t seed = 1;
    static constexpr auto fields =
        std::tuple{json::Field{"fill", &NetworkFile::fill},
                   json::Field{"fillProbability", &NetworkFile::fillProbability},
                   json::Field{"loadLatencySeconds", &NetworkFile::loadLatencySeconds},
                   json::Field{"seed", &NetworkFile::seed}};
};

struct SettingsFile {
    std::string applicationId;
    std::string interstitialAdUnitId;
    std::string rewardedVideoAdUnitId;
    std::string bannerAdUnitId;
    NetworkFile network;
    float rewardedCountdownSeconds = 0;
    float interstitialCloseDelaySeconds = 0;
    static constexpr auto fields = std::tuple{
        json::Field{"applicationId", &SettingsFile::applicationId},
        json::Field{"interstitialAdUnitId", &SettingsFile::interstitialAdUnitId},
        json::Field{"rewardedVideoAdUnitId", &SettingsFile::rewardedVideoAdUnitId},
        json::Field{"bannerAdUnitId", &SettingsFile::bannerAdUnitId},
        json::Field{"network", &SettingsFile::network},
        json::Field{"rewardedCountdownSeconds", &SettingsFile::rewardedCountdownSeconds},
        json::Field{"interstitialCloseDelaySeconds", &SettingsFile::interstitialCloseDelaySeconds}};
};

// ---- worker and hand-over ----

struct Posted {
    // The Runtime epoch at the time of posting. DispatchMainThread skips items whose epoch is no
    // longer current, which drops work from before a Reset.
    std::uint64_t epoch;
    std::function<void()> run;
};

class MainQueue {
  public:
    void Post(Posted item) {
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }
    // Empties the queue in one step, so the caller runs the items without holding the lock and
    // handlers are free to post more.
    std::vector<Posted> TakeAll() {
        std::lock_guard lock(_mutex);
        return std::exchange(_items, {});
    }
    // Puts back what a throwing handler left undelivered, ahead of anything newer.
    void PutBack(std::vector<Posted> items) {
        std::lock_guard lock(_mutex);
        // The undelivered items come first, then those posted since: putting back {B, C} when D
        // has arrived gives {B, C, D}.
        items.insert(items.end(), std::make_move_iterator(_items.begin()),
                     std::make_move_iterator(_items.end()));
        _items = std::move(items);
    }

    // Held across fork() (see ForkGuard): a copy of a lock held by another thread would never
    // come free in the child.
    void LockForFork() { _mutex.lock(); }
    void UnlockAfterFork() { _mutex.unlock(); }

  private:
    std::mutex _mutex;
    std::vector<Posted> _items;
};

// Holds outcomes until their due time and then passes them to the queue, without running them
// itself. The thread starts with the first Submit, and again with the first one after Stop. _mutex
// guards the jobs and the two flags.
class Worker {
  public:
    explicit Worker(MainQueue& queue) : _queue(queue) {}
    ~Worker() { Stop(); }

    void Submit(std::chrono::steady_clock::time_point due, Posted outcome) {
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) {
            _stop = false;
            _thread = std::thread([this] { Run(); });
        }
        // Sorted by due time, and jobs with equal times keep their order of submission. The
        // wake-up matters even while the thread sleeps towards another job, since the new one may
        // be due sooner.
        _jobs.emplace(due, std::move(outcome));
        _wake.notify_all();
    }

    // True once the jobs have reached the MainQueue, false on timeout. Their events still need a
    // DispatchMainThread afterwards. _busy covers the moment when a job has left _jobs but is not
    // yet posted.
    bool WaitIdle(std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        return _idle.wait_for(lock, timeout, [this] { return _jobs.empty() && !_busy; });
    }

    void LockForFork() { _mutex.lock(); }
    void UnlockAfterFork() { _mutex.unlock(); }
    /// In a forked child: the worker thread was not copied, so the next job starts a new one.
    void ForgetThreadAfterFork() {
        // The old handle and the waits recorded in the conditions belong to a thread this process
        // does not have; fresh ones in their place (the old are never destroyed).
        new (&_thread) std::thread();
        new (&_wake) std::condition_variable();
        new (&_idle) std::condition_variable();
        // Left true, this would make WaitIdle wait for a thread that does not exist here.
        _busy = false;
    }

    // Discards jobs not yet handed over and joins the thread. The lock is released before the join
    // because Run needs it to see _stop and leave. Calling it again, or before a thread was
    // started, does no harm, as joinable() is then false.
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
            _jobs.clear();
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
        _idle.notify_all();
    }

  private:
    void Run() {
        std::unique_lock lock(_mutex);
        while (!_stop) {
            if (_jobs.empty()) {
                _idle.notify_all();
                // Wakes may be spurious, so neither wait trusts its reason: the loop starts over
                // and looks again at _stop, the job list and the earliest due time.
                _wake.wait(lock);
                continue;
            }
            auto first = _jobs.begin();
            // A copy: the job may be dropped by Stop() while this thread waits.
            const auto due = first->first;
            if (due > std::chrono::steady_clock::now()) {
                _wake.wait_until(lock, due);
                continue;
            }
            Posted outcome = std::move(first->second);
            _jobs.erase(first);
            _busy = true;
            // Posting without the worker's lock means this thread does not hold both mutexes at
            // once, and Submit is not held up meanwhile.
            lock.unlock();
            _queue.Post(std::move(outcome));
            lock.lock();
            _busy = false;
            if (_jobs.empty()) _idle.notify_all();
        }
    }

    MainQueue& _queue;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::multimap<std::chrono::steady_clock::time_point, Posted> _jobs;
    bool _stop = false;
    bool _busy = false;
    std::thread _thread;
};

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Panel {
    // A strong reference, so the shown ad outlives its wrapper's other uses until the panel is
    // closed or destroyed.
    std::shared_ptr<AdObject> ad;
    // In seconds of Runtime::clock, which SetClock can replace.
    double openedAt = 0;
    bool rewardPaid = false;
};

// Main-thread state, plus the queue and worker it shares with the worker thread. The queue is
// declared before the worker so the worker (and its thread) go first at exit.
struct Runtime {
    // While unset, SettingsPath falls back to config/ads.json under the content root.
    std::optional<std::filesystem::path> settingsPath;
    std::optional<AdSettings> settings;
    bool initialized = false;
    std::string applicationId;
    std::optional<bool> consent;
    // Weak, in order of creation. The wrappers own the ads; this list lets VisibleBanners and
    // Reset find them.
    std::vector<std::weak_ptr<AdObject>> objects;
    // At most one full-screen ad at a time; ShowAd refuses while this is set.
    std::optional<Panel> panel;
    std::vector<LoggedRequest> requests;
    std::function<double()> clock = SteadySeconds;
    // Created at the first probability draw from the seed in force then. Changing the settings
    // clears it, so the sequence starts afresh.
    std::optional<std::mt19937> random;

    MainQueue queue;
    Worker worker{queue};
    std::atomic<std::uint64_t> epoch{1};
};

void PrepareFork();
void ParentAfterFork();
void ChildAfterFork();

Runtime& R() {
    static Runtime runtime;
    // A process copied while the worker holds a lock (a tool forking to try things) must not
    // inherit that lock held by a thread it does not have.
    static const bool forkSafe = (::pthread_atfork(PrepareFork, ParentAfterFork, ChildAfterFork), true);
    (void)forkSafe;
    return runtime;
}

// Runs in the parent just before fork. Taking both locks waits until neither the queue nor the job
// list is in the middle of a change, so the child gets consistent copies.
void PrepareFork() {
    R().worker.LockForFork();
    R().queue.LockForFork();
}

void ParentAfterFork() {
    R().queue.UnlockAfterFork();
    R().worker.UnlockAfterFork();
}

void ChildAfterFork() {
    R().queue.UnlockAfterFork();
    // The locks were taken by the forking thread, which is the one that lives on in the child, so
    // it can release them. Only then is the lost worker thread forgotten.
    R().worker.UnlockAfterFork();
    R().worker.ForgetThreadAfterFork();
}

void Post(std::function<void()> run) {
    R().queue.Post({R().epoch.load(), std::move(run)});
}

std::shared_ptr<AdObject> MakeAd(AdFormat format, std::string_view adUnitId) {
    auto ad = std::make_shared<AdObject>();
    ad->format = format;
    ad->adUnitId = std::string(adUnitId);
    auto& objects = R().objects;
    // Entries of ads already freed are cleared here, so creating ads over and over does not make
    // the list grow without end.
    std::erase_if(objects, [](const std::weak_ptr<AdObject>& o) { return o.expired(); });
    objects.push_back(ad);
    return ad;
}

bool DecideFill(const NetworkSettings& network) {
    switch (network.fill) {
        case FillMode::Always:
            return true;
        case FillMode::Never:
            return false;
        case FillMode::Probability: {
            if (!R().random) R().random.emplace(network.seed);
            // The draw lies between 0 and 1 and fills when below the limit: with 0.25 about one
            // load in four fills, with 0 none does.
            return std::uniform_real_distribution<float>(0.0f, 1.0f)(*R().random) < network.fillProbability;
        }
    }
    return false;
}

// Begins a load and returns at once; the result arrives through a later DispatchMainThread. A
// destroyed ad is ignored and not logged. Reads Settings(), which may load the settings file and
// throw if it is bad.
void StartLoad(const std::shared_ptr<AdObject>& ad, const AdRequest& request) {
    if (ad->destroyed) return;
    const NetworkSettings& network = Settings().network;
    R().requests.push_back(LoggedRequest{ad->format, ad->adUnitId, request.Extras()});
    ad->loaded = false;
    // Each load makes the earlier ones stale. If load 1 is still waiting when load 2 starts, the
    // ticket is 2 and the outcome carrying 1 is dropped on arrival.
    std::uint64_t ticket = ++ad->ticket;
    // Decided here and not on the worker, so with a fixed seed the results follow the order of the
    // requests, whatever the thread timing.
    bool filled = DecideFill(network);

    // Weak, so a pending load does not keep an abandoned ad alive. The worker merely carries this
    // closure; it is locked and run on the main thread.
    std::weak_ptr<AdObject> weak = ad;
    auto outcome = [weak, ticket, filled] {
        std::shared_ptr<AdObject> target = weak.lock();
        if (!target || target->destroyed || target->ticket != ticket) return;
        if (filled) {
            target->loaded = true;
            target->loadedEvent.Raise(AdEventArgs{target->adUnitId});
        } else {
            target->failedEvent.Raise(AdFailedToLoadEventArgs{target->adUnitId, "No fill"});
        }
    };
    // Settings passed to SetSettings skip the file's range checks, so a negative latency is
    // treated as none.
    auto latency = std::chrono::duration<double>(std::max(0.0f, network.loadLatencySeconds));
    R().worker.Submit(
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(latency),
        Posted{R().epoch.load(), std::move(outcome)});
}

// Uses up the load and opens the panel immediately, while the opening event waits for the next
// dispatch. False when the ad is destroyed or not loaded, or another panel is up.
bool ShowAd(const std::shared_ptr<AdObject>& ad) {
    if (ad->destroyed || !ad->loaded || R().panel) return false;
    ad->loaded = false;
    R().panel = Panel{ad, R().clock(), false};
    // Holds the ad by strong reference so it still exists at delivery. It may have been destroyed
    // by then, hence the check inside.
    Post([ad] {
        if (!ad->destroyed) ad->openingEvent.Raise(AdEventArgs{ad->adUnitId});
    });
    return true;
}

// May be called repeatedly, as when Destroy is followed by the wrapper's destructor. A panel
// showing this ad vanishes without a closed event, and a panel of another ad stays.
void DestroyAd(const std::shared_ptr<AdObject>& ad) {
    ad->destroyed = true;
    ad->loaded = false;
    if (R().panel && R().panel->ad == ad) R().panel.reset();
}

double SecondsShown(const Panel& panel) {
    // Clamped because a replaced clock may read less than the time noted at opening.
    return std::max(0.0, R().clock() - panel.openedAt);
}

// Pays a rewarded video whose countdown has run.
void AdvancePanel() {
    if (!R().panel) return;
    Panel& panel = *R().panel;
    if (panel.ad->format != AdFormat::RewardedVideo || panel.rewardPaid) return;
    if (SecondsShown(panel) < Settings().rewardedCountdownSeconds) return;
    // Marked before posting, so a panel pays at most once however often this runs.
    panel.rewardPaid = true;
    auto ad = panel.ad;
    Post([ad] {
        if (!ad->destroyed) ad->rewardedEvent.Raise(Reward{"Reward", 1});
    });
}

PanelState StateOf(const Panel& panel) {
    PanelState state;
    state.format = panel.ad->format;
    state.adUnitId = panel.ad->adUnitId;
    state.secondsShown = SecondsShown(panel);
    state.rewardPaid = panel.rewardPaid;
    if (state.format == AdFormat::RewardedVideo) {
        // With a countdown of 5 and 3.5 seconds shown, 1.5 remain. Unlike the interstitial below,
        // closing does not wait for this to reach 0.
        state.countdownRemaining = std::max(0.0, Settings().rewardedCountdownSeconds - state.secondsShown);
        state.closeAvailable = true;  // closing early forfeits the reward
    } else {
        state.countdownRemaining =
            std::max(0.0, Settings().interstitialCloseDelaySeconds - state.secondsShown);
        state.closeAvailable = state.countdownRemaining <= 0;
    }
    return state;
}

[[noreturn]] void BadSettings(const std::filesystem::path& path, const std::string& what) {
    throw json::JsonError("ad settings " + path.string() + ": " + what);
}

}  // namespace

// ---- settings ----

AdSettings LoadSettingsFile(const std::filesystem::path& path) {
    // Parses into plain text and numbers first, then checks and copies into AdSettings, so a
    // caller gets either complete settings or an exception. Parse errors are rethrown with the
    // file's path; other errors from ReadFile pass through unchanged.
    SettingsFile file;
    try {
        file = json::FromJson<SettingsFile>(ReadFile(path));
    } catch (const json::JsonError& error) {
        BadSettings(path, error.what());
    }
    AdSettings settings;
    const std::pair<const char*, std::string*> ids[] = {
        {"applicationId", &file.applicationId},
        {"interstitialAdUnitId", &file.interstitialAdUnitId},
        {"rewardedVideoAdUnitId", &file.rewardedVideoAdUnitId},
        {"bannerAdUnitId", &file.bannerAdUnitId}};
    for (const auto& [name, value] : ids)
        if (value->empty()) BadSettings(path, std::string(name) + " is missing or empty");
    settings.applicationId = file.applicationId;
    settings.interstitialAdUnitId = file.interstitialAdUnitId;
    settings.rewardedVideoAdUnitId = file.rewardedVideoAdUnitId;
    settings.bannerAdUnitId = file.bannerAdUnitId;

    if (file.network.fill == "always") {
        settings.network.fill = FillMode::Always;
    } else if (file.network.fill == "never") {
        settings.network.fill = FillMode::Never;
    } else if (file.network.fill == "probability") {
        settings.network.fill = FillMode::Probability;
    } else {
        BadSettings(path, "network.fill must be \"always\", \"never\" or \"probability\", not \"" +
                              file.network.fill + "\"");
    }
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    // The checks below do the same.
    if (!(file.network.fillProbability >= 0 && file.network.fillProbability <= 1))
        BadSettings(path, "network.fillProbability must lie in 0..1");
    if (!(file.network.loadLatencySeconds >= 0))
        BadSettings(path, "network.loadLatencySeconds must not be negative");
    if (!(file.rewardedCountdownSeconds >= 0) || !(file.interstitialCloseDelaySeconds >= 0))
        BadSettings(path, "panel times must not be negative");
    settings.network.fillProbability = file.network.fillProbability;
    settings.network.loadLatencySeconds = file.network.loadLatencySeconds;
    settings.network.seed = file.network.seed;
    settings.rewardedCountdownSeconds = file.rewardedCountdownSeconds;
    settings.interstitialCloseDelaySeconds = file.interstitialCloseDelaySeconds;
    return settings;
}

void SetSettingsPath(std::filesystem::path path) {
    R().settingsPath = std::move(path);
    R().settings.reset();
    R().random.reset();
}

std::filesystem::path SettingsPath() {
    if (R().settingsPath) return *R().settingsPath;
    return ContentRoot() / "config" / "ads.json";
}

// Reads the file on first use and keeps the result, so later edits to the file go unnoticed until
// SetSettingsPath or Reset clears it. The reference points into that cached copy and must not be
// kept across either call.
const AdSettings& Settings() {
    if (!R().settings) R().settings = LoadSettingsFile(SettingsPath());
    return *R().settings;
}

void SetSettings(AdSettings settings) {
    R().settings = std::move(settings);
    R().random.reset();
}

// Replaces the network part and leaves the ad ids and panel times alone. It goes through
// SetSettings, so the random sequence restarts even when the seed is the same.
void ConfigureNetwork(const NetworkSettings& network) {
    AdSettings settings = Settings();
    settings.network = network;
    SetSettings(std::move(settings));
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
    auto& extras = _request._extras;
    auto same = std::find_if(extras.begin(), extras.end(), [&](const auto& e) { return e.first == key; });
    // A repeated key takes the new value but keeps its original place in the list.
    if (same != extras.end()) {
        same->second = std::move(value);
    } else {
        extras.emplace_back(std::move(key), std::move(value));
    }
    return *this;
}

// ---- SDK ----

void MobileAds::Initialize(std::string_view applicationId) {
    // Just records the call; loading and showing do not depend on it.
    R().initialized = true;
    R().applicationId = std::string(applicationId);
}
bool MobileAds::IsInitialized() {
    return R().initialized;
}
const std::string& MobileAds::ApplicationId() {
    return R().applicationId;
}

void MediationAdapter::SetHasConsent(bool consent) {
    R().consent = consent;
}
std::optional<bool> MediationAdapter::HasConsent() {
    return R().consent;
}

InterstitialAd::InterstitialAd(std::string_view adUnitId) : _ad(MakeAd(AdFormat::Interstitial, adUnitId)) {}
InterstitialAd::~InterstitialAd() {
    DestroyAd(_ad);
}
void InterstitialAd::LoadAd(const AdRequest& request) {
    StartLoad(_ad, request);
}
bool InterstitialAd::IsLoaded() const {
    return _ad->loaded && !_ad->destroyed;
}
bool InterstitialAd::Show() {
    return ShowAd(_ad);
}
void InterstitialAd::Destroy() {
    DestroyAd(_ad);
}
const std::string& InterstitialAd::AdUnitId() const {
    return _ad->adUnitId;
}
AdEvent<AdEventArgs>& InterstitialAd::OnAdLoaded() {
    return _ad->loadedEvent;
}
AdEvent<AdFailedToLoadEventArgs>& InterstitialAd::OnAdFailedToLoad() {
    return _ad->failedEvent;
}
AdEvent<AdEventArgs>& InterstitialAd::OnAdOpening() {
    return _ad->openingEvent;
}
AdEvent<AdEventArgs>& InterstitialAd::OnAdClosed() {
    return _ad->closedEvent;
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd instance;
    return instance;
}
AdObject& RewardBasedVideoAd::Ad() const {
    // Made on demand, which also gives the single instance a new ad after Reset. Event handlers
    // are stored in the ad, so they have to be attached again then.
    if (!_ad) _ad = MakeAd(AdFormat::RewardedVideo, "");
    return *_ad;
}
void RewardBasedVideoAd::LoadAd(const AdRequest& request, std::string_view adUnitId) {
    // Changed before StartLoad so the request log shows the new id. Events read the id when they
    // are raised.
    Ad().adUnitId = std::string(adUnitId);
    StartLoad(_ad, request);
}
bool RewardBasedVideoAd::IsLoaded() const {
    return Ad().loaded;
}
bool RewardBasedVideoAd::Show() {
    // Called for its effect of creating _ad, since ShowAd dereferences it.
    Ad();
    return ShowAd(_ad);
}
AdEvent<AdEventArgs>& RewardBasedVideoAd::OnAdLoaded() {
    return Ad().loadedEvent;
}
AdEvent<AdFailedToLoadEventArgs>& RewardBasedVideoAd::OnAdFailedToLoad() {
    return Ad().failedEvent;
}
AdEvent<AdEventArgs>& RewardBasedVideoAd::OnAdOpening() {
    return Ad().openingEvent;
}
AdEvent<Reward>& RewardBasedVideoAd::OnAdRewarded() {
    return Ad().rewardedEvent;
}
AdEvent<AdEventArgs>& RewardBasedVideoAd::OnAdClosed() {
    return Ad().closedEvent;
}

const AdSize AdSize::Banner{320, 50};

BannerView::BannerView(std::string_view adUnitId, AdSize size, AdPosition position)
    : _ad(MakeAd(AdFormat::Banner, adUnitId)) {
    _ad->size = size;
    _ad->position = position;
}
BannerView::~BannerView() {
    DestroyAd(_ad);
}
void BannerView::LoadAd(const AdRequest& request) {
    StartLoad(_ad, request);
}
void BannerView::Hide() {
    _ad->hidden = true;
}
void BannerView::Show() {
    _ad->hidden = false;
}
void BannerView::Destroy() {
    DestroyAd(_ad);
}
bool BannerView::IsLoaded() const {
    return _ad->loaded && !_ad->destroyed;
}
bool BannerView::IsVisible() const {
    // Hiding does not unload: after Hide and Show a loaded banner is visible again without a new
    // request.
    return IsLoaded() && !_ad->hidden;
}
AdEvent<AdEventArgs>& BannerView::OnAdLoaded() {
    return _ad->loadedEvent;
}
AdEvent<AdFailedToLoadEventArgs>& BannerView::OnAdFailedToLoad() {
    return _ad->failedEvent;
}

// ---- hand-over ----

void DispatchMainThread() {
    // First, so a reward that has just fallen due is delivered by this same call.
    AdvancePanel();
    std::uint64_t epoch = R().epoch.load();
    // Takes what is queued now. Anything a handler posts waits for the next call, so handlers that
    // keep posting cannot trap this loop.
    std::vector<Posted> items = R().queue.TakeAll();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].epoch != epoch) continue;
        try {
            items[i].run();
        } catch (...) {
            // The item that threw is not run again. If B throws among A, B, C, then A is done, C
            // goes back to the queue and the caller gets B's exception.
            R().queue.PutBack(std::vector<Posted>(
                std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                std::make_move_iterator(items.end())));
            throw;
        }
    }
}

bool WaitForPendingLoads(std::chrono::milliseconds timeout) {
    return R().worker.WaitIdle(timeout);
}

void SetClock(std::function<double()> clock) {
    // An empty function brings back the steady clock.
    R().clock = clock ? std::move(clock) : SteadySeconds;
}

const std::vector<LoggedRequest>& RequestLog() {
    return R().requests;
}

// ---- presentation ----

std::optional<PanelState> CurrentPanel() {
    if (!R().panel) return std::nullopt;
    return StateOf(*R().panel);
}

bool IsPanelShown() {
    return R().panel.has_value();
}

bool ClosePanel() {
    if (!R().panel) return false;
    // Settles the reward before closing: with a countdown of 5 seconds, a close at 5.2 posts the
    // reward first and the closed event after it, while a close at 3 pays nothing.
    AdvancePanel();
    if (!StateOf(*R().panel).closeAvailable) return false;
    auto ad = R().panel->ad;
    // Cleared before the event is delivered, so a closed handler can show the next ad straight
    // away.
    R().panel.reset();
    Post([ad] {
        if (!ad->destroyed) ad->closedEvent.Raise(AdEventArgs{ad->adUnitId});
    });
    return true;
}

std::vector<BannerStrip> VisibleBanners() {
    std::vector<BannerStrip> banners;
    for (const auto& weak : R().objects) {
        auto ad = weak.lock();
        if (!ad || ad->format != AdFormat::Banner || ad->destroyed || !ad->loaded || ad->hidden) continue;
        banners.push_back(BannerStrip{ad->adUnitId, ad->size, ad->position});
    }
    return banners;
}

Rect ScreenLayout::BannerArea(const BannerStrip& banner) const {
    // On a 1280x720 screen there are 2 pixels per unit, so a 320x50 banner covers 640x100 at x
    // 320, with y 0 at the top or 620 at the bottom. The width is capped at the screen's.
    float width = std::min(screenWidth, static_cast<float>(banner.size.width) * pixelsPerUnit);
    float height = static_cast<float>(banner.size.height) * pixelsPerUnit;
    float y = banner.position == AdPosition::Top ? 0.0f : screenHeight - height;
    return Rect{(screenWidth - width) / 2, y, width, height};
}

ScreenLayout Layout(float screenWidth, float screenHeight) {
    ScreenLayout layout;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    float shorter = std::min(screenWidth, screenHeight);
    // Banners are sized for a 360-unit-wide phone and scaled up on larger screens.
    layout.pixelsPerUnit = std::max(1.0f, shorter / 360.0f);
    layout.panel = Rect{0, 0, screenWidth, screenHeight};
    // 9 percent of the shorter side, but at least 24 pixels: 720 gives a button of 64.8 with a
    // margin of 16.2 to the top and right edges.
    float side = std::max(24.0f, shorter * 0.09f);
    float margin = side * 0.25f;
    layout.closeButton = Rect{screenWidth - side - margin, margin, side, side};
    return layout;
}

// True means the press belongs to an ad and the game should not act on it. An open panel takes
// presses anywhere, even when the close button is not yet available.
bool HandlePointerDown(float x, float y, float screenWidth, float screenHeight) {
    ScreenLayout layout = Layout(screenWidth, screenHeight);
    if (R().panel) {
        if (layout.closeButton.Contains(x, y)) ClosePanel();
        return true;
    }
    for (const BannerStrip& banner : VisibleBanners())
        if (layout.BannerArea(banner).Contains(x, y)) return true;
    return false;
}

void Present(AdPresenter& presenter, float screenWidth, float screenHeight) {
    ScreenLayout layout = Layout(screenWidth, screenHeight);
    for (const BannerStrip& banner : VisibleBanners())
        presenter.DrawBanner(banner, layout.BannerArea(banner));
    // Handed over after the banners, so a presenter that draws in call order puts the panel on
    // top.
    if (R().panel) presenter.DrawPanel(StateOf(*R().panel), layout);
}

void Reset() {
    Runtime& r = R();
    // The worker is joined first; otherwise it could still post after the queue has been emptied.
    r.worker.Stop();
    r.queue.TakeAll();
    r.epoch.fetch_add(1);
    for (const auto& weak : r.objects)
        if (auto ad = weak.lock()) ad->destroyed = true;
    r.objects.clear();
    r.panel.reset();
    r.settingsPath.reset();
    r.settings.reset();
    r.initialized = false;
    r.applicationId.clear();
    r.consent.reset();
    r.requests.clear();
    r.clock = SteadySeconds;
    r.random.reset();
    // Its ad was just marked destroyed and would refuse further loads, so it is dropped and Ad()
    // makes a new one.
    RewardBasedVideoAd::Instance()._ad.reset();
}

}  // namespace cadence::ads
