// A writer killed at any moment must leave the old or the new content, never a torn file.
#include "platform/io/file_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace cadence {
namespace {

// Content of generation `g`: a header naming it, then filler bytes only that generation has;
// sizes vary so that a torn write shows as a wrong length or wrong bytes.
std::string Generation(std::uint64_t g) {
    size_t length = 1000 + (g * 7919) % (256 * 1024);
    std::string text = "gen=" + std::to_string(g) + ";len=" + std::to_string(length) + ";";
    text.reserve(text.size() + length);
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + (i * 31 + g * 17) % 26));
    return text;
}

// The generation whose exact content `text` is, or none.
std::optional<std::uint64_t> WhichGeneration(const std::string& text) {
    if (text.rfind("gen=", 0) != 0) return std::nullopt;
    size_t end = text.find(';');
    if (end == std::string::npos) return std::nullopt;
    std::uint64_t g = std::stoull(text.substr(4, end - 4));
    if (text != Generation(g)) return std::nullopt;
    return g;
}

[[noreturn]] void RewriteForever(const std::filesystem::path& file, std::uint64_t from) {
    for (std::uint64_t g = from;; ++g) WriteFileAtomic(file, Generation(g));
}

TEST(CrashSafety, KilledWriterLeavesOldOrNewContent) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "save.json";
    WriteFileAtomic(file, Generation(0));

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    std::uint64_t current = 0;
    int roundsKeptOld = 0;
    int roundsGotNew = 0;
    const int rounds = 300;

    for (int round = 0; round < rounds; ++round) {
        // Every tenth round kills at once, so the child dies before or inside its first write.
        int delay = round % 10 == 0 ? 0 : delayMicros(random);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) RewriteForever(file, current + 1);

        if (delay > 0) std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own in round " << round;

        std::optional<std::uint64_t> seen = WhichGeneration(ReadFile(file));
        ASSERT_TRUE(seen.has_value()) << "torn file after round " << round;
        ASSERT_GE(*seen, current) << "content went back in round " << round;
        (*seen == current ? roundsKeptOld : roundsGotNew)++;
        current = *seen;
    }
    // Both outcomes must have happened, or the kills never landed around a write.
    EXPECT_GT(roundsKeptOld, 0);
    EXPECT_GT(roundsGotNew, 0);

    // Temporaries of killed writers do not disturb later writes.
    WriteFileAtomic(file, "final");
    EXPECT_EQ(ReadFile(file), "final");
}

}  // namespace
}  // namespace cadence
