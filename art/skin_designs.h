#pragma once
// The later skins' drawings, called by the skin pictures for the indices they do not draw
// themselves; not part of the library's interface.
#include "art/pictures.h"
#include "platform/art/raster.h"

namespace cadence::art::detail {

/// Face or pattern of square skin 8 .. 11 over its body (units of one block, y down).
void DrawLaterSquareFace(Canvas& c, int index, const SkinColors& col, const Shape& body, float outline);
/// Aircraft 6 and 7, nose to the right, 1 x 0.625 blocks.
void DrawLaterAircraft(Canvas& c, int index, const SkinColors& col, float outline);

}  // namespace cadence::art::detail
