// The program's log on stderr: warnings and errors by default, the debug lines with --verbose.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

std::string StderrOf(const std::string& extra, const fs::path& data) {
    // stdout (the result line) is dropped, stderr is read.
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" CADENCE_BIN "' --headless --play Level1 --data-dir '" +
                            data.string() + "' " + extra + " 2>&1 >/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    ::pclose(p);
    return out;
}

TEST(LogLevels, DebugLinesOnlyWithVerbose) {
    const fs::path data = fs::temp_directory_path() / ("cadence-log-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    // Tapping through the first jump pad: the run mode logs its zone entries at debug level.
    const std::string taps = "--taps '" + std::string(CADENCE_SOURCE_DIR) + "/content/levels/Level1.taps'";
    const std::string quiet = StderrOf(taps, data);
    const std::string verbose = StderrOf(taps + " --verbose", data);
    fs::remove_all(data);
    EXPECT_EQ(quiet.find("Enter "), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("RESET"), std::string::npos) << quiet;
    EXPECT_NE(verbose.find("Enter "), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("RESET"), std::string::npos) << verbose;
}

}  // namespace
}  // namespace cadence::app
