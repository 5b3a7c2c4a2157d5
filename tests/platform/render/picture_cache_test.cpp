/*
 * Checks a disk cache for drawn pictures. Each fixture test points the cache at a temporary folder
 * of its own, asks for a picture by name together with a function that can draw it, and counts how
 * often that function runs: a hit leaves the count alone, a miss or a damaged entry raises it. The
 * chosen folder stays in force between calls, so teardown switches the cache off before it deletes
 * the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/art/image.h"
#include "platform/kit/kit.h"

namespace cadence {
namespace {

// Odd squares are opaque and even ones have alpha 128, so a cache that lost the alpha channel
// would fail the pixel comparisons.
art::Image Checker(int size) {
    art::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.Set(x, y, ((x ^ y) & 1) ? art::Rgba{200, 30, 90, 255} : art::Rgba{10, 220, 40, 128});
    return img;
}

class PictureCache : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cadence-pictures-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the writable buffer, and the name
        // is final only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        UsePictureCache(folder);
    }
    void TearDown() override {
        UsePictureCache(std::nullopt);
        std::filesystem::remove_all(folder);
    }
    // The one entry in the folder.
    std::filesystem::path Entry() const {
        // Stays an empty path when the folder is empty. With several entries the last one listed
        // wins, so a caller should have cached a single picture.
        std::filesystem::path found;
        for (const auto& e : std::filesystem::directory_iterator(folder)) found = e.path();
        return found;
    }
    std::filesystem::path folder;
};

TEST_F(PictureCache, DrawnOnceThenReadBackPixelForPixel) {
    int draws = 0;
    auto draw = [&] { return ++draws, Checker(9); };
    const art::Image first = DrawCached("checker 9", draw);
    const art::Image second = DrawCached("checker 9", draw);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(second.width, 9);
    EXPECT_EQ(second.height, 9);
    EXPECT_EQ(second.pixels, first.pixels);
    DrawCached("checker 10", [&] { return ++draws, Checker(10); });  // another name, another entry
    EXPECT_EQ(draws, 2);
}

TEST_F(PictureCache, DamagedEntryIsDrawnAgain) {
    struct Damage {
        const char* what;
        void (*apply)(const std::filesystem::path&);
    };
    const Damage damages[] = {
        {"pixel flipped",
         [](const std::filesystem::path& f) {
             // Opening for reading and writing keeps the other bytes; opening for writing alone
             // would empty the file.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(40);
             io.put('\x55');
         }},
        {"truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 30); }},
        {"header broken",
         [](const std::filesystem::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(5);
             io.put('\x7f');
         }},
    };
    const art::Image expected = Checker(8);
    DrawCached("checker 8", [] { return Checker(8); });
    // Each round damages the entry that the round before it had redrawn, so all three kinds of
    // damage start from a good file.
    for (const Damage& d : damages) {
        d.apply(Entry());
        int draws = 0;
        const art::Image again = DrawCached("checker 8", [&] { return ++draws, Checker(8); });
        EXPECT_EQ(draws, 1) << d.what;
        EXPECT_EQ(again.pixels, expected.pixels) << d.what;
        EXPECT_EQ(DrawCached("checker 8", [&] { return ++draws, Checker(8); }).pixels, expected.pixels) << d.what;
        EXPECT_EQ(draws, 1) << d.what;  // the redrawn picture replaced the damaged entry
    }
}

TEST(PictureCacheOff, WithoutAFolderEveryCallDraws) {
    UsePictureCache(std::nullopt);
    int draws = 0;
    DrawCached("x", [&] { return ++draws, Checker(2); });
    DrawCached("x", [&] { return ++draws, Checker(2); });
    EXPECT_EQ(draws, 2);
}

}  // namespace
}  // namespace cadence
