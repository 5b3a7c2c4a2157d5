#include "art/pictures.h"

namespace cadence::art {

// Hazards keep a near-black body and a white outline in every palette: the pair with the most
// contrast against any scenery colour, at rest or at a pulse peak.
Palette Palette::Night() {
    return {Color::Hex(0x2e3580), Color::Hex(0x12153f), Color::Hex(0x262d78), Color::Hex(0x9cc4ff),
            Color::Hex(0x7df9ff), Color::Hex(0x1c2163), Color::Hex(0xc8f1ff), Color::Hex(0x17131f),
            Color::Hex(0xffffff), Color::Hex(0xff3b5c), Color::Hex(0x17131f)};
}

Palette Palette::Dusk() {
    return {Color::Hex(0x6a2c8c), Color::Hex(0xf0705a), Color::Hex(0x4a2470), Color::Hex(0xffb48a),
            Color::Hex(0xffd66b), Color::Hex(0x351a52), Color::Hex(0xffe0b0), Color::Hex(0x140d1c),
            Color::Hex(0xffffff), Color::Hex(0xff2f6a), Color::Hex(0x140d1c)};
}

Palette Palette::Neutral() {
    return {Color::Hex(0xf0f0f0), Color::Hex(0xb4b4b4), Color::Hex(0xa8a8a8), Color::Hex(0xffffff),
            Color::Hex(0xffffff), Color::Hex(0x9a9a9a), Color::Hex(0xffffff), Color::Hex(0x17131f),
            Color::Hex(0xffffff), Color::Hex(0xff3b5c), Color::Hex(0x17131f)};
}

}  // namespace cadence::art
