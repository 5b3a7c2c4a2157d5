/*
 * Draws a word mark over a pulse line and reports the picture's width for a given height.
 * Coordinates are fractions of the height with y pointing down, and the canvas scale turns them
 * into pixels. The letters are joined into one shape, so glow, rim and gradient each cover the
 * whole word in one pass. Later passes paint over earlier ones, which makes their order matter.
 */
#include <vector>

#include "art/draw_util.h"

namespace cadence::art {

namespace {

// Layout in units of the logo's height.
constexpr float kMargin = 0.18f;
constexpr float kLetterW = 0.4f;
constexpr float kGap = 0.08f;
constexpr int kLetters = 7;
// Comes to 0.36 + 2.8 + 0.48 = 3.64, so a logo 100 pixels tall is about 364 wide.
constexpr float kWidth = 2 * kMargin + kLetters * kLetterW + (kLetters - 1) * kGap;
constexpr float kTop = 0.1f, kBottom = 0.6f, kStroke = 0.12f;

// Rounded-bar block letters; x is the letter's left edge.
Shape Letter(char ch, float x) {
    // The centre lines sit half a stroke inside the letter's cell, so the bars end at its edge:
    // for x = 0.18 they run at 0.24 and 0.52 in a cell from 0.18 to 0.58.
    const float l = x + kStroke / 2, r = x + kLetterW - kStroke / 2;
    const float t = kTop + kStroke / 2, b = kBottom - kStroke / 2, mid = (kTop + kBottom) / 2;
    auto bar = [](Vec2 a, Vec2 z) { return Shape::Line(a, z, kStroke); };
    switch (ch) {
        case 'C':
            return Shape::Polyline({{r, t}, {l, t}, {l, b}, {r, b}}, kStroke);
        case 'A':
            return Shape::Polyline({{l, b}, {l, t}, {r, t}, {r, b}}, kStroke) | bar({l, mid}, {r, mid});
        case 'D': {
            const float k = 0.09f;
            return Shape::Polyline({{l, t}, {r - k, t}, {r, t + k}, {r, b - k}, {r - k, b}, {l, b}, {l, t}},
                                   kStroke);
        }
        case 'E':
            return Shape::Polyline({{r, t}, {l, t}, {l, b}, {r, b}}, kStroke) |
                   bar({l, mid}, {r - 0.06f, mid});
        case 'N':
            return bar({l, b}, {l, t}) | bar({l, t}, {r, b}) | bar({r, b}, {r, t});
        default:
            return Shape::Circle({x, kTop}, 0);
    }
}

}  // namespace

int LogoWidthPx(int heightPx) {
    detail::CheckSize(heightPx, "Logo");
    return detail::ScaledPx(heightPx, kWidth);
}

Image Logo(int heightPx) {
    detail::CheckSize(heightPx, "Logo");
    Canvas c(LogoWidthPx(heightPx), heightPx, static_cast<float>(heightPx));
    const char* word = "CADENCE";
    Shape text = Letter(word[0], kMargin);
    // Letter 0 seeds the union, so the loop starts at 1. The last letter spans 3.06 to 3.46, which
    // leaves the 0.18 margin. kLetters must match the word's length.
    for (int i = 1; i < kLetters; ++i)
        text = text | Letter(word[i], kMargin + static_cast<float>(i) * (kLetterW + kGap));

    // The pulse line: flat, one heartbeat under the middle letter, flat again; faded at both ends.
    const float y = 0.8f, mx = kWidth / 2;
    const std::vector<Vec2> wave = {{0.12f, y},
                                    {mx - 0.42f, y},
                                    {mx - 0.3f, y - 0.06f},
                                    {mx - 0.2f, y + 0.1f},
                                    {mx - 0.08f, y - 0.13f},
                                    {mx + 0.06f, y + 0.12f},
                                    {mx + 0.18f, y - 0.05f},
                                    {mx + 0.28f, y},
                                    {kWidth - 0.12f, y}};
    const Shape pulse = Shape::Polyline(wave, 0.045f);
    const Color cyan = Color::Hex(0x7df9ff);
    // Full colour holds from x = 1.14 to 2.5, so the whole heartbeat (1.4 to 2.1) stays outside
    // the fades.
    const Paint pulsePaint =
        Paint::Linear({0.12f, 0}, {kWidth - 0.12f, 0},
                      {{0, cyan.WithAlpha(0)}, {0.3f, cyan}, {0.7f, cyan}, {1, cyan.WithAlpha(0)}});
    c.Glow(pulse, pulsePaint, 0.12f, 1.0f);
    c.Fill(pulse, pulsePaint);
    // Repeats the wave's highest point; change both together to keep the dot on the peak.
    c.Fill(Shape::Circle({mx - 0.08f, y - 0.13f}, 0.035f), Color{1, 1, 1, 1});

    const Color ink = Color::Hex(0x17131f);
    const Color warm = Color::Hex(0xffe45c), hot = Color::Hex(0xff5fa8);
    c.Glow(text, hot.WithAlpha(0.75f), 0.16f, 0.9f);
    // Goes under the gradient fill, so only the grown 0.035 margin remains visible as a dark rim.
    c.Fill(text.Grown(0.035f), ink);
    c.Fill(text, Paint::Linear({0, kTop}, warm, {0, kBottom}, hot));
    // Gloss on the upper half of every bar.
    c.Fill(text.Grown(-0.035f) & Shape::Box({0, 0, kWidth, kTop + 0.09f}), Color{1, 1, 1, 0.35f});
    return c.ToImage();
}

}  // namespace cadence::art
