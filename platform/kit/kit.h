#pragma once
// The engine's own pieces as content files name them: physics, display and audio components,
// and the picture, texture and material asset records.
//
// Asset records (content/assets/**.json):
//   {"format": 1, "type": "picture", "art": "<drawer>", "size": 64}       -> a sprite drawn by code
//       art: a name given to RegisterPictureArt; the drawer reads its own members
//       optional: pixelsPerUnit (default size), pivot [x, y] (default centre)
//   {"format": 1, "type": "picture", "file": "pictures/x.png", "pixelsPerUnit": 100}
//   {"format": 1, "type": "texture", "art": "<drawer>", "size": 256}  (or "file")
//   {"format": 1, "type": "material", "kind": "TintedSprite", "blend": "Alpha",
//    "color": [1, 1, 1, 1], "textures": {"_MainTex": "backdrop/texture"},
//    "floats": {"_Blend": 0}, "colors": {"_EmisColor": [1, 1, 1, 1]}, "offsets": {"_FirstTex": [0, 0]}}

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/art/image.h"

namespace cadence {

class AssetSource;
class Registry;

/// Adds PhysicsBody, BoxCollider, Camera, SpriteDisplay, LineDisplay, Trail, ParticleEmitter,
/// MeshDisplay and AudioPlayer to the registry.
void RegisterPlatformComponents(Registry& registry);
/// Registers the "picture", "texture" and "material" asset record types (once per process).
void RegisterPlatformAssets();

/// Draws the picture of an asset record with "art": given the record and its "size" (pixels,
/// 1..4096, checked before the call). std::out_of_range and std::invalid_argument fail the load at
/// the record.
using PictureDrawer = std::function<art::Image(const AssetSource& source, int sizePx)>;
/// Keeps pictures drawn from "art" records in folder between runs, keyed by the record's text and
/// by this build of the program (any rebuild may draw differently, so it starts a fresh set). A
/// damaged entry is drawn again. nullopt, the default (tests), keeps nothing on disk.
void UsePictureCache(std::optional<std::filesystem::path> folder);

/// The picture `what` names (any text that fixes every input of the drawing), from the picture
/// cache when it holds a sound entry, else from draw() (and then stored there).
art::Image DrawCached(const std::string& what, const std::function<art::Image()>& draw);

/// Makes "art": `name` draw with `draw` (a later call for the same name replaces it).
void RegisterPictureArt(const std::string& name, PictureDrawer draw);

}  // namespace cadence
