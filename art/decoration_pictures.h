#pragma once
// Pictures of the level decoration (arrows, turning shapes); white so a display colour can tint
// them. Same conventions as pictures.h.
#include "platform/art/image.h"

namespace cadence::art {

/// Double chevron pointing right, with a soft glow behind: 1 x 1 blocks.
Image DecoChevron(int sizePx, Color color = {1, 1, 1, 1});
/// Four-pointed star outline around a small core: 1 x 1 blocks.
Image DecoStar(int sizePx, Color color = {1, 1, 1, 1});

/// Names them for picture records: "DecoChevron", "DecoStar" (optional "color").
void RegisterDecorationPictures();

}  // namespace cadence::art
