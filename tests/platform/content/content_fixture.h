/*
 * Sets up a temporary content tree for each test, points the static Content interface at it,
 * registers the test assets and installs the test component registry, then deletes the tree when
 * the test ends. Tests fill the tree through the write helpers and have a harness at hand. The
 * root is set through a static call, so each setup replaces the one the previous test in the
 * process left behind.
 */
#pragma once
// A fresh process with a content root of its own, filled by each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/content/content.h"
#include "platform/harness/harness.h"
#include "tests/support/test_components.h"

namespace cadence::testing {

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side apart, and the suite and test
        // names separate the tests within one process.
        root_ = std::filesystem::temp_directory_path() / ("cadence-content-" + std::to_string(::getpid()) +
                                                          "-" + info->test_suite_name() + "-" + info->name());
        // Process ids get reused, so a run that ended early may have left files under this very
        // name.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "templates");
        std::filesystem::create_directories(root_ / "assets");
        Content::SetRoot(root_);
        RegisterTestAssets();
        Content::Install(TestRegistry());
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    /// Writes a file under the content root (folders made as needed).
    void Write(const std::string& relative, const std::string& text) {
        // The path must be relative: joining an absolute one would discard the root and write
        // outside the tree.
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. An existing file is overwritten.
        std::ofstream(path, std::ios::binary) << text;
    }
    /// The standard small content: two palettes, a picture and the "Spike" template.
    void WriteCommonContent() {
        Write(
            "assets/Palettes/Warm.json",
            R"({"format": 1, "type": "palette", "title": "warm", "colors": [[1, 0.5, 0]], "next": "Palettes/Cold"})");
        Write("assets/Palettes/Cold.json", R"({"format": 1, "type": "palette", "title": "cold"})");
        Write("assets/Pictures/Square.json",
              R"({"format": 1, "type": "picture", "source": "square", "size": 32})");
        // The root's Mover uses 2, the id of Glow, and Glow's Mover uses 1, the id of the root.
        // References thus run both ways, and the root names an object that appears later in the
        // text.
        Write("templates/Spike.json", R"({
  "format": 1,
  "root": {
    "id": 1, "name": "Spike", "tag": "DeadZone",
    "components": [
      {"type": "Mover", "fields": {"label": "spike", "follow": 2, "anchor": 2, "partner": {"object": 2}}}
    ],
    "children": [
      {"id": 2, "name": "Glow", "components": [
        {"type": "Mover", "fields": {"follow": 1}},
        {"type": "Marker", "fields": {"value": 5}}
      ]}
    ]
  }
})");
    }
    const std::filesystem::path& root() const { return root_; }

    // Constructed with the fixture, before SetUp has chosen the content root, and destroyed after
    // TearDown has removed it.
    Harness harness_;

  private:
    std::filesystem::path root_;
};

}  // namespace cadence::testing
