/*
 * Checks corridors and mazes and expands them, like hook surfaces, into flat lists of pieces. The
 * two Check functions return the first problem they find, and the expanding functions rely on
 * those rules without testing them again, so the check has to come first. A maze goes through
 * LegBoxes both times: once from the origin to find crossings, and once from its real position to
 * carve the path out of a solid rectangle. What is left of the rectangle becomes wall blocks,
 * followed by the turn zones.
 */
#include "tools/level/mode_pieces.h"

#include <algorithm>
#include <cmath>

namespace cadence::level {

namespace {

struct Vec2Like {
    float x, y;
};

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

// Several limits are written as a negated comparison so that NaN fails them too. A NaN floor
// passes its own test but is caught by the ceiling test, where the difference is NaN as well.
CorridorProblem CheckCorridor(const Corridor& c) {
    if (!(c.length > 0) || c.length > kMaxLength) return {"length", "must be above 0 and at most 2000 units"};
    if (c.floor < 0) return {"floor", "must not be below the ground (0)"};
    if (!(c.ceiling - c.floor >= kMinWindow)) return {"ceiling", "must be at least 1 unit above the floor"};
    if (!(c.thickness > 0)) return {"thickness", "must be above 0"};
    // Sorting a copy by start leaves the caller's order alone and means each opening need only be
    // compared with the end of the one before.
    std::vector<CorridorOpening> sorted = c.openings;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.at < b.at; });
    float end = 0;
    for (const CorridorOpening& o : sorted) {
        if (o.at < 0 || !(o.width > 0) || o.at + o.width > c.length)
            return {"openings", "each opening must lie inside the corridor's length"};
        // Touching is allowed: an opening that ends at 5 may be followed by one that starts at 5.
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
    // Blocks are placed by their left edge, which is the far end of a stretch when the run goes
    // left. For x = 100 and a stretch from 10 to 14, the left edge is 110 going right and 86 going
    // left.
    auto left = [&](float from, float to) { return sign > 0 ? x + from : x - to; };
    if (c.floor > 0) out.push_back(BlockPiece(left(0, c.length), c.length, 0, c.floor, line));
    out.push_back(BlockPiece(left(0, c.length), c.length, c.ceiling, c.thickness, line));
    for (const CorridorOpening& o : c.openings) {
        const float l = left(o.at, o.at + o.width);
        // With the floor at 1 and the opening's bottom at 3, this adds a block 2 high standing on
        // the floor. An opening flush with a surface adds nothing there, which avoids blocks of
        // zero height.
        if (o.bottom > c.floor) out.push_back(BlockPiece(l, o.width, c.floor, o.bottom - c.floor, line));
        if (o.top < c.ceiling) out.push_back(BlockPiece(l, o.width, o.top, c.ceiling - o.top, line));
    }
    return out;
}

std::vector<Piece> HookPieces(const Piece& hook) {
    std::vector<Piece> out{hook};
    // Rounding picks the count and the division below stretches the tiles to fit: a width of 2.4
    // gives 2 columns of 1.2. A width of 0.3 rounds to 0 and is raised to 1, so the division is
    // never by zero.
    const int columns = std::max(1, static_cast<int>(std::lround(hook.width)));
    const int rows = std::max(1, static_cast<int>(std::lround(hook.height)));
    const float w = hook.width / static_cast<float>(columns), h = hook.height / static_cast<float>(rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            Piece tile = hook;
            tile.kind = PieceKind::HookTile;
            tile.x = hook.x + w * static_cast<float>(i);
            tile.y = hook.y + h * static_cast<float>(j);
            tile.width = w;
            tile.height = h;
            out.push_back(tile);
        }
    }
    return out;
}

