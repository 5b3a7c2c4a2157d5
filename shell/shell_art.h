#pragma once
// The pictures of the start-up, menu and settings screens, drawn by our rasteriser at load time.
// Greyscale pictures are meant to be tinted by an Image's colour.
#include "platform/art/image.h"

namespace cadence::shell_art {

/// The screens' backdrop: a night sky over a glowing horizon and a grid floor, widthPx x heightPx.
art::Image Backdrop(int widthPx, int heightPx);

/// A raised button face to nine-slice: a top-lit white face over a darker lip `lipPx` tall.
/// Its slice border is ButtonBorder(radiusPx, lipPx).
art::Image ButtonFace(int radiusPx, int lipPx);
struct Border {
    float left, bottom, right, top;
};
Border ButtonBorder(int radiusPx, int lipPx);

/// A flat white rounded rectangle to nine-slice, with a lighter rim `rimPx` wide (0: none).
/// Its slice border is radiusPx + 2 on every side.
art::Image Panel(int radiusPx, int rimPx);

/// A white knob with a soft shadow, sizePx square.
art::Image Knob(int sizePx);

/// A white check mark, sizePx square.
art::Image CheckMark(int sizePx);

}  // namespace cadence::shell_art
