#pragma once
// Asset record types of the game data, for content/assets files:
//   "skin-pack": the default skin lists; each skin names its picture (a "picture" asset path):
//     {"format": 1, "type": "skin-pack", "name": "Skin Pack", "rusName": "...", "deName": "...",
//      "skins": [{"icone": "skins/square-0", "isPurchased": true, "choiced": true, "forAds": false,
//                 "cost": 0}, ...],
//      "airCraftSkins": [...]}
//   Ids are the positions in the lists; at most one skin of a list is chosen.

namespace cadence {

/// Registers the type with the asset store (once at start-up; again is harmless). The pictures
/// are the platform's "picture" records, whose identity (their asset path) the save files keep.
void RegisterDataAssets();

}  // namespace cadence
