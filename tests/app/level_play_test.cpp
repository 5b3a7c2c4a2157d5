// The shipped first level played headless through the program, as a player's taps would:
// its recorded solution completes it, no taps die early, and a death leaves its record saved.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/level_run.h"
#include "app/tap_script.h"
#include "data/game_loader.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/io/data_folder.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

// The preset -1 stays in place when the pipe cannot be opened, so such a run cannot pass for a
// real exit code.
struct GameRun {
    int exitCode = -1;
    std::string out;
};

// Gives every test its own data folder, named by process id and test name so that parallel runs do
// not share saved records. Tests either start the binary on that folder through Play, or point
// this process at it to read the saved records or run the game directly.
class HeadlessLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("cadence-level-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an earlier run could carry old records into
        // this one.
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    // Runs after a failed assertion too, so a test that pointed this process at its folder or set
    // up the game needs no clean-up of its own.
    void TearDown() override {
        DataFolder::Reset();
        ResetProcess();
        fs::remove_all(data_);
    }
    // Plays Level1 in a child process with SDL's dummy audio driver, so no sound device is needed.
    // The extra text reaches the shell as it is, so callers put quotes around paths themselves.
    // Stderr is dropped, which leaves r.out with the program's regular output alone.
    GameRun Play(const std::string& extra) {
        std::string cmd = "SDL_AUDIODRIVER=dummy '" CADENCE_BIN "' --headless --play Level1 --data-dir '" +
                          data_.string() + "' " + extra + " 2>/dev/null";
        GameRun r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
        int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // Finds the result line, which the program prints last. Trailing newlines go first, otherwise
    // the last line would be empty: "a\nb\n" gives "b". Text without a newline comes back whole.
    static std::string LastLine(const std::string& s) {
        std::string t = s;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        auto nl = t.rfind('\n');
        return nl == std::string::npos ? t : t.substr(nl + 1);
    }
    fs::path data_;
};

const std::string kSolution = std::string(CADENCE_SOURCE_DIR) + "/content/levels/Level1.taps";

TEST_F(HeadlessLevel, RecordedSolutionCompletesTheLevel) {
    GameRun r = Play("--taps '" + kSolution + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(LastLine(r.out).rfind("result: completed after ", 0), 0u) << r.out;

    // The run happened in another process, so its outcome is read back from disk; this points the
    // loader at the folder the child wrote to.
    DataFolder::Set(data_);
    auto level = GameLoader::LoadLevel("Level1");
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->isComplete);
    EXPECT_FLOAT_EQ(level->progress, 1.0f);
    auto player = GameLoader::LoadPlayerData();
    ASSERT_TRUE(player);
    EXPECT_GT(player->moneyCount, 0) << "the first completion pays";
}

TEST_F(HeadlessLevel, NoTapsDieEarlyAndTheAttemptIsSaved) {
    GameRun r = Play("");
    // Death has its own exit code, 3, against 0 for a completed level.
    EXPECT_EQ(r.exitCode, 3) << r.out;
    const std::string line = LastLine(r.out);
    ASSERT_EQ(line.rfind("result: died at x=", 0), 0u) << r.out;
    float x = 0, s = 0;
    // sscanf returns the number of values it converted, so 2 means that both the position and the
    // time were read.
    ASSERT_EQ(std::sscanf(line.c_str(), "result: died at x=%f after %f s", &x, &s), 2) << line;
    EXPECT_LT(s, 10.0f) << "the first spike stands in the first seconds";
    EXPECT_GT(x, 5.0f);

    DataFolder::Set(data_);
    auto level = GameLoader::LoadLevel("Level1");
    ASSERT_TRUE(level) << "a death saves the level's record";
    // The folder started empty, so this single run must be counted as the first attempt.
    EXPECT_EQ(level->attempts, 1);
    EXPECT_GT(level->progress, 0.0f);
    EXPECT_FALSE(level->isComplete);
}

TEST_F(HeadlessLevel, RunsAreRepeatable) {
    // The same taps give the same path: the level is deterministic at a fixed frame time.
    const fs::path a = data_ / "a.csv", b = data_ / "b.csv";
    Play("--taps '" + kSolution + "' --trace '" + a.string() + "'");
    // Removed between the runs so that the second does not start from what the first left in this
    // file.
    fs::remove(data_ / "Level1.json");
    Play("--taps '" + kSolution + "' --trace '" + b.string() + "'");
    std::ifstream fa(a), fb(b);
    std::string ta((std::istreambuf_iterator<char>(fa)), {}), tb((std::istreambuf_iterator<char>(fb)), {});
    // Without a minimum size, two missing or empty traces would compare equal and the test would
    // pass.
    EXPECT_GT(ta.size(), 1000u);
    // 39 is the length of the header including its newline. Changing the trace columns means
    // changing this text, its length and the column numbers in the pause test below.
    EXPECT_EQ(ta.substr(0, 39), "step,time,x,y,rotation,mode,vx,vy,dead\n");
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of both
    // traces in full.
    EXPECT_TRUE(ta == tb) << "two runs of the same taps took different paths";
}

TEST_F(HeadlessLevel, APauseInMidJumpChangesNothingButTheClock) {
    // One jump, then nothing: the run dies at the first spike. A two-second pause 0.2 s into the
    // jump must give the same physics steps and the same death.
    auto run = [&](const std::string& name, const std::string& script) {
        const fs::path taps = data_ / (name + ".taps");
        const fs::path trace = data_ / (name + ".csv");
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before the program opens it.
        std::ofstream(taps) << script;
        GameRun r = Play("--taps '" + taps.string() + "' --trace '" + trace.string() + "'");
        std::ifstream in(trace);
        return std::make_pair(LastLine(r.out), std::string((std::istreambuf_iterator<char>(in)), {}));
    };
    auto plain = run("plain", "press 3.7\nrelease 3.8\n");
    // The press comes at 3.7 and the pause at 3.9, thus 0.2 s into the jump; resuming at 5.9 makes
    // the pause two seconds long.
    auto paused = run("paused", "press 3.7\nrelease 3.8\npause 3.9\nresume 5.9\n");
    EXPECT_EQ(plain.first.rfind("result: died at x=", 0), 0u) << plain.first;
    // The line holds the death's time as well as its position, so equality also shows that the two
    // paused seconds are not counted.
    EXPECT_EQ(paused.first, plain.first);
    // Every step alike (position and velocity), but the rotation, which a resume sets to zero.
    auto rows = [](const std::string& csv) {
        // Keeps five of the nine columns: time, x, y, vx and vy, at positions 1, 2, 3, 6 and 7.
        // The mode and dead columns are left out along with the rotation.
        std::vector<std::array<double, 5>> out;
        std::istringstream in(csv);
        std::string line;
        // Reads past the header, whose words std::stod could not convert and would throw on.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::array<double, 5> r{};
            std::istringstream cells(line);
            std::string cell;
            for (int i = 0; std::getline(cells, cell, ','); ++i) {
                if (i == 1) r[0] = std::stod(cell);
                if (i == 2) r[1] = std::stod(cell);
                if (i == 3) r[2] = std::stod(cell);
                if (i == 6) r[3] = std::stod(cell);
                if (i == 7) r[4] = std::stod(cell);
            }
            out.push_back(r);
        }
        return out;
    };
    const auto a = rows(plain.second), b = rows(paused.second);
    ASSERT_GT(a.size(), 100u);
    // Must hold before the loop, which indexes both traces by the length of the first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 5; ++c) ASSERT_NEAR(a[i][c], b[i][c], 1e-3) << "step " << i << " column " << c;
}

