// The level verifier on small built levels: it finds a solution that the program itself
// completes, names the piece that kills on an impossible level, and its windows are real.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/level_verify.h"
#include "platform/core/engine.h"
#include "platform/io/data_folder.h"
#include "tools/level/level_scene.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, and it is then the parser that meets the problem.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a folder of its own for the built scene, the tap script and the saved data, and
// removes it afterwards.
class Verifier : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run in parallel out of each
        // other's folders. Leftovers under the same name are removed before use.
        folder_ = fs::temp_directory_path() / ("cadence-verify-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data");
        DataFolder::Set(folder_ / "data");
    }
    void TearDown() override {
        // The folder is deleted last, once the data folder setting and the process state have been
        // reset.
        DataFolder::Reset();
        ResetProcess();
        fs::remove_all(folder_);
    }
    /// Builds tests/app/levels/<name>.json with the shipped kit into a scene file.
    fs::path Build(const std::string& name) {
        const fs::path content = fs::path(CADENCE_SOURCE_DIR) / "content";
        const fs::path sources = fs::path(CADENCE_SOURCE_DIR) / "tests" / "app" / "levels";
        level::LevelSource src = level::ParseLevelSource(ReadAll(sources / (name + ".json")), name + ".json");
        level::LevelKit kit = level::ParseLevelKit(ReadAll(content / "levels" / "kit.json"), "kit.json");
        nlohmann::ordered_json scene = level::BuildLevelScene(src, kit);
        // Edits the built scene in place: each UI_Controller_Game override gets the shipped item
        // levels/Level1 as its levelDataItem. Objects without overrides, and overrides for other
        // components, stay as built.
        for (auto& object : scene["objects"]) {
            if (!object.contains("overrides")) continue;
            for (auto& o : object["overrides"])
                if (o.value("component", "") == "UI_Controller_Game") o["fields"]["levelDataItem"] = "levels/Level1";
        }
        const fs::path file = folder_ / (name + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed to a reader.
        std::ofstream(file) << scene.dump(1);
        return file;
    }
    // Failure is reported with EXPECT because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    LevelVerifier Open(const fs::path& scene) {
        LevelVerifier v;
        LevelVerifier::Settings s;
        s.scene = scene.string();
        s.jobs = 2;
        s.maxShift = 6;  // windows up to 0.12 s either way: enough to see their edges
        std::string error;
        EXPECT_TRUE(v.Open(s, error)) << error;
        return v;
    }
    /// The program's own verdict on a script: its "result:" line.
    std::string PlayInProgram(const fs::path& scene, const std::vector<Tap>& taps) {
        // Runs the built program as a separate process and returns all of its standard output. If
        // the process cannot be started the result is empty, which fails the caller's check for a
        // completed run.
        const fs::path script = folder_ / "script.taps";
        std::ofstream(script) << TapScriptText(taps, "test");
        const fs::path data = folder_ / "program-data";
        fs::create_directories(data);
        // The dummy audio driver lets the program run without a sound device. The paths stand in
        // single quotes so that spaces in them survive the shell.
        std::string cmd = "SDL_AUDIODRIVER=dummy '" CADENCE_BIN "' --headless --play '" + scene.string() +
                          "' --data-dir '" + data.string() + "' --taps '" + script.string() + "' 2>/dev/null";
        std::string out;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return out;
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        ::pclose(p);
        return out;
    }
    fs::path folder_;
};

