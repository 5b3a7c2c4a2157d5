// The shipped levels of the mode and bonus pages, played through the program with their recorded solutions:
// each completes, and its trace shows the modes it teaches in the order the level takes them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The name does four jobs: argument of --play, stem of the .taps file, part of the temp folder's
// name and suffix of the test's name. It goes into the shell command unquoted, and gtest takes
// only letters, digits and underscores in a suffix.
struct PageLevel {
    const char* name;
    std::vector<std::string> modes;  ///< the modes of the trace, each once per stretch
};

class PageLevels : public ::testing::TestWithParam<PageLevel> {
  protected:
    void SetUp() override {
        // Process id and level name together keep tests that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() / ("cadence-page-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Process ids come round again: a trace.csv left under the same name could otherwise be
        // read as this run's.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_P(PageLevels, TheRecordedSolutionCompletesTheLevelThroughItsModes) {
    const std::string name = GetParam().name;
    const fs::path taps = fs::path(CADENCE_SOURCE_DIR) / "content" / "levels" / (name + ".taps");
    const fs::path trace = folder_ / "trace.csv";
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" CADENCE_BIN "' --headless --play " + name + " --data-dir '" +
                            folder_.string() + "' --taps '" + taps.string() + "' --trace '" + trace.string() +
                            "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string result;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) {
        const std::string line = buf.data();
        // rfind from position 0 can only match at the start of the line, so this is a prefix test.
        // If several lines match, the last one stays.
        if (line.rfind("result:", 0) == 0) result = line.substr(0, line.find('\n'));
    }
    // pclose waits for the program to end, so the trace is read only after its writer has gone.
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << result;
    EXPECT_EQ(result.rfind("result: completed", 0), 0u) << result;

    std::ifstream in(trace);
    std::string line;
    std::getline(in, line);
    // A trace that was never written leaves the line empty and stops the test here.
    ASSERT_EQ(line, "step,time,x,y,rotation,mode,vx,vy,dead");
    std::vector<std::string> modes;
    bool died = false;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string field;
        std::vector<std::string> fields;
        while (std::getline(row, field, ',')) fields.push_back(field);
        // Guards the indexes 5 (mode) and 8 (dead) used below.
        ASSERT_EQ(fields.size(), 9u) << line;
        // Repeats collapse: rows Run, Run, Fly, Fly, Run give Run, Fly, Run.
        if (modes.empty() || modes.back() != fields[5]) modes.push_back(fields[5]);
        died |= fields[8] != "0";
    }
    EXPECT_FALSE(died);
    EXPECT_EQ(modes, GetParam().modes);
}

INSTANTIATE_TEST_SUITE_P(ModePage, PageLevels,
                         ::testing::Values(PageLevel{"Level4", {"Run", "Fly", "Run", "Fly", "Run"}},
                                           PageLevel{"Level5", {"Run", "Spider", "Run", "Spider", "Run"}},
                                           PageLevel{"Level6", {"Run", "Rotator", "Run", "Rotator", "Run", "Fly",
                                                                "Run", "Rotator", "Run"}}),
                         [](const ::testing::TestParamInfo<PageLevel>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(BonusPage, PageLevels, ::testing::Values(PageLevel{"Level7", {"Run", "Fly", "Run"}}),
                         [](const ::testing::TestParamInfo<PageLevel>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::app