// Runs in this process instead of through Play, because it has to look at the time scale and both
// clocks after every frame.
TEST_F(HeadlessLevel, AScriptsPauseHoldsTheGameForItsLengthOfRealTime) {
    ResetProcess();
    // Set before SetUpGame so that the game starts on this test's folder.
    DataFolder::Set(data_);
    Screen::SetSize(1280, 720);
    std::string error;
    ASSERT_TRUE(SetUpGame(AppOptions{}, error)) << error;
    std::vector<TapEvent> taps;
    ASSERT_TRUE(ParseTapScript("press 3.7\nrelease 3.8\npause 3.9\nresume 5.9\n", "t.taps", taps, error)) << error;
    LevelRun run;
    run.SetTaps(taps);
    ASSERT_TRUE(run.Start("Level1", error)) << error;
    int pausedFrames = 0;
    double pausedAt = -1;
    // The limit of 60 script seconds ends the loop should the run never reach an outcome. It uses
    // the script's clock because the level's clock stands still during a pause.
    while (run.result().outcome == RunOutcome::Running && run.scriptTime() < 60) {
        run.Frame();
        if (Time::timeScale() == 0) {
            ++pausedFrames;
            // Remembers the level time of the first paused frame; the negative start value marks
            // that none has been seen yet.
            if (pausedAt < 0) pausedAt = run.levelTime();
            EXPECT_NEAR(run.levelTime(), pausedAt, 1e-9);  // the game's clock stands still
        }
    }
    // Script events take effect on frame boundaries, so the pause may begin up to one frame of
    // 1/60 s away from 3.9.
    EXPECT_NEAR(pausedAt, 3.9, 1.0 / 60 + 1e-6);
    // From 3.9 to 5.9 is 2 s, or 120 frames; the margin of 2 allows for rounding to a frame at
    // either end.
    EXPECT_NEAR(pausedFrames, 120, 2);  // two seconds at 60 frames a second
    EXPECT_EQ(run.result().outcome, RunOutcome::Died);
}

