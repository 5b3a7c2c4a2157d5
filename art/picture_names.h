#pragma once
// The names content files give the game's pictures:
//   {"format": 1, "type": "picture", "art": "Spike", "size": 64}
//   art: SquareSkin/AircraftSkin (index), Spike, HalfSpike, Pad (kind), Orb (kind), Portal (kind),
//        RotatorSign (kind Left or Right), HookTile,
//        BlockTile, GroundTile, GroundLine (width, height), Background (variant), ParticleDot,
//        DustPuff, ExplosionRing, TrailSegment, Icon (icon), Logo
//   optional: palette (Night, Dusk, Neutral), color [r, g, b, a] for the white effect pictures and icons

namespace cadence::art {

/// Makes every picture above drawable by the "picture" and "texture" records (see platform/kit).
void RegisterGamePictures();

}  // namespace cadence::art
