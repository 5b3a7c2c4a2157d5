#pragma once
// Level-builder pieces of the fly, spider and rotator modes that expand into several pieces: fly
// corridors (a floor run and a ceiling run with narrow openings).
#include <string>
#include <vector>

#include "tools/level/level_source.h"

namespace cadence::level {

/// A narrow window of a corridor: from `at` units past the corridor's start, `width` long, the
/// floor rises to `bottom` and the ceiling comes down to `top`.
struct CorridorOpening {
    float at = 0;
    float width = 1;
    float bottom = 0;
    float top = 0;
};

/// A fly corridor: `length` units along the run from where it is placed, a floor whose top is at
/// `floor` (0: the level's ground itself) and a ceiling whose underside is at `ceiling`,
/// `thickness` thick, with its openings.
struct Corridor {
    float length = 0;
    float floor = 0;
    float ceiling = 0;
    float thickness = 1;
    std::vector<CorridorOpening> openings;
};

/// What is wrong with the corridor ("" when it is sound): field name and message.
struct CorridorProblem {
    std::string field;
    std::string message;
};
CorridorProblem CheckCorridor(const Corridor& corridor);

/// The corridor's blocks, starting at x and laid out in the run's direction `sign`.
std::vector<Piece> CorridorPieces(const Corridor& corridor, float x, float sign, int line);

}  // namespace cadence::level
