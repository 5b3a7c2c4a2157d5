// Levels of the other modes, built by the level builder and played headless through the program
// with recorded scripts at several frame rates; their traces show the modes and the deaths.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/level/level_scene.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(CADENCE_SOURCE_DIR) / "tests" / "app" / "levels";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TraceRow {
    long step = 0;
    double time = 0;
    float x = 0, y = 0, rotation = 0;
    std::string mode;
    float vx = 0, vy = 0;
    bool dead = false;
};

struct GameRun {
    int exitCode = -1;
    std::string result;  // the "result: ..." line
    std::vector<TraceRow> trace;
};

class ModeLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("cadence-modes-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    /// Builds tests/app/levels/<name>.json with the shipped kit into a scene file of the temp folder.
    fs::path BuildLevel(const std::string& name) {
        const fs::path content = fs::path(CADENCE_SOURCE_DIR) / "content";
        level::LevelSource src = level::ParseLevelSource(ReadAll(kSources / (name + ".json")), name + ".json");
        level::LevelKit kit = level::ParseLevelKit(ReadAll(content / "levels" / "kit.json"), "kit.json");
        nlohmann::ordered_json scene = level::BuildLevelScene(src, kit);
        // Test levels have no catalogue record of their own: they book their attempts on the first
        // level's, in the temp data folder.
        for (auto& object : scene["objects"]) {
            if (!object.contains("overrides")) continue;
            for (auto& o : object["overrides"])
                if (o.value("component", "") == "UI_Controller_Game") o["fields"]["levelDataItem"] = "levels/Level1";
        }
        const fs::path file = folder_ / (name + ".json");
        std::ofstream(file) << scene.dump(1);
        return file;
    }

    GameRun Play(const fs::path& scene, const std::string& taps, int fps) {
        const fs::path trace = folder_ / "trace.csv";
        const fs::path data = folder_ / ("data-" + std::to_string(fps));
        fs::remove_all(data);
        fs::create_directories(data);
        std::string cmd = "SDL_AUDIODRIVER=dummy '" CADENCE_BIN "' --headless --play '" + scene.string() +
                          "' --data-dir '" + data.string() + "' --taps '" + (kSources / taps).string() +
                          "' --fps " + std::to_string(fps) + " --trace '" + trace.string() + "' 2>/dev/null";
        GameRun r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) {
            std::string line = buf.data();
            if (line.rfind("result:", 0) == 0) r.result = line.substr(0, line.find('\n'));
        }
        int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(trace);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "step,time,x,y,rotation,mode,vx,vy,dead");
        while (std::getline(in, line)) {
            TraceRow row;
            std::replace(line.begin(), line.end(), ',', ' ');
            std::istringstream s(line);
            int dead = 0;
            s >> row.step >> row.time >> row.x >> row.y >> row.rotation >> row.mode >> row.vx >> row.vy >> dead;
            row.dead = dead != 0;
            r.trace.push_back(row);
        }
        return r;
    }

    /// The modes in the order the trace shows them, each once per stretch.
    static std::vector<std::string> Modes(const GameRun& r) {
        std::vector<std::string> modes;
        for (const TraceRow& row : r.trace)
            if (modes.empty() || modes.back() != row.mode) modes.push_back(row.mode);
        return modes;
    }

    fs::path folder_;
};

TEST_F(ModeLevel, TheFlyCorridorIsPassedByItsScriptAtEveryFrameRate) {
    const fs::path scene = BuildLevel("FlyCorridor");
    std::string first;
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " frames per second");
        GameRun r = Play(scene, "FlyCorridor.taps", fps);
        EXPECT_EQ(r.exitCode, 0) << r.result;
        EXPECT_EQ(r.result.rfind("result: completed", 0), 0u) << r.result;
        EXPECT_EQ(Modes(r), (std::vector<std::string>{"Run", "Fly", "Run"}));
        ASSERT_FALSE(r.trace.empty());
        EXPECT_FALSE(r.trace.back().dead);
        // The aircraft rode the ceiling and the floor by turns: both heights show in the trace.
        bool ceiling = false, floor = false;
        for (const TraceRow& row : r.trace) {
            if (row.mode != "Fly") continue;
            ceiling |= std::abs(row.y - 8.8f) < 1e-3f;
            floor |= std::abs(row.y - 0.2f) < 1e-3f;
        }
        EXPECT_TRUE(ceiling && floor);
        // The same outcome at the same moment, give or take the frame the end is seen in.
        if (first.empty()) first = r.result;
        const double seconds = std::stod(r.result.substr(r.result.rfind("after ") + 6));
        EXPECT_NEAR(seconds, std::stod(first.substr(first.rfind("after ") + 6)), 1.0 / 30 + 1e-6);
    }
}

