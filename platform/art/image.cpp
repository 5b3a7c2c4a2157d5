/*
 * Provides colour arithmetic on floats and a tightly packed byte picture that can be saved as PNG.
 * Channels stay straight throughout, except in the copy Premultiplied returns. Pixel access checks
 * its coordinates and throws, so callers that may run over the edge have to clip first.
 */
#include "platform/art/image.h"

#include <algorithm>
#include <stdexcept>

#include <stb/stb_image_write.h>

namespace cadence::art {

namespace {
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

Color Color::Hex(std::uint32_t rgb, float alpha) {
    // 0xff8000 gives r = 1, g = 128 / 255 = 0.502 and b = 0.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Color Color::Lighter(float amount) const {
    return Mix(*this, Color{1, 1, 1, a}, amount);
}

Color Color::Darker(float amount) const {
    return Mix(*this, Color{0, 0, 0, a}, amount);
}

Color Color::Mix(Color x, Color y, float t) {
    t = Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Image::Image(int widthPx, int heightPx) {
    // Tested before the casts below, where a negative size would become a huge count.
    if (widthPx < 0 || heightPx < 0) throw std::invalid_argument("Image: negative size");
    width = widthPx;
    height = heightPx;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Rgba Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("Image::At outside the picture");
    // Widened before multiplying, so the index of a large picture does not overflow int.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba value) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("Image::Set outside the picture");
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
    p[0] = value.r;
    p[1] = value.g;
    p[2] = value.b;
    p[3] = value.a;
}

Image Image::Premultiplied() const {
    Image out = *this;
    // Adding 127 rounds to the nearest value: 201 at alpha 128 gives (25728 + 127) / 255 = 101,
    // where plain division would give 100.
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        const unsigned a = out.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            out.pixels[i + c] = static_cast<std::uint8_t>((out.pixels[i + c] * a + 127) / 255);
    }
    return out;
}

void WritePng(const Image& image, const std::string& path) {
    if (image.Empty()) throw std::runtime_error("cannot write an empty picture to PNG " + path);
    // The last argument is the row stride; rows follow each other without padding. stb reports
    // failure as 0.
    const int ok =
        stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4);
    if (ok == 0) throw std::runtime_error("cannot write PNG " + path);
}

}  // namespace cadence::art