// Each path exists but is no regular file: /dev/zero never ends, a pipe without a writer blocks
// whoever opens it for reading, and a folder has no text. The program must refuse them with code 2
// and one line of output.
TEST_F(HeadlessLevel, CommandLineFilesThatAreNoFilesAreRefused) {
    const fs::path fifo = data_ / "pipe.taps";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(data_ / "folder.taps");
    for (const std::string& args : {std::string("--taps /dev/zero"), "--taps '" + fifo.string() + "'",
                                    "--taps '" + (data_ / "folder.taps").string() + "'"}) {
        // Should the program hang on one of these paths, timeout stops it after 20 seconds and the
        // exit code check fails, instead of the test run standing still. Stderr is kept here
        // because the message is checked.
        const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 20 '" CADENCE_BIN "' --headless --play Level1 --data-dir '" +
                                data_.string() + "' " + args + " 2>&1";
        GameRun r;
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
        int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.out.find("not a file"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// The event count matters for accepted scripts and the error fragment for refused ones; the other
// field is a filler.
struct TapCase {
    const char* name;
    const char* text;
    bool ok;
    const char* errorPart;
    size_t events;
};

class TapScripts : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapScripts, ParseOrSayWhere) {
    std::vector<TapEvent> events;
    std::string error;
    EXPECT_EQ(ParseTapScript(GetParam().text, "t.taps", events, error), GetParam().ok) << error;
    if (GetParam().ok) {
        EXPECT_EQ(events.size(), GetParam().events);
        // Events must come out in time order whatever the order of the lines: presses at 3 and 1
        // with their releases become 1, 1.1, 3, 3.1. Equal times are allowed.
        for (size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].seconds, events[i].seconds);
    } else {
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    }
}

// Fragments such as "t.taps:2:" pin down that an error names the script and the line at fault,
// counted from 1. The last two cases show that pause and resume must alternate, starting with a
// pause.
INSTANTIATE_TEST_SUITE_P(
    App, TapScripts,
    ::testing::Values(TapCase{"PressRelease", "press 1.5\nrelease 1.6\n", true, "", 2},
                      TapCase{"CommentsAndBlanks", "# solution\n\npress 2 # jump\n  release 2.1\n", true, "", 2},
                      TapCase{"SortedByTime", "press 3\nrelease 3.1\npress 1\nrelease 1.1\n", true, "", 4},
                      TapCase{"UnknownVerb", "press 1\nhold 2\n", false, "t.taps:2:", 0},
                      TapCase{"MissingTime", "release\n", false, "needs a time", 0},
                      TapCase{"NegativeTime", "press -1\n", false, "t.taps:1:", 0},
                      TapCase{"TrailingWord", "press 1 now\n", false, "unexpected 'now'", 0},
                      TapCase{"NotANumber", "press soon\n", false, "'soon' is not a time", 0},
                      TapCase{"PauseAndResume", "press 1\nrelease 1.1\npause 1.2\nresume 3\n", true, "", 4},
                      TapCase{"ResumeWithoutPause", "press 1\nresume 2\n", false, "t.taps:2: 'resume' without", 0},
                      TapCase{"PauseWhilePaused", "pause 1\npause 2\n", false, "t.taps:2: 'pause' while", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::app
