#pragma once
// Asset record types of the game data, for content/assets files:
//   "art-sprite": a picture drawn by our art code, {"picture": "SquareSkin", "index": 2, "pixelsPerBlock":
//   96} "material":   {"kind": "TintedSprite", "color": [1, 1, 1, 1], "blend": "Alpha"} "skin-pack":  the
//   default skin lists, each skin naming its picture ("art-sprite" asset path)
#include <memory>
#include <string>

#include "platform/render/sprite.h"

namespace cadence {

/// Registers the three types with the asset store (once at start-up; again is harmless).
void RegisterDataAssets();

/// Picture `picture` (a name listed in asset_types.cpp; `index` picks a skin, pad or orb kind)
/// drawn at pixelsPerBlock pixels a block, as a sprite of that density named `spriteName` (its
/// identity in save files). Throws std::invalid_argument or std::out_of_range for unknown ones.
std::shared_ptr<Sprite> DrawArtSprite(const std::string& picture, int index, int pixelsPerBlock,
                                      const std::string& spriteName);

}  // namespace cadence
