/*
 * Checks the RGBA image type: its memory layout and bounds checks, premultiplying by alpha and
 * writing to PNG, plus the colour helpers. The PNG test writes a file, reads it back with
 * stb_image rather than with Image's own code, and compares the raw bytes.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "platform/art/image.h"

namespace cadence::art {
namespace {

TEST(Image, StartsTransparentWithTheGivenSize) {
    const Image img(5, 3);
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    ASSERT_EQ(img.pixels.size(), 5u * 3u * 4u);
    for (auto v : img.pixels) EXPECT_EQ(v, 0);
}

TEST(Image, SetAndAtAddressRowsTopToBottom) {
    Image img(4, 2);
    img.Set(3, 1, {10, 20, 30, 40});
    EXPECT_EQ(img.At(3, 1), (Rgba{10, 20, 30, 40}));
    // Row-major, 4 bytes a pixel: (3, 1) is the last pixel.
    EXPECT_EQ(img.pixels[(1 * 4 + 3) * 4 + 2], 30);
    // Each axis is checked on its own: (4, 0) would otherwise land on byte 16 of 32, which is
    // pixel (0, 1).
    EXPECT_THROW(img.At(4, 0), std::out_of_range);
    EXPECT_THROW(img.At(0, -1), std::out_of_range);
    EXPECT_THROW(img.Set(0, 2, {}), std::out_of_range);
    EXPECT_THROW(Image(-1, 2), std::invalid_argument);
}

TEST(Image, PremultipliedScalesColourByAlpha) {
    Image img(2, 1);
    img.Set(0, 0, {255, 100, 0, 128});
    img.Set(1, 0, {200, 200, 200, 255});
    const Image pm = img.Premultiplied();
    // 100 * 128 / 255 is 50.2, stored as 50; alpha itself stays as it was.
    EXPECT_EQ(pm.At(0, 0), (Rgba{128, 50, 0, 128}));
    EXPECT_EQ(pm.At(1, 0), (Rgba{200, 200, 200, 255}));
}

TEST(Image, PngRoundTripKeepsEveryByte) {
    Image img(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.Set(x, y,
                    {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50), 77,
                     static_cast<std::uint8_t>(255 - x * 20)});
    const std::string path = (std::filesystem::temp_directory_path() / "cadence_art_roundtrip.png").string();
    WritePng(img, path);
    int w = 0, h = 0, n = 0;
    // Asks for 4 channels whatever the file holds, so the buffer has the same 7 * 5 * 4 bytes as
    // pixels.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_TRUE(std::equal(img.pixels.begin(), img.pixels.end(), data));
    stbi_image_free(data);
    std::filesystem::remove(path);
}

TEST(Image, PngWriteFailureNamesThePath) {
    const Image img(2, 2);
    const std::string bad = "/nonexistent-dir-for-cadence/x.png";
    try {
        WritePng(img, bad);
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    // An image without pixels is refused with the same exception type as a bad path.
    EXPECT_THROW(WritePng(Image(), "/tmp/empty.png"), std::runtime_error);
}

TEST(Color, HexAndMixing) {
    const Color c = Color::Hex(0xff8000, 0.5f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    const Color m = Color::Mix({0, 0, 0, 0}, {1, 1, 1, 1}, 2.0f);  // clamped
    EXPECT_FLOAT_EQ(m.r, 1.0f);
    // Lighter moves towards white and Darker towards black by the given share: 0 becomes 0.5, 1
    // becomes 0.75.
    EXPECT_FLOAT_EQ(Color::Hex(0x000000).Lighter(0.5f).g, 0.5f);
    EXPECT_FLOAT_EQ(Color::Hex(0xffffff).Darker(0.25f).b, 0.75f);
}

}  // namespace
}  // namespace cadence::art
