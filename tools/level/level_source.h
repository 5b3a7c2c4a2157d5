#pragma once
// A level as its author writes it: music, tempo, speed, start state and the pieces on the beat grid.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/level/level_timeline_source.h"
#include "tools/level/level_show.h"

namespace cadence::level {

/// A malformed level source: where and what.
struct LevelSourceError : std::runtime_error {
    std::string file;
    int line;
    std::string field;
    LevelSourceError(std::string f, int l, std::string fld, const std::string& message)
        : std::runtime_error(f + ":" + std::to_string(l) + ": " + fld + ": " + message),
          file(std::move(f)),
          line(l),
          field(std::move(fld)) {}
};

enum class PieceKind {
    Block,
    Spike,
    JumpPad,         // "Jumper": fires by itself
    JumpOrb,         // "JumpBoost": fires on a tap
    GravityPadUp,    // "GravityJumperUP"
    GravityPadDown,  // "GravityJumperDOWN"
    GravityOrb,      // "GravitySwitcher"
    DirectionOrb,    // "MoveSwitcher"
    End,             // "EndGame"
    PortalRun,       // "ToRun"
    PortalFly,       // "ToAirCraft"
    PortalSpider,    // "ToSpider"
    PortalRotator,   // "ToRotator"
    RotatorLeft,     // "RotatorLeft": the rotator's next turns go left
    RotatorRight,    // "RotatorRight"
    HookBody,        // a hook surface's solid box (Ground, layer Hook); made by "hook" pieces
    HookTile,        // one tile of a hook surface's picture; made by "hook" pieces
};

/// Kinds placed with a lower-left corner and a size (the template is a unit box, scaled).
inline bool IsSized(PieceKind k) {
    return k == PieceKind::Block || k == PieceKind::HookBody || k == PieceKind::HookTile;
}

struct PieceKindInfo {
    PieceKind kind;
    const char* name;      // as written in level sources
    const char* templatePath;
    bool placeable = true;  // written in sources; false: only made by a compound piece
};
const std::vector<PieceKindInfo>& PieceKinds();
const PieceKindInfo& Info(PieceKind kind);

struct Piece {
    PieceKind kind = PieceKind::Block;
    float x = 0;  ///< units: centre of the piece (left edge for blocks)
    float y = 0;  ///< units: bottom of the piece (centre for orbs); ground top is 0
    float width = 1, height = 1;  ///< blocks only
    bool flip = false;            ///< spikes and pads hanging from a ceiling (y is its underside)
    float sign = 1;               ///< the run's direction where the piece stands (+1 right, -1 left)
    int line = 0;                 ///< where the author wrote it
    // The time line: animation names ("" = the level's choice for the kind), offset group indices
    // (-1 = "Default"), and the row of a `count` it belongs to (-1: a single piece).
    std::string appear, disappear;
    int appearGroup = -1, disappearGroup = -1;
    int row = -1;
};

struct LevelSource {
    int format = 1;
    std::string name;       ///< scene and level name, e.g. "Level1"
    std::string music;      ///< score path under content/, e.g. "music/first-level.json"
    float tempo = 120;      ///< beats per minute
    float speed = 10;       ///< run speed, units per second
    std::string mode = "Run";
    std::string direction = "Right";
    std::string gravity = "Down";
    float startX = 0;       ///< the character's x at the level start
    float jumpLead = 4;     ///< units from a tap to the top of the jump (speed x 0.4 s)
    int moneyBefore = 100;  ///< reward of the first completion
    int moneyAfter = 10;    ///< reward of later completions
    std::vector<Piece> pieces;
    float offsetMs = 0;   ///< where beat 0 lies in the track: milliseconds after the level start
    int beatsPerBar = 4;  ///< for moments written as [bar, beat]
    std::vector<float> turns;  ///< beats of the direction changes, in order
    LevelShow show;            ///< pulses, palettes, textures, shakes, particles, moving blocks
    std::vector<std::string> notes;  ///< what the builder changed on its own (widened zones)
    TimelineSettings timeline;         ///< how level objects appear and disappear
    std::vector<Decoration> decoration;  ///< lights, arrows, turning stars, sparks, columns, flashes

    /// Units the character covers in one beat.
    float UnitsPerBeat() const { return speed * 60.0f / tempo; }
    /// Where the character is on that beat (offset and direction changes included), and the sign
    /// of its running direction there.
    std::pair<float, float> XAtBeat(float beat) const;
};

/// Reads and checks a level source; throws LevelSourceError naming file, line and field.
LevelSource ParseLevelSource(const std::string& text, const std::string& file);

/// Path length (units run from the start) at that beat of the track.
float PathAtBeat(const LevelSource& level, float beat);

struct LinedJson;
// Parts of the source read by level_timeline_source.cpp.
TimelineSettings ParseTimelineSettings(const LinedJson& doc, const std::string& file);
void ParsePieceTimeline(const LinedJson& doc, const std::string& file, const std::string& pointer,
                        const std::string& where, const TimelineSettings& settings, Piece& piece);
std::vector<Decoration> ParseDecoration(const LinedJson& doc, const std::string& file, const LevelSource& level);

}  // namespace cadence::level
