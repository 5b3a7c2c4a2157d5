// The rating prompt (when it shows, what its answers keep and open) and the more-games screen's
// links and reports; the web-links settings that feed both.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/key_value_store.h"
#include "platform/services/culture.h"
#include "platform/services/device.h"
#include "shell/more_games_ui_controller.h"
#include "shell/rate_this_game.h"
#include "shell/register.h"
#include "tests/support/shell_fixture.h"

namespace cadence {
namespace {

using testing::ShellTest;

// Simulated time per frame, so 3.8 seconds of waiting is about 114 frames and no test waits on the
// real clock.
constexpr float kFrame = 1.0f / 30;

class LinkTest : public ShellTest {
  protected:
    // The opener only records each address, so no browser starts and a test can compare the whole
    // list. It captures this fixture, whose members are already built when the constructor body
    // runs.
    LinkTest() {
        device::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        links->storePage = "https://store.test/cadence";
        links->games = {{"Cubes", "https://games.test/cubes"}, {"Neon Orbit", "https://games.test/orbit"}};
    }
    std::shared_ptr<WebLinks> links = std::make_shared<WebLinks>();
    std::vector<std::string> opened;
};

class RatePrompt : public LinkTest {
  protected:
    // The prompt as the menu scene authors it: the component's object, its hidden window below.
    RateThisGame* Create() {
        Engine& engine = Engine::Current();
        // The batch lives until Create returns, so the object, its child window and the
        // component's two fields are all set up within it.
        Engine::CreationBatch batch(engine);
        SceneObject* object = engine.CreateObject("Rate prompt");
        window = engine.CreateObject("Window", &object->transform());
        // The window starts inactive, so a test that later finds it active knows the prompt itself
        // opened it.
        window->SetActive(false);
        auto* prompt = object->AddComponent<RateThisGame>();
        prompt->rateThisGameWin = window;
        prompt->links = links;
        return prompt;
    }
    // Each Create overwrites this, so it refers to the window of the latest prompt only.
    SceneObject* window = nullptr;
};

// Each case sets up the store as one launch would find it, then samples the window on both sides
// of the delay: after one frame plus 3.8 seconds (about 3.83) and again 0.4 seconds later (about
// 4.23). A prompt that must stay away is already recognisable after the first frame, because its
// own object has gone inactive.
TEST_F(RatePrompt, ShowsFromTheSecondLaunchUntilAnswered) {
    struct Case {
        const char* name;
        int openCount;          // 0: the key is missing
        const char* answer;     // nullptr: no answer stored
        bool shown;             // the window after the delay
    } cases[] = {
        {"first launch", 1, nullptr, false},
        {"no launch counted", 0, nullptr, false},
        {"second launch, no answer yet", 2, nullptr, true},
        {"a later launch, no answer yet", 7, nullptr, true},
        {"closed once", 3, "false", false},
        {"rated", 3, "true", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives an iteration, so without this the answer of one case would decide the
        // next.
        KeyValueStore::DeleteAll();
        // A count of 0 leaves the key out instead of storing a zero, which makes the second case a
        // test of the missing key.
        if (c.openCount > 0) KeyValueStore::SetInt("OpenCount", c.openCount);
        if (c.answer) KeyValueStore::SetString(RateThisGame::kShowKey, c.answer);
        RateThisGame* prompt = Create();
        h.Frame(kFrame);  // Start
        EXPECT_EQ(prompt->gameObject().activeSelf(), c.shown) << "the prompt's object";
        h.RunSeconds(3.8f, kFrame);
        EXPECT_FALSE(window->activeSelf()) << "not before its delay";
        h.RunSeconds(0.4f, kFrame);
        // activeInHierarchy also needs the parent to be active, so a window under a prompt that
        // switched itself off counts as hidden whatever its own flag says.
        EXPECT_EQ(window->activeInHierarchy(), c.shown);
        // Removed at once, so that the next case does not run with two prompts alive.
        Engine::Current().DestroyImmediate(&prompt->gameObject());
    }
}

TEST_F(RatePrompt, EachAnswerIsKeptAndOnlyRatingOpensTheStorePage) {
    struct Case {
        const char* name;
        // A pointer to the handler lets one loop drive both answers directly, without any buttons
        // in the scene.
        void (RateThisGame::*press)();
        const char* kept;
        std::vector<std::string> opened;
    } cases[] = {
        {"rate", &RateThisGame::RateGame, "true", {"https://store.test/cadence"}},
        {"close", &RateThisGame::CloseLabel, "false", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::DeleteAll();
        KeyValueStore::SetInt("OpenCount", 2);
        // The fixture is shared by both cases and the whole list is compared below, so the address
        // opened by the first must not remain for the second.
        opened.clear();
        RateThisGame* prompt = Create();
        h.RunSeconds(4.2f, kFrame);
        // The wait of 4.2 seconds passes the delay. An answer only makes sense on a window that is
        // showing, hence the assertion that ends the test.
        ASSERT_TRUE(window->activeInHierarchy());
        (prompt->*c.press)();
        EXPECT_FALSE(prompt->gameObject().activeSelf());
        EXPECT_FALSE(window->activeInHierarchy()) << "hidden with its object";
        EXPECT_EQ(KeyValueStore::GetString(RateThisGame::kShowKey), c.kept);
        EXPECT_EQ(opened, c.opened);
        Engine::Current().DestroyImmediate(&prompt->gameObject());

        // The next launch: the answer is read back from the file, and the prompt stays away.
        KeyValueStore::Reset();
        // Three launches would be enough to show the prompt, so only the stored answer can keep
        // the window hidden in the run that follows.
        KeyValueStore::SetInt("OpenCount", 3);
        prompt = Create();
        h.RunSeconds(4.5f, kFrame);
        EXPECT_FALSE(window->activeInHierarchy());
        Engine::Current().DestroyImmediate(&prompt->gameObject());
    }
}

// The scenes are built in code: the menu holds just the prompt, the level a single plain object.
// The level is requested after 2 seconds and 6 more are run, so the delay would have ended well
// inside the level if anything of the prompt had survived the change.
TEST_F(RatePrompt, LeavingTheMenuBeforeTheDelayStopsIt) {
    KeyValueStore::SetInt("OpenCount", 2);
    Engine& engine = Engine::Current();
    engine.RegisterSceneBuilder("Menu", [this](const std::string&, std::string&) {
        Create();
        return true;
    });
    engine.RegisterSceneBuilder("Level", [](const std::string&, std::string&) {
        Engine::Current().CreateObject("Running level");
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Menu", error)) << error;
    h.RunSeconds(2, kFrame);
    engine.LoadScene("Level");  // the player starts a level two seconds into the menu
    h.RunSeconds(6, kFrame);
    EXPECT_EQ(engine.activeScene().name, "Level");
    EXPECT_EQ(engine.FindObjectOfType<RateThisGame>(true), nullptr) << "gone with the menu";
    // Leaving is not an answer, so nothing may be stored; a stored value of either kind would
    // silence later prompts.
    EXPECT_FALSE(KeyValueStore::HasKey(RateThisGame::kShowKey)) << "it asks again at the next menu";
}

class MoreGames : public LinkTest {
  protected:
    MoreGames_UI_Controller* Create() {
        auto* screen = Engine::Current().CreateObject("MoreGames")->AddComponent<MoreGames_UI_Controller>();
        screen->links = links;
        return screen;
    }
};

// OpenGame looks the name up in the links given to the screen, then both reports the game and
// opens its address. The test checks that one call causes exactly one of each.
TEST_F(MoreGames, ALinkReportsTheGameAndOpensItsPage) {
    MoreGames_UI_Controller* screen = Create();
    screen->OpenGame("Cubes");
    EXPECT_EQ(opened, std::vector<std::string>{"https://games.test/cubes"});
    const auto reports = EventsNamed("Open Game URL");
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].parameters.size(), 1u);
    // rfind with position 0 finds the text only at the very start, so this is a prefix test. What
    // follows the prefix depends on the current date and time and is left to the next test.
    EXPECT_EQ(reports[0].parameters[0].first.rfind("Game Name ", 0), 0u);
    EXPECT_EQ(std::get<std::string>(reports[0].parameters[0].second).rfind("Name: Cubes TIME: ", 0), 0u);
    EXPECT_EQ(culture::CurrentCulture(), culture::Culture::Russian);
}

// The function takes the moment as an argument, so a fixed one gives an exact text: minute 5 and
// second 9 must come out as 05 and 09. The parameter's name carries the date alone, its value the
// date and the time.
TEST_F(MoreGames, TheReportCarriesTheDateInTheRussianForms) {
    const auto report = MoreGames_UI_Controller::OpenUrlReport("Cubes", {2025, 3, 3, 14, 5, 9});
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].first, "Game Name 03.03.2025");
    EXPECT_EQ(std::get<std::string>(report[0].second), "Name: Cubes TIME: 03.03.2025 14:05:09");
}

// Two refusals are covered. A name that is not in the links is logged and causes neither a report
// nor an opened page; an address given directly to OpenURL is judged by its scheme.
TEST_F(MoreGames, OnlyWebAddressesOpenAndAnUnknownGameOpensNothing) {
    MoreGames_UI_Controller* screen = Create();
    Log::Clear();
    screen->OpenGame("Tetrominoes");
    EXPECT_TRUE(Log::Contains("more games: no page is set for 'Tetrominoes'"));
    EXPECT_TRUE(EventsNamed("Open Game URL").empty());
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", ""}) {
        screen->OpenURL(url);
    }
    // Checked once after the loop, so a single address that got through would fail here.
    EXPECT_TRUE(opened.empty());
    // Plain http passes as well as https, and the address need not belong to a listed game, since
    // OpenURL does no lookup.
    screen->OpenURL("http://games.test/plain");
    EXPECT_EQ(opened, std::vector<std::string>{"http://games.test/plain"});
}

TEST_F(MoreGames, BackLeavesForTheMenu) {
    bool menu = false;
    Engine::Current().RegisterSceneBuilder("Menu", [&](const std::string&, std::string&) {
        menu = true;
        return true;
    });
    Create()->Menu();
    // Menu only requests the change of scene; the builder runs during this frame, so the flag is
    // read after it.
    h.Frame(kFrame);
    EXPECT_TRUE(menu);
}

// ---- the settings file ----------------------------------------------------------------------

class WebLinkRecords : public ::testing::Test {
  protected:
    // The process id in the folder name keeps test processes that run side by side out of each
    // other's files. The assets folder has to exist before Write, because an ofstream creates
    // files but not folders.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("cadence-web-links-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "assets");
        Content::SetRoot(root_);
        RegisterShellAssets();
    }
    void TearDown() override {
        // The root goes back to its default before the folder is deleted, so the content code is
        // not left pointing at a removed path.
        Content::SetRoot({});
        std::filesystem::remove_all(root_);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next load. Opening it also discards the previous case's text.
    void Write(const std::string& text) { std::ofstream(root_ / "assets" / "links.json") << text; }
    Harness h;
    std::filesystem::path root_;
};

TEST_F(WebLinkRecords, TheShippedLinksLoadAndCoverEveryCardOfTheScreen) {
    // Leaves the temporary folder set by SetUp for the default root, where the shipped content is.
    Content::SetRoot({});
    auto links = Assets::Load<WebLinks>("shell/web-links");
    EXPECT_TRUE(device::IsWebAddress(links->storePage));
    ASSERT_EQ(links->games.size(), 3u);
    // Each card's button of the shipped screen names a game the settings list, and back.
    std::ifstream in(Content::Root() / "scenes" / "MoreGames.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<std::string> named;
    // A std::function, since the lambda has to call itself by name. It visits nested objects and
    // arrays depth first and collects the argument of each OpenGame binding.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("operation", "") == "OpenGame") named.push_back(j.at("argument").get<std::string>());
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    walk(scene);
    std::vector<std::string> listed;
    for (const auto& game : links->games) {
        EXPECT_TRUE(device::IsWebAddress(game.url)) << game.name;
        listed.push_back(game.name);
    }
    // Comparing the lists whole checks both directions as well as order and repeats: a card
    // without a link, a link without a card or two swapped cards would all fail.
    EXPECT_EQ(named, listed);
}

// Each text is refused for the reason its case names, and the loader must say so in its message.
// Only part of the message is compared, so details around it may change.
TEST_F(WebLinkRecords, OnlyWebAddressesAndUniqueNamesLoad) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // part of it
    } cases[] = {
        {"file address", R"({"format": 1, "type": "web-links", "storePage": "file:///etc/passwd"})",
         "storePage 'file:///etc/passwd' is not an http or https address"},
        {"app scheme", R"({"format": 1, "type": "web-links", "storePage": "https://s.test",
                           "games": [{"name": "A", "url": "market://details?id=a"}]})",
         "a game's url 'market://details?id=a' is not an http or https address"},
        {"no store page", R"({"format": 1, "type": "web-links", "games": []})", "web-links needs its storePage"},
        {"twice", R"({"format": 1, "type": "web-links", "storePage": "https://s.test",
                      "games": [{"name": "A", "url": "https://a.test"}, {"name": "A", "url": "https://b.test"}]})",
         "the game 'A' is listed twice"},
        {"nameless", R"({"format": 1, "type": "web-links", "storePage": "https://s.test",
                         "games": [{"url": "https://a.test"}]})",
         "a game needs its name and url"},
        {"unknown member", R"({"format": 1, "type": "web-links", "storePage": "https://s.test", "store": 1})",
         "unknown member 'store' of web-links"},
    };
    for (const Case& c : cases) {
        // The cases share the asset name "links", so a result kept from an earlier load must not
        // stand in for the new text.
        Assets::Clear();
        Write(c.text);
        try {
            Assets::Load<WebLinks>("links");
            // Reached only if the load did not throw. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace cadence
