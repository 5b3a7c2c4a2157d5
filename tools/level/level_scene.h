#pragma once
// Turns a level source into a level scene: the level kit's fixed objects (camera, character,
// ground, interface, music), wired to each other, plus one template instance per piece.
#include <string>

#include <nlohmann/json.hpp>

#include "tools/level/level_source.h"

namespace cadence::level {

/// The kit: content/levels/kit.json. "objects" are placed in every level; "pieces" say which
/// template each piece kind uses and where its origin sits. Strings "$name", "$music",
/// "$speed", "$direction", "$gravity", "$mode", "$moneyBefore", "$moneyAfter", "$startX",
/// "$endX", "$length", "$levelItem", "$groundCentreX", "$groundLength", "$maxJumpHeight" in the objects are replaced by the level's values.
struct LevelKit {
    nlohmann::ordered_json json;
};

/// Reads the kit; throws LevelSourceError naming the kit file on a malformed one.
LevelKit ParseLevelKit(const std::string& text, const std::string& file);

/// The scene file text (format 1) for the level; pieces get ids from 1000 on.
nlohmann::ordered_json BuildLevelScene(const LevelSource& level, const LevelKit& kit);

/// The same, as the text written to content/scenes/<name>.json (stable: same input, same bytes).
std::string BuildLevelSceneText(const LevelSource& level, const LevelKit& kit);

}  // namespace cadence::level
