#pragma once
// Builds a band of varying width and colour along a polyline (lines and trails).
#include <vector>

#include "platform/render/draw_list.h"

namespace cadence::strip {

struct Node {
    Vec2 position;  // world units
    float width;    // units
    Color color;
    float u;  // texture coordinate along the band
};

/// Appends the band through nodes (at least two) with mitred joins; loop closes it.
void Draw(DrawContext& context, Texture* texture, BlendMode blend, const std::vector<Node>& nodes, bool loop);

/// Bounds of the band: the points grown by half the largest width.
Rect2 Bounds(const std::vector<Vec2>& points, float maxWidth);

}  // namespace cadence::strip
