// Every shipped level with a recorded solution, played through the program as CI's player: the
// solution completes the level at 60 frames per second, and the first page's also at 30 and 144.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(CADENCE_SOURCE_DIR) / "content";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Levels with a solution; a level source without one is a level nobody has finished.
std::vector<std::string> SolvedLevels() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(kContent / "levels")) {
        if (e.path().extension() == ".taps") out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool OnPage(const char* page, const std::string& level) {
    const fs::path file = kContent / "assets" / "pages" / (std::string(page) + ".json");
    return ReadAll(file).find("\"levels/" + level + "\"") != std::string::npos;
}

std::string Play(const std::string& level, int fps, const fs::path& data) {
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" CADENCE_BIN "' --headless --play " + level + " --taps '" +
                            (kContent / "levels" / (level + ".taps")).string() + "' --fps " + std::to_string(fps) +
                            " --data-dir '" + data.string() + "' 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return "(could not start the game)";
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    ::pclose(p);
    return out;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, ItsSolutionCompletesItAtEveryFrameRateAPlayerMightHave) {
    const std::string level = GetParam();
    const fs::path data = fs::temp_directory_path() / ("cadence-shipped-" + std::to_string(::getpid()) + "-" + level);
    // The mode page's levels have a test of their own that also reads their traces.
    if (OnPage("page-2", level)) GTEST_SKIP() << level << " is played by the mode page's test";
    std::vector<int> rates{60};
    if (OnPage("page-1", level)) rates = {30, 60, 144};
    for (int fps : rates) {
        fs::remove_all(data);
        fs::create_directories(data);
        const std::string out = Play(level, fps, data);
        EXPECT_NE(out.find("result: completed"), std::string::npos) << level << " at " << fps << " fps: " << out;
    }
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(SolvedLevels()),
                         [](const auto& info) { return info.param; });

TEST(ShippedLevels, EveryLevelInTheBuildHasASolution) {
    const std::string list = ReadAll(kContent / "build-list.json");
    for (const auto& e : fs::directory_iterator(kContent / "levels")) {
        if (e.path().extension() != ".json" || e.path().filename() == "kit.json") continue;
        const std::string name = e.path().stem().string();
        if (list.find("\"" + name + "\"") == std::string::npos) continue;
        EXPECT_TRUE(fs::exists(kContent / "levels" / (name + ".taps"))) << name << " is playable but unsolved";
    }
}

}  // namespace
}  // namespace cadence::app
