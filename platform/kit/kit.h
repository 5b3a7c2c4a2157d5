#pragma once
// The engine's own pieces as content files name them: physics, display and audio components,
// and the picture, texture and material asset records.
//
// Asset records (content/assets/**.json):
//   {"format": 1, "type": "picture", "art": "Spike", "size": 64}             -> a sprite drawn by code
//       art: SquareSkin/AircraftSkin (index), Spike, HalfSpike, Pad (kind), Orb (kind),
//            Portal (kind), BlockTile, GroundTile, GroundLine (width, height), Background (variant),
//            ParticleDot, DustPuff, ExplosionRing, TrailSegment, Icon (icon), Logo
//       optional: pixelsPerUnit (default size), pivot [x, y] (default centre), palette
//       (Night, Dusk, Neutral), color [r, g, b, a] for the white effect pictures and icons
//   {"format": 1, "type": "picture", "file": "pictures/x.png", "pixelsPerUnit": 100}
//   {"format": 1, "type": "texture", "art": "Background", "variant": 0, "size": 256}  (or "file")
//   {"format": 1, "type": "material", "kind": "TintedSprite", "blend": "Alpha",
//    "color": [1, 1, 1, 1], "textures": {"_MainTex": "level/background-texture"},
//    "floats": {"_Blend": 0}, "colors": {"_EmisColor": [1, 1, 1, 1]}, "offsets": {"_FirstTex": [0, 0]}}

namespace cadence {

class Registry;

/// Adds PhysicsBody, BoxCollider, Camera, SpriteDisplay, LineDisplay, Trail, ParticleEmitter,
/// MeshDisplay and AudioPlayer to the registry.
void RegisterPlatformComponents(Registry& registry);
/// Registers the "picture", "texture" and "material" asset record types (once per process).
void RegisterPlatformAssets();

}  // namespace cadence
