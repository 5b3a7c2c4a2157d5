#pragma once
// What the level builder computes for the time line and the scenery stream: the level cut into
// segments at every turn of the run, each level object's appear and disappear distances, the
// shared animators, combined meshes, light flashes, chunks of decoration and their switch points.
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/level/level_source.h"

namespace cadence::level {

/// One piece as the builder placed it: its template instance, and whether the time line switches
/// it (its template carries an EditableObject) or it simply stays on.
struct PlacedPiece {
    const Piece* piece = nullptr;
    nlohmann::ordered_json instance;
    bool editable = false;
};

/// The run as a polyline: along the path length s (units from the start), x = x0 + sign·(s − s0)
/// on each leg; a leg ends at a turn of the run.
struct Leg {
    float s0 = 0, s1 = 0;
    float x0 = 0;
    float sign = 1;
    float XAt(float s) const { return x0 + sign * (s - s0); }
};
std::vector<Leg> RunPath(const LevelSource& level);

/// The first and last path length at which the character (1 wide) overlaps [minX, maxX]; false
/// when the run never gets there.
bool PathCover(const std::vector<Leg>& path, float minX, float maxX, float& first, float& last);

/// How far ahead of the character an object appears and how far behind it disappears, units,
/// offset groups included: ahead is never below 0.6 s of travel plus the appear animation (so a
/// hazard is whole that long before it is reached), and an object is gone 20 units after it.
float AppearAhead(const LevelSource& level, int group);
float DisappearBehind(const LevelSource& level, int group);

/// Appends the time line, its segments (which hold the pieces), the shared animators, the
/// decoration chunks with their controller and the light flashes to `objects`.
void AppendTimeline(const LevelSource& level, std::vector<PlacedPiece>& pieces,
                    nlohmann::ordered_json& objects);

}  // namespace cadence::level
