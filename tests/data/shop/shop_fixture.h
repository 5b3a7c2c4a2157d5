#pragma once
// The shipped shop scene in a fresh game process: its own data folder, the start-up's records
// made from the shipped skin pack, a rewarded video that loads at once and pays when watched,
// recorded analytics events, and pointer helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/harness/harness.h"
#include "platform/services/analytics.h"

namespace cadence {
class Button;
class SceneObject;
class Shop_UI_Controller;
class WheelOfFortune;
}  // namespace cadence

namespace cadence::testing {

class ShopTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 50.0f;

    ShopTest();
    ~ShopTest() override;

    /// The records a start-up leaves: settings in `language`, the shipped skin lists (changed by
    /// `edit` first) and `money`; cached as the start-up caches them.
    void Prepare(int money = 100, const std::string& language = "EN",
                 const std::function<void(SkinArray&)>& edit = {});
    /// Loads the shop and runs its first frame.
    void OpenShop();
    /// A fresh process on the same data folder (every store emptied).
    void Relaunch();

    Shop_UI_Controller& shop() const;
    WheelOfFortune& wheel() const;
    SceneObject* Find(const std::string& name) const;
    bool Active(const std::string& name) const;

    /// Frames of kFrame, the ad stand-in's loads handed over before each.
    void Run(float seconds);
    void Frame();
    /// Whether a rewarded video is ready (asking starts a load; the next frame delivers it).
    bool VideoReady();
    /// Watches the video that is up to its end (it pays) and closes it.
    void WatchVideo();

    /// Presses and releases the pointer over the object's rectangle, one frame each.
    void Click(const std::string& name);

    std::string Slurp(const std::string& file) const;
    std::shared_ptr<SkinArray> SavedSkins() const;
    std::shared_ptr<PlayerData> SavedPlayer() const;
    std::vector<analytics::Event> EventsNamed(const std::string& name) const;

    Harness h;
    std::filesystem::path folder;
    std::vector<analytics::Event> events;
    double adClock = 1000;
    bool videosFill = true;

  private:
    void Install();
};

}  // namespace cadence::testing
