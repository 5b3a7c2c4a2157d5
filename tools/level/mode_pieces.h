#pragma once
// Level-builder pieces of the fly, spider and rotator modes that expand into several pieces: fly
// corridors (a floor run and a ceiling run with narrow openings), hook surfaces (one solid box
// and the tiles of its picture) and rotator mazes (walls around a path of right-angle legs, with
// the zones that set each turn's side).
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

/// A hook surface's pieces: its solid box (the piece itself, placed by its lower-left corner and
/// size) and one picture tile per unit of its area, stretched to fit.
std::vector<Piece> HookPieces(const Piece& hook);

/// A rotator maze: a path of legs, each a direction ('R', 'L', 'U', 'D') and a length in units,
/// `width` wide, walled in by blocks `wall` thick.
struct Maze {
    float width = 3;
    float wall = 1;
    std::vector<std::pair<char, float>> path;
};

/// What is wrong with the maze (empty message when it is sound): the leg, or -1 and the field.
struct MazeProblem {
    int leg = -1;
    std::string field;
    std::string message;
};
MazeProblem CheckMaze(const Maze& maze);

/// The maze's wall blocks and turn zones, its path starting at (x, y), open at both ends. Before
/// every turn whose side differs from the one before (and before the first) stands a
/// "RotatorLeft" or "RotatorRight" zone, in the middle of the leg that leads to it.
std::vector<Piece> MazePieces(const Maze& maze, float x, float y, int line);

}  // namespace cadence::level
