#include "tools/level/mode_pieces.h"

#include <algorithm>

namespace cadence::level {

namespace {

// The aircraft is 0.625 tall: a window below one unit cannot be flown through fairly.
constexpr float kMinWindow = 1.0f;
constexpr float kMaxLength = 2000.0f;

Piece BlockPiece(float left, float width, float bottom, float height, int line) {
    Piece p;
    p.kind = PieceKind::Block;
    p.x = left;
    p.y = bottom;
    p.width = width;
    p.height = height;
    p.line = line;
    return p;
}

}  // namespace

CorridorProblem CheckCorridor(const Corridor& c) {
    if (!(c.length > 0) || c.length > kMaxLength) return {"length", "must be above 0 and at most 2000 units"};
    if (c.floor < 0) return {"floor", "must not be below the ground (0)"};
    if (!(c.ceiling - c.floor >= kMinWindow)) return {"ceiling", "must be at least 1 unit above the floor"};
    if (!(c.thickness > 0)) return {"thickness", "must be above 0"};
    std::vector<CorridorOpening> sorted = c.openings;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.at < b.at; });
    float end = 0;
    for (const CorridorOpening& o : sorted) {
        if (o.at < 0 || !(o.width > 0) || o.at + o.width > c.length)
            return {"openings", "each opening must lie inside the corridor's length"};
        if (o.at < end) return {"openings", "openings must not overlap"};
        if (o.bottom < c.floor || o.top > c.ceiling || !(o.top - o.bottom >= kMinWindow))
            return {"openings", "an opening's bottom and top lie between floor and ceiling, at least 1 unit apart"};
        end = o.at + o.width;
    }
    return {};
}

std::vector<Piece> CorridorPieces(const Corridor& c, float x, float sign, int line) {
    // One floor block and one ceiling block over the whole length, and each opening's blocks
    // against them: a sliding aircraft overlaps the surface a little, and a seam between two
    // blocks of one surface would meet it as a wall.
    std::vector<Piece> out;
    auto left = [&](float from, float to) { return sign > 0 ? x + from : x - to; };
    if (c.floor > 0) out.push_back(BlockPiece(left(0, c.length), c.length, 0, c.floor, line));
    out.push_back(BlockPiece(left(0, c.length), c.length, c.ceiling, c.thickness, line));
    for (const CorridorOpening& o : c.openings) {
        const float l = left(o.at, o.at + o.width);
        if (o.bottom > c.floor) out.push_back(BlockPiece(l, o.width, c.floor, o.bottom - c.floor, line));
        if (o.top < c.ceiling) out.push_back(BlockPiece(l, o.width, o.top, c.ceiling - o.top, line));
    }
    return out;
}

}  // namespace cadence::level