TEST_F(ModeLevel, AClimbIntoTheFlyCorridorsHighCeilingCrashesNoseUp) {
    const fs::path scene = BuildLevel("FlyCorridor");
    {
        GameRun r = Play(scene, "FlyCorridorCrash.taps", 60);
        EXPECT_EQ(r.exitCode, 3) << r.result;
        // The last step alive and the first step dead.
        size_t d = 0;
        while (d < r.trace.size() && !r.trace[d].dead) ++d;
        ASSERT_TRUE(d > 0 && d < r.trace.size()) << "the trace shows the death";
        const TraceRow& before = r.trace[d - 1];
        EXPECT_EQ(r.trace[d].mode, "Fly");
        // Killed at the hall's ceiling (underside at 21), nose beyond the crash angle (about 66.4°).
        EXPECT_GT(r.trace[d].y, 20.4f);
        EXPECT_LT(r.trace[d].y, 21.0f);
        EXPECT_GT(before.rotation, 66.4f);
        EXPECT_LT(before.rotation, 80.0f);
        EXPECT_GT(before.vy, 2 * before.vx) << "climbing steeply: " << before.vx << "," << before.vy;
    }
}

// Run, rotator, fly, spider and run again, through the portals of a builder-made level; at every
// hand-over the body leaves at the speed the next mode takes over.
TEST_F(ModeLevel, TheModeChainIsCompletedAndEveryHandOverKeepsItsSpeed) {
    const fs::path scene = BuildLevel("ModeChain");
    GameRun r = Play(scene, "ModeChain.taps", 60);
    EXPECT_EQ(r.exitCode, 0) << r.result;
    EXPECT_EQ(Modes(r), (std::vector<std::string>{"Run", "Rotator", "Fly", "Spider", "Run"}));
    int handOvers = 0;
    // A trace line tells the state after its step: the line where the mode changes is the step
    // that met the portal, still moved by the old mode; the next line is the new mode's first.
    for (size_t i = 1; i + 1 < r.trace.size(); ++i) {
        const TraceRow& before = r.trace[i - 1];
        const TraceRow& after = r.trace[i + 1];
        if (before.mode == r.trace[i].mode) continue;
        ASSERT_EQ(after.mode, r.trace[i].mode);
        ++handOvers;
        SCOPED_TRACE(before.mode + " -> " + after.mode + " at x=" + std::to_string(after.x));
        if (after.mode == "Rotator") {
            // Placed at the portal's centre (10, 1.7), gliding right at the rotator's 10 units/s.
            EXPECT_NEAR(before.vx, 10, 1e-3);
            EXPECT_NEAR(after.x, 10.2f, 1e-3);
            EXPECT_NEAR(after.y, 1.7f, 1e-3);
            EXPECT_NEAR(after.vx, 10, 1e-3);
            EXPECT_NEAR(after.vy, 0, 1e-3);
        } else if (after.mode == "Fly") {
            // Flight goes on the way the body went (level, here) at the aircraft's 18 units/s.
            EXPECT_NEAR(before.vx, 10, 1e-3);
            EXPECT_NEAR(before.vy, 0, 1e-3);
            EXPECT_NEAR(after.vx, 18, 1e-3);
            EXPECT_NEAR(after.vy, 0, 1e-3) << "level: no sinking rate yet in the first step";
        } else if (after.mode == "Spider") {
            // The spider starts forward at its own swing speed, whatever the aircraft was doing.
            EXPECT_NEAR(before.vx, 18, 1e-3);
            EXPECT_NEAR(after.vx, 10, 1e-3);
            EXPECT_NEAR(after.vy, -9.81f * 0.02f, 1e-3);
        } else if (after.mode == "Run") {
            // The run mode takes the body's velocity: its own forward speed, the fall going on
            // under its gravity (-50 units/s², one step of it).
            const TraceRow& portal = r.trace[i];  // the spider's last step
            EXPECT_LT(portal.vy, -2) << "the spider was falling into the portal";
            EXPECT_NEAR(after.vx, 10, 1e-3);
            EXPECT_NEAR(after.vy, portal.vy - 50 * 0.02f, 1e-3);
        }
    }
    EXPECT_EQ(handOvers, 4);
}

}  // namespace
}  // namespace cadence::app
