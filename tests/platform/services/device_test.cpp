/*
 * Checks which language the device service reads from the environment and which addresses it will
 * open. The language tests run in a fixture that clears the locale variables, so a case depends
 * only on what it sets; the address tests set no variables. The language override and the opener
 * are kept between calls, so the tests that set them call Reset() before they end.
 */
#include "platform/services/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace cadence::device {
namespace {

// Saves and restores the locale variables a test changes.
class LocaleEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive the unsetenv
            // below. nullopt keeps an unset variable apart from one set to an empty string.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        // Runs after a failed assertion as well, so an override does not reach the next test.
        Reset();
    }
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(LocaleEnvironment, LanguageComesFromTheLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"ru_RU.UTF-8", "ru"}, {"en_GB", "en"}, {"fr", "fr"},
        {"C", "en"},           {"POSIX", "en"},       {"", "en"},
    };
    for (const auto& [lang, expected] : cases) {
        ::setenv("LANG", lang, 1);
        EXPECT_EQ(Language(), expected) << lang;
    }
    ::unsetenv("LANG");
    ::setenv("LANGUAGE", "ru:en", 1);  // the preferred-language list, first entry
    EXPECT_EQ(Language(), "ru");
}

TEST_F(LocaleEnvironment, OverrideWinsUntilReset) {
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    SetLanguageOverride("DE");
    EXPECT_EQ(Language(), "de");
    Reset();
    EXPECT_EQ(Language(), "ru");
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    for (const char* good : {"https://example.org", "http://example.org/a?b=c#d",
                             "HTTPS://Example.org:8443/x", "https://[::1]:8080/"})
        EXPECT_TRUE(IsWebAddress(good)) << good;
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://", "https:///path",
          "ftp://example.org", "https://exa mple.org", "https://example.org\n", "https://user@evil.example",
          "--help", "", "https://:80/"})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

TEST(WebAddress, OpenUrlUsesTheOpenerAndRefusesOtherSchemes) {
    std::vector<std::string> opened;
    // The opener keeps a reference to the local `opened`, so it must not be called once this test
    // returns.
    SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    OpenUrl("https://example.org/game");
    EXPECT_THROW(OpenUrl("file:///etc/passwd"), std::invalid_argument);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/game"});
    Reset();
}

}  // namespace
}  // namespace cadence::device
