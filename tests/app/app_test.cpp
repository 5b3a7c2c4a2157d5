/*
 * Exercises the command line, frame pacing, screenshot naming and the built program itself. Option
 * cases go through ParseOptions, which turns words into an AppOptions, and then for some of them
 * through CheckOptions, which judges whether the parsed options make sense together. Pacing is
 * tested with made-up clock values, so no test here waits for real time. The last group starts the
 * real binary through a shell and judges it by its exit code and printed text, which shows that
 * the errors tested in-process also reach the user.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/frame_pacer.h"
#include "app/game_loop.h"
#include "app/options.h"

namespace cadence::app {
namespace {

// ---- options ------------------------------------------------------------------------------

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    const char* errorPart;  // for failures
    // May be null: the failing cases pass nullptr, and Parse tests it before calling.
    std::function<void(const AppOptions&)> check;
};

// The fixture carries no state; it exists to tie the ParseCase table below to the TEST_P body
// under one suite name.
class Options : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Options, Parse) {
    const ParseCase& c = GetParam();
    AppOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, o, error), c.ok) << error;
    // The error text is matched by a fragment, so a message may be reworded around it as long as
    // the fragment stays.
    if (!c.ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    if (c.ok && c.check) c.check(o);
}

// The closing lambda makes each case's name part of the test name. GoogleTest accepts just
// letters, digits and underscores there and wants no duplicates, so a new case needs a unique name
// such as "badSize".
INSTANTIATE_TEST_SUITE_P(
    App, Options,
    ::testing::Values(
        ParseCase{"none",
                  {},
                  true,
                  "",
                  [](const AppOptions& o) {
                      EXPECT_FALSE(o.help);
                      // An absent --data-dir has to stay distinguishable from a given one, so the
                      // field is empty by default instead of holding some default path.
                      EXPECT_FALSE(o.dataDir);
                      EXPECT_TRUE(o.vsync);
                      EXPECT_EQ(o.windowWidth, 1280);
                  }},
        ParseCase{"help", {"--help"}, true, "", [](const AppOptions& o) { EXPECT_TRUE(o.help); }},
        ParseCase{"dataDirSeparate",
                  {"--data-dir", "/tmp/x y"},
                  true,
                  "",
                  [](const AppOptions& o) { EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/x y")); }},
        ParseCase{"dataDirInline",
                  {"--data-dir=/tmp/z"},
                  true,
                  "",
                  [](const AppOptions& o) { EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/z")); }},
        ParseCase{"windowAndSwitches",
                  {"--window", "1920x1080", "--no-vsync", "--software"},
                  true,
                  "",
                  [](const AppOptions& o) {
                      EXPECT_EQ(o.windowWidth, 1920);
                      EXPECT_EQ(o.windowHeight, 1080);
                      EXPECT_FALSE(o.vsync);
                      EXPECT_TRUE(o.software);
                  }},
        ParseCase{"headlessScreenshot",
                  {"--headless", "--screenshot", "Menu", "--out", "m.png"},
                  true,
                  "",
                  [](const AppOptions& o) {
                      EXPECT_TRUE(o.headless);
                      EXPECT_EQ(o.screenshotScene, std::string("Menu"));
                      EXPECT_EQ(o.outFile, std::filesystem::path("m.png"));
                  }},
        ParseCase{"keys",
                  {"--keys", "Down@0.5,Return@1.25,pad-B@2"},
                  true,
                  "",
                  [](const AppOptions& o) {
                      using K = std::pair<double, std::string>;
                      EXPECT_EQ(o.keys, (std::vector<K>{{0.5, "Down"}, {1.25, "Return"}, {2, "pad-B"}}));
                  }},
        ParseCase{"keysWithoutTime", {"--keys", "Down"}, false, "NAME@SECONDS", nullptr},
        ParseCase{"keysEmptyItem", {"--keys", "Down@1,,Up@2"}, false, "NAME@SECONDS", nullptr},
        ParseCase{"keysBadTime", {"--keys", "Down@soon"}, false, "NAME@SECONDS", nullptr},
        ParseCase{"unknown", {"--fly"}, false, "unknown option '--fly'", nullptr},
        ParseCase{"stray", {"level1"}, false, "unexpected argument 'level1'", nullptr},
        ParseCase{"missingValue", {"--data-dir"}, false, "--data-dir needs DIR", nullptr},
        ParseCase{"emptyValue", {"--data-dir="}, false, "non-empty", nullptr},
        ParseCase{"switchWithValue", {"--help=yes"}, false, "takes no value", nullptr},
        ParseCase{"badSize", {"--window", "big"}, false, "WIDTHxHEIGHT", nullptr},
        ParseCase{"tinySize", {"--window", "100x100"}, false, "320x180", nullptr},
        ParseCase{"sizeTrailingJunk", {"--window", "800x600px"}, false, "WIDTHxHEIGHT", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these lists is well formed word by word; what differs is whether the options fit
// together. That is why parsing must succeed for all of them and the refusal must come from
// CheckOptions.
TEST(OptionsCheck, HeadlessCombinations) {
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;  // nullptr: accepted
    } cases[] = {
        {{}, nullptr},
        {{"--headless", "--play", "L1", "--taps", "t.txt"}, nullptr},
        {{"--headless", "--screenshot", "Menu", "--out", "a.png"}, nullptr},
        {{"--play", "L1"}, "need --headless"},
        {{"--headless"}, "needs --play LEVEL or --screenshot SCENE"},
        {{"--headless", "--play", "L1", "--screenshot", "Menu", "--out", "a.png"}, "cannot be combined"},
        {{"--headless", "--screenshot", "Menu"}, "needs --out"}};
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        // Stops here if parsing fails, since a CheckOptions result on partly filled options would
        // say nothing about the combination.
        ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
        EXPECT_EQ(CheckOptions(o, error), c.errorPart == nullptr) << error;
        if (c.errorPart) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

// Guards against an option being added to the table but not to the help. Both strings are searched
// for verbatim, so HelpText must not wrap or reword a table entry's description.
TEST(OptionsHelp, ListsEveryOptionOfTheTable) {
    const std::string help = HelpText();
    for (const OptionSpec& o : OptionTable()) {
        EXPECT_NE(help.find(o.name), std::string::npos) << o.name;
        EXPECT_NE(help.find(o.help), std::string::npos) << o.name;
    }
    // The message must stay on one line and still name the ways to run without a display.
    const std::string line = NoDisplayText("no X");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("--headless"), std::string::npos);
    EXPECT_NE(line.find("--play"), std::string::npos);
    EXPECT_NE(line.find("--screenshot"), std::string::npos);
}

// ---- pacing -------------------------------------------------------------------------------

TEST(FramePacer, IntervalFollowsTheTargetFrameRate) {
    // A positive target gives its reciprocal whether vsync is on or off.
    EXPECT_DOUBLE_EQ(FramePacer::Interval(60, true), 1.0 / 60);
    EXPECT_DOUBLE_EQ(FramePacer::Interval(30, false), 1.0 / 30);
    EXPECT_DOUBLE_EQ(FramePacer::Interval(-1, true), 0.0);  // the display's refresh paces
    // With no target and no vsync nothing else would hold the loop back, so the interval falls
    // back to 60 frames a second.
    EXPECT_DOUBLE_EQ(FramePacer::Interval(-1, false), 1.0 / 60);
}

TEST(FramePacer, SlotsStayOnTheGridAndRecoverAfterAStall) {
    // One pacer runs through the whole test, so each expectation depends on the calls before it;
    // reordering them changes the slots.
    FramePacer p;
    const double i = 0.1;
    // The first frame has no predecessor to measure from, so its elapsed time is zero.
    EXPECT_DOUBLE_EQ(p.BeginFrame(10.0), 0.0);
    EXPECT_DOUBLE_EQ(p.NextFrameTime(10.02, i), 10.1);  // a short frame waits for its slot
    EXPECT_NEAR(p.BeginFrame(10.1), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(p.NextFrameTime(10.15, i), 10.2);
    // A frame a little late keeps the grid: the next one comes sooner.
    EXPECT_NEAR(p.BeginFrame(10.23), 0.13, 1e-12);
    // The slot follows from 10.2 plus 0.1, not from the late start at 10.23, which would give
    // 10.33.
    EXPECT_DOUBLE_EQ(p.NextFrameTime(10.25, i), 10.3);
    // A long stall starts over from now instead of racing through missed slots.
    EXPECT_NEAR(p.BeginFrame(11.0), 0.77, 1e-12);
    EXPECT_DOUBLE_EQ(p.NextFrameTime(11.05, i), 11.05);
    // The restart at 11.05 becomes the new grid origin, so the following slot is 11.05 plus 0.1.
    EXPECT_DOUBLE_EQ(p.NextFrameTime(11.06, i), 11.15);
}

TEST(Screenshots, NamesDoNotOverwrite) {
    const auto dir = std::filesystem::temp_directory_path() / ("cadence-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto first = ScreenshotPath(dir, "20260101-120000");
    EXPECT_EQ(first.filename(), "cadence-20260101-120000.png");
    // The file has to exist before the second call, because a name counts as taken through the
    // file on disk. The same stamp then yields the "-2" suffix.
    std::ofstream(first) << "x";
    const auto second = ScreenshotPath(dir, "20260101-120000");
    EXPECT_EQ(second.filename(), "cadence-20260101-120000-2.png");
    std::filesystem::remove_all(dir);
}

// ---- the program --------------------------------------------------------------------------

struct RunResult {
    int code;
    std::string out;
};

// Runs the binary through the shell and collects stdout and stderr together. The env text goes in
// front of the command, so it can be a plain assignment or a call of the env utility. Arguments
// are not quoted here: the shell splits "--screenshot Menu" into two words. A code of -1 means
// that the pipe could not be opened or the command did not exit normally.
RunResult Cadence(const std::string& args, const std::string& env = "") {
    const std::string cmd = env + " " + CADENCE_BIN + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    // Waits for the child to end and yields its wait status, which must be unpacked before it can
    // be compared with an exit code.
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Program, HelpAndVersion) {
    RunResult help = Cadence("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);
    RunResult version = Cadence("--version");
    EXPECT_EQ(version.code, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(version.out.rfind("cadence ", 0), 0u) << version.out;
}

TEST(Program, ErrorsNameWhatFailedAndExitNonZero) {
    RunResult bad = Cadence("--nope");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("unknown option '--nope'"), std::string::npos) << bad.out;
    // Parses without error but is refused as a combination, and still ends with the same code 2 as
    // an unknown option.
    RunResult lonely = Cadence("--screenshot Menu");
    EXPECT_EQ(lonely.code, 2);
    EXPECT_NE(lonely.out.find("--headless"), std::string::npos) << lonely.out;
}

// Covers two ways to lack a display: SDL's offscreen driver chosen explicitly, and no driver
// chosen with both display variables empty. The exit code is 1 here, apart from the 2 used for
// command line errors.
TEST(Program, WithoutADisplayItSaysSoInOneLine) {
    for (const char* env :
         {"SDL_VIDEODRIVER=offscreen", "env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY="}) {
        RunResult r = Cadence("", env);
        EXPECT_EQ(r.code, 1) << env;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--headless --play"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--headless --screenshot"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace cadence::app
