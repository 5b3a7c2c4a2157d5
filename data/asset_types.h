#pragma once
// Asset record types of the game data, for content/assets files:
//   "skin-pack": the default skin lists; each skin names its picture (a "picture" asset path):
//     {"format": 1, "type": "skin-pack", "name": "Skin Pack", "rusName": "...", "deName": "...",
//      "skins": [{"icone": "skins/square-0", "isPurchased": true, "choiced": true, "forAds": false,
//                 "cost": 0}, ...],
//      "airCraftSkins": [...]}
//   Ids are the positions in the lists; at most one skin of a list is chosen.
//   "level-item": one level (see LoadLevelItem's members in asset_types.cpp).
//   "music-level": one page of the level selection:
//     {"format": 1, "type": "music-level", "levelDataItems": ["levels/Level1", ...],
//      "leftMusicLevel": "pages/page-0" or null, "rightMusicLevel": ..., "isBonusLevel": false}
//   A page naming a level or neighbour that is not such a record fails to load, naming both.
//   Neighbour links are weak: the asset store (and whoever holds the pages, such as the level
//   selection's list) owns every page, so the links hold for as long as the pages are loaded.

namespace cadence {

/// Registers the type with the asset store (once at start-up; again is harmless). The pictures
/// are the platform's "picture" records, whose identity (their asset path) the save files keep.
void RegisterDataAssets();

}  // namespace cadence