TEST_F(Verifier, FindsASolutionThatTheProgramCompletesAndMeasuresItsWindows) {
    const fs::path scene = Build("VerifySmall");
    LevelVerifier v = Open(scene);
    // Shows that doing nothing fails, so the later completions are due to the taps.
    EXPECT_EQ(v.Play({}).outcome, RunOutcome::Died);  // the level needs taps
    auto found = v.Search({}, nullptr);
    ASSERT_TRUE(found.completed) << found.last.killer;
    EXPECT_GE(found.taps.size(), 3u);
    EXPECT_EQ(found.last.outcome, RunOutcome::Completed);
    // rfind with position 0 tests for a prefix: the output has to begin with the completed result.
    EXPECT_EQ(PlayInProgram(scene, found.taps).rfind("result: completed", 0), 0u);

    // Its windows are real: a tap one step beyond either edge no longer does its job.
    std::vector<Tap> taps = found.taps;
    std::vector<TapWindow> windows = v.Windows(taps, false);
    ASSERT_EQ(windows.size(), taps.size());
    for (size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        const TapWindow& w = windows[i];
        EXPECT_DOUBLE_EQ(w.press, taps[i].press);
        // Windows count in steps. With early = 3 and late = 5, the shifts tried are -4 and +6,
        // each one step outside.
        for (int shift : {-(w.early + 1), w.late + 1}) {
            // Beyond maxShift nothing was measured. An early of 6 means "at least 6", so a shift
            // of -7 proves nothing.
            if (std::abs(shift) > v.settings().maxShift) continue;
            std::vector<Tap> moved = taps;
            // Press and release move together, which keeps the length of the hold. At 0.02 s a
            // step, a shift of -4 is 0.08 s earlier.
            moved[i].press += shift * LevelVerifier::kStep;
            moved[i].release += shift * LevelVerifier::kStep;
            // A tap pushed to within 0.05 s of its neighbour is skipped, since there the neighbour
            // sets the limit and not the level.
            if (i > 0 && moved[i].press <= moved[i - 1].release + 0.05) continue;
            if (i + 1 < moved.size() && moved[i].release >= moved[i + 1].press - 0.05) continue;
            EXPECT_NE(v.Play(moved).outcome, RunOutcome::Completed) << "shift " << shift;
        }
    }
    // Works on a copy, because with true the taps passed in are moved to the middle of their
    // windows.
    std::vector<Tap> centred = taps;
    std::vector<TapWindow> after = v.Windows(centred, true);
    EXPECT_EQ(v.Play(centred).outcome, RunOutcome::Completed);
    ASSERT_EQ(after.size(), centred.size());
    // A difference of one step has to be allowed: a window of 7 steps can only be split into 3 and
    // 4.
    for (const TapWindow& w : after) EXPECT_LE(std::abs(w.early - w.late), 1) << "tap at " << w.press;
}

TEST_F(Verifier, NamesThePieceThatKillsOnAnImpossibleLevel) {
    const fs::path scene = Build("VerifyImpossible");
    LevelVerifier v = Open(scene);
    auto found = v.Search({}, nullptr, 3);  // the first descent finds the furthest point
    EXPECT_FALSE(found.completed);
    EXPECT_EQ(found.last.outcome, RunOutcome::Died);
    // The row of twelve spikes starts at beat 10 (x = 50): the furthest point is in it.
    EXPECT_GT(found.last.x, 45.0f);
    // The row takes up 50 to 62, and the lower limit of 45 leaves one beat, 5 units, before it.
    EXPECT_LT(found.last.x, 62.0f);
    EXPECT_EQ(found.last.killer.rfind("hazard '", 0), 0u) << found.last.killer;
    EXPECT_NE(found.last.killer.find("spike"), std::string::npos) << found.last.killer;
}

// Writes taps as text, parses the text into events and pairs those into taps again. Checking the
// second tap also shows that the two were not merged.
TEST(TapScriptText, RoundTripsThroughTheParser) {
    const std::vector<Tap> taps{{1.25, 1.35}, {2.0, 2.5}};
    std::vector<TapEvent> events;
    std::string error;
    ASSERT_TRUE(ParseTapScript(TapScriptText(taps, "two taps"), "t", events, error)) << error;
    std::vector<Tap> back = TapsOf(events);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_DOUBLE_EQ(back[1].press, 2.0);
    EXPECT_DOUBLE_EQ(back[1].release, 2.5);
}

}  // namespace
}  // namespace cadence::app
