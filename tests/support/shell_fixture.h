#pragma once
// A fresh game process with its own data folder, quiet ads, recorded analytics events, and
// helpers to read the save files and to launch the game again on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/records.h"
#include "platform/harness/harness.h"
#include "platform/services/analytics.h"

namespace cadence {
class SceneObject;
class LogoScript;
}  // namespace cadence

namespace cadence::testing {

class ShellTest : public ::testing::Test {
  protected:
    ShellTest();
    ~ShellTest() override;

    /// What a new process sees: every store reset, the same data folder, the device language.
    void Relaunch();

    std::filesystem::path File(const std::string& name) const { return folder / name; }
    std::string Slurp(const std::string& name) const;
    void Put(const std::string& name, const std::string& bytes) const;
    /// The record in "settings.json" as the file holds it now (none for an empty file).
    std::shared_ptr<Settings> SavedSettings() const;
    std::shared_ptr<PlayerData> SavedPlayerData() const;

    /// Events sent since the last Relaunch, with the given name.
    std::vector<analytics::Event> EventsNamed(const std::string& name) const;

    /// A skin pack of three square and two aircraft skins, skin 0 of each owned and chosen.
    static std::shared_ptr<SkinPack> TestSkinPack();
    /// The start-up object as the start-up scene authors it (Awake runs when this returns).
    LogoScript* CreateStartup();
    /// The settings a new installation starts with.
    static Settings StartSettings();
    /// Saves settings as the only record of a previous run.
    void SaveSettingsFile(const Settings& settings) const;

    std::string deviceLanguage = "en";
    std::vector<analytics::Event> events;
    Harness h;
    std::filesystem::path folder;
};

}  // namespace cadence::testing