namespace {

struct Box {
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that merely share an edge do not overlap. CheckMaze
    // depends on this for legs lying side by side.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Every letter other than R, L and U counts as down; nothing here rejects an unknown one.
Vec2Like Direction(char d) {
    switch (d) {
        case 'R': return {1, 0};
        case 'L': return {-1, 0};
        case 'U': return {0, 1};
        default: return {0, -1};
    }
}

// The ground a leg's square sweeps: from its start to its end, width wide.
std::vector<Box> LegBoxes(const Maze& m, float x, float y, std::vector<Vec2Like>* corners = nullptr) {
    std::vector<Box> boxes;
    // Each box reaches half the width past both ends of its leg, so neighbouring boxes share the
    // whole corner square. A leg R 10 from (0, 0) with width 3 covers x from -1.5 to 11.5 and y
    // from -1.5 to 1.5.
    const float h = m.width / 2;
    Vec2Like at{x, y};
    // Corners ends up one longer than the path: leg i runs from corners[i] to corners[i + 1].
    if (corners) corners->push_back(at);
    for (auto& [d, units] : m.path) {
        const Vec2Like dir = Direction(d);
        const Vec2Like to{at.x + dir.x * units, at.y + dir.y * units};
        boxes.push_back({std::min(at.x, to.x) - h, std::min(at.y, to.y) - h, std::max(at.x, to.x) + h,
                         std::max(at.y, to.y) + h});
        at = to;
        if (corners) corners->push_back(at);
    }
    return boxes;
}

}  // namespace

MazeProblem CheckMaze(const Maze& m) {
    if (!(m.width >= 1.5f) || m.width > 8) return {-1, "width", "must be from 1.5 to 8 units"};
    if (!(m.wall > 0) || m.wall > 10) return {-1, "wall", "must be above 0 and at most 10 units"};
    if (m.path.empty() || m.path.size() > 60) return {-1, "path", "must have 1 to 60 legs"};
    for (size_t i = 0; i < m.path.size(); ++i) {
        const float units = m.path[i].second;
        if (!(units >= m.width) || units > 500)
            return {static_cast<int>(i), "", "a leg is at least the path's width long (and at most 500)"};
        if (i > 0) {
            const Vec2Like a = Direction(m.path[i - 1].first), b = Direction(m.path[i].first);
            // The dot product is zero only for perpendicular directions, so going straight on and
            // doubling back are both refused.
            if (a.x * b.x + a.y * b.y != 0) return {static_cast<int>(i), "", "each leg turns a right angle from the one before"};
        }
    }
    const std::vector<Box> boxes = LegBoxes(m, 0, 0);
    // Neighbours always share a corner, so comparison starts two legs on. With width 3, the path R
    // 10, U 3, L 10 passes: the first box ends at y = 1.5, where the third begins. A shorter
    // middle leg would make them overlap, hence the minimum leg length above.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 2; j < boxes.size(); ++j)
            if (boxes[i].Overlaps(boxes[j]))
                return {static_cast<int>(j), "", "the path runs into itself"};
    return {};
}

// The path must not be empty, since its first and last legs are read directly.
std::vector<Piece> MazePieces(const Maze& m, float x, float y, int line) {
    std::vector<Vec2Like> corners;
    std::vector<Box> open = LegBoxes(m, x, y, &corners);
    Box bounds = open.front();
    for (const Box& b : open)
        bounds = {std::min(bounds.x0, b.x0), std::min(bounds.y0, b.y0), std::max(bounds.x1, b.x1),
                  std::max(bounds.y1, b.y1)};
    bounds = {bounds.x0 - m.wall, bounds.y0 - m.wall, bounds.x1 + m.wall, bounds.y1 + m.wall};
    // Nothing stands behind the start, where the square comes from (it runs in at the ground
    // and a portal lifts it to the start); the way out cuts through the wall.
    const Vec2Like in = Direction(m.path.front().first);
    if (in.x > 0) bounds.x0 = x;
    if (in.x < 0) bounds.x1 = x;
    if (in.y > 0) bounds.y0 = y;
    if (in.y < 0) bounds.y1 = y;
    const Vec2Like out = Direction(m.path.back().first);
    Box& last = open.back();
    // The bounds are already fixed, so stretching the last box opens the wall at the exit without
    // pushing the wall outward.
    const float cut = m.wall + m.width;
    if (out.x > 0) last.x1 += cut;
    if (out.x < 0) last.x0 -= cut;
    if (out.y > 0) last.y1 += cut;
    if (out.y < 0) last.y0 -= cut;

    // Walls: the bounds less the path, on the grid of every box edge, merged into few blocks.
    std::vector<float> xs{bounds.x0, bounds.x1}, ys{bounds.y0, bounds.y1};
    for (const Box& b : open) {
        xs.insert(xs.end(), {b.x0, b.x1});
        ys.insert(ys.end(), {b.y0, b.y1});
    }
    // The entry and exit boxes can stick out of the bounds, and their outer edges are dropped here
    // so that no cell lies outside. Sorting comes first because unique only removes equal
    // neighbours.
    auto tidy = [&](std::vector<float>& v, float lo, float hi) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        v.erase(std::remove_if(v.begin(), v.end(), [&](float t) { return t < lo || t > hi; }), v.end());
    };
    tidy(xs, bounds.x0, bounds.x1);
    tidy(ys, bounds.y0, bounds.y1);
    struct Run {
        size_t x0, x1;  // column indices [x0, x1)
        size_t y0, y1;  // row indices [y0, y1)
    };
    std::vector<Run> done, current;
    for (size_t r = 0; r + 1 < ys.size(); ++r) {
        // Every box edge inside the bounds is a grid line, so a cell is wholly inside or wholly
        // outside each box and testing its centre settles it.
        const float cy = (ys[r] + ys[r + 1]) / 2;
        std::vector<Run> row;
        for (size_t col = 0; col + 1 < xs.size(); ++col) {
            const float cx = (xs[col] + xs[col + 1]) / 2;
            bool wall = true;
            for (const Box& b : open) wall &= !(cx > b.x0 && cx < b.x1 && cy > b.y0 && cy < b.y1);
            if (!wall) continue;
            // Adjoining wall cells of a row join into one run: columns 0, 1 and 2 become [0, 3).
            if (!row.empty() && row.back().x1 == col) {
                row.back().x1 = col + 1;
            } else {
                row.push_back({col, col + 1, r, r + 1});
            }
        }
        // A run as wide as one of the row below grows it upward.
        std::vector<Run> next;
        // Only an exact match of columns merges. A run [0, 3) above another [0, 3) makes one block
        // two rows high; above it, [0, 1) and [2, 3) would start two new blocks.
        for (Run run : row) {
            auto same = std::find_if(current.begin(), current.end(),
                                     [&](const Run& c) { return c.x0 == run.x0 && c.x1 == run.x1; });
            if (same != current.end()) {
                run.y0 = same->y0;
                current.erase(same);
            }
            next.push_back(run);
        }
        // Whatever remains in current found no match in this row and can grow no further. Matched
        // runs were erased, so they are not emitted twice.
        done.insert(done.end(), current.begin(), current.end());
        current = std::move(next);
    }
    // The runs that reach the top row have no later row to close them.
    done.insert(done.end(), current.begin(), current.end());
    std::vector<Piece> pieces;
    for (const Run& r : done)
        pieces.push_back(BlockPiece(xs[r.x0], xs[r.x1] - xs[r.x0], ys[r.y0], ys[r.y1] - ys[r.y0], line));

    // Zones choosing the side of each turn, half way along the leg before it.
    int side = 0;  // +1 left, -1 right; 0 before the first turn
    for (size_t i = 0; i + 1 < m.path.size(); ++i) {
        const Vec2Like a = Direction(m.path[i].first), b = Direction(m.path[i + 1].first);
        // The sign of the cross product gives the side: R then U is 1, a left turn, and R then D
        // is -1, a right turn. It cannot be zero, because CheckMaze demands right angles.
        const int turn = a.x * b.y - a.y * b.x > 0 ? 1 : -1;
        // The side stays set until another zone changes it. R, U, L turns left twice and gets one
        // zone, while R, U, R gets a left zone and then a right one.
        if (turn == side) continue;
        side = turn;
        Piece zone;
        zone.kind = turn > 0 ? PieceKind::RotatorLeft : PieceKind::RotatorRight;
        zone.x = (corners[i].x + corners[i + 1].x) / 2;
        zone.y = (corners[i].y + corners[i + 1].y) / 2;
        zone.line = line;
        pieces.push_back(zone);
    }
    return pieces;
}

}  // namespace cadence::level
