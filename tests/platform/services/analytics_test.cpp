/*
 * Checks that CustomEvent appends one JSON object per line to a log in the data folder and then
 * passes the event to the listeners. The fixture points the data folder at a temporary one, and
 * tests read the log back through LogLines. The later tests put obstacles in the log's place: a
 * missing folder, a link and a directory.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "tests/support/temp_folder.h"

namespace cadence::analytics {
namespace {

using Json = nlohmann::ordered_json;

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override { DataFolder::Set(temp.path()); }
    void TearDown() override {
        Reset();
        DataFolder::Reset();
    }
    std::vector<Json> LogLines() {
        std::vector<Json> lines;
        std::istringstream in(ReadFile(temp.path() / kLogFileName));
        std::string line;
        while (std::getline(in, line)) lines.push_back(Json::parse(line));  // throws on a broken line
        return lines;
    }
    testing::TempFolder temp;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLines) {
    CustomEvent("Fist Open", {{"First Open 05.03.2024", "Time: 05.03.2024 7:08:09"}});
    // JSON has no form for NaN, so it is logged as null instead of spoiling the line.
    CustomEvent("Numbers", {{"count", 3LL}, {"share", 0.25}, {"ok", true}, {"nan", std::nan("")}});
    CustomEvent("Bare");
    // The newline in the name must be escaped, or this event would take two lines. The lone byte
    // 0xFF is not valid UTF-8 and comes back as the replacement character, bytes EF BF BD.
    CustomEvent("Odd \"name\"\n", {{"bytes", std::string("\xff")}, {"Ключ", "значение"}});

    std::vector<Json> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "Fist Open");
    EXPECT_EQ(lines[0]["parameters"], Json::parse(R"({"First Open 05.03.2024":"Time: 05.03.2024 7:08:09"})"));
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(lines[1]["parameters"]["count"], 3);
    EXPECT_EQ(lines[1]["parameters"]["share"], 0.25);
    EXPECT_EQ(lines[1]["parameters"]["ok"], true);
    EXPECT_TRUE(lines[1]["parameters"]["nan"].is_null());
    EXPECT_TRUE(lines[2]["parameters"].empty());
    EXPECT_EQ(lines[3]["event"], "Odd \"name\"\n");
    EXPECT_EQ(lines[3]["parameters"]["bytes"], "\xEF\xBF\xBD");
    EXPECT_EQ(lines[3]["parameters"]["Ключ"], "значение");
}

TEST_F(AnalyticsTest, ListenersGetEventsUntilRemoved) {
    std::vector<std::string> seen;
    ListenerId first = AddListener([&](const Event& e) { seen.push_back("a:" + e.name); });
    // Reads the first parameter with at(0), which throws on an empty list, so each event sent in
    // this test carries one.
    AddListener(
        [&](const Event& e) { seen.push_back("b:" + std::get<std::string>(e.parameters.at(0).second)); });
    CustomEvent("Open Count", {{"Open 05.03.2024", "Count: 2"}});
    RemoveListener(first);
    CustomEvent("Second", {{"k", "v"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"a:Open Count", "b:Count: 2", "b:v"}));

    Reset();
    CustomEvent("After reset", {{"k", "w"}});
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AnalyticsTest, AListenerMayRemoveItselfWhileCalled) {
    int calls = 0;
    ListenerId id = 0;
    id = AddListener([&](const Event&) {
        ++calls;
        RemoveListener(id);
    });
    CustomEvent("one");
    CustomEvent("two");
    EXPECT_EQ(calls, 1);
}

TEST_F(AnalyticsTest, UnwritableLogIsReported) {
    SetLogPath(temp.path() / "missing-folder" / "log.jsonl");
    int calls = 0;
    AddListener([&](const Event&) { ++calls; });
    // The log is written before listeners are called, so a failed write throws and they hear
    // nothing.
    EXPECT_THROW(CustomEvent("lost"), IoError);
    EXPECT_EQ(calls, 0);
    SetLogPath(std::nullopt);
    EXPECT_EQ(LogPath(), temp.path() / kLogFileName);
}

TEST_F(AnalyticsTest, ALinkInTheLogsPlaceIsMovedAsideAndNeverWrittenThrough) {
    // Lies beside the temporary folder, not in it, and borrows its name to avoid clashes.
    const std::filesystem::path outside = temp.path().parent_path() / (temp.path().filename().string() + "-outside");
    WriteFileAtomic(outside, "theirs\n");
    std::filesystem::create_symlink(outside, temp.path() / kLogFileName);
    CustomEvent("kept");
    EXPECT_EQ(ReadFile(outside), "theirs\n");
    std::filesystem::remove(outside);
    // is_symlink looks at the link itself, so it still recognises the moved link after its target
    // has been removed.
    EXPECT_FALSE(std::filesystem::is_symlink(temp.path() / kLogFileName));
    EXPECT_TRUE(std::filesystem::is_symlink(temp.path() / (std::string(kLogFileName) + ".unreadable")));
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0]["event"], "kept");
}

TEST_F(AnalyticsTest, AFolderInTheLogsPlaceLeavesEventsUnloggedButDelivered) {
    std::filesystem::create_directory(temp.path() / kLogFileName);
    int calls = 0;
    AddListener([&](const Event&) { ++calls; });
    CustomEvent("one");
    CustomEvent("two");
    EXPECT_EQ(calls, 2);
    // The directory is left in place and empty. Unlike the missing folder above, this obstacle
    // costs the log entry but raises no error.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path() / kLogFileName));
}

}  // namespace
}  // namespace cadence::analytics
