#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cadence::art {

/// A colour with straight (not premultiplied) alpha; every channel in 0..1, sRGB as stored.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    /// 0xRRGGBB with the given alpha.
    static Color Hex(std::uint32_t rgb, float alpha = 1.0f);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Mixes toward white (amount 0..1), keeping alpha.
    Color Lighter(float amount) const;
    /// Mixes toward black (amount 0..1), keeping alpha.
    Color Darker(float amount) const;
    /// Straight-alpha linear interpolation, t clamped to 0..1.
    static Color Mix(Color a, Color b, float t);
};

/// One RGBA8 pixel, straight alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

/// An RGBA8 picture with STRAIGHT alpha (what SDL textures expect), rows top to bottom, 4 bytes a pixel.
/// Fully transparent pixels carry the colour of their nearest drawn neighbour (edge bleed), so linear
/// filtering of a straight-alpha texture shows no dark fringe.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    /// A transparent picture; width and height in pixels, both >= 0.
    Image(int widthPx, int heightPx);

    bool Empty() const { return width == 0 || height == 0; }
    /// The pixel at (x, y); x, y must lie inside the picture.
    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba value);
    /// A copy with premultiplied alpha, for renderers that blend premultiplied.
    Image Premultiplied() const;
    bool operator==(const Image&) const = default;
};

/// Writes the picture as a PNG file; throws std::runtime_error naming the path when it cannot.
void WritePng(const Image& image, const std::string& path);

}  // namespace cadence::art
