#pragma once
#include <utility>
#include <vector>

// The game's pictures, drawn at load time. Every function takes the pixel size of one block (one world
// unit) and returns a straight-alpha picture whose size in blocks is given with the function; the same
// call always returns the same bytes. Sizes below 1 pixel throw std::invalid_argument.

#include "platform/art/image.h"

namespace cadence::art {

/// The colour slots of a level's look. Hazards use the palette's highest-contrast pair: a dark body
/// with a bright outline, so spikes stay readable on light and dark scenery and at pulse peaks.
struct Palette {
    Color backgroundTop;
    Color backgroundBottom;
    Color block;        // block body
    Color blockBorder;  // block outline
    Color blockEdge;    // bright border pieces
    Color ground;
    Color groundLine;
    Color hazard;         // spike body
    Color hazardOutline;  // spike outline
    Color hazardGlow;     // soft warning glow under spikes
    Color ink;            // outlines of everything else

    static Palette Night();  // deep blue scenery, cyan edges (the default)
    static Palette Dusk();   // violet and orange scenery
    /// Light greys: pictures meant to be tinted by a material colour.
    static Palette Neutral();
};

// ---- character skins ----

inline constexpr int kSquareSkinCount = 12;
inline constexpr int kAircraftSkinCount = 8;

/// The colour pair of skin `index` (square and aircraft alike): the body colour and the accent,
/// e.g. for the skin's trail and particles. Throws std::out_of_range for an unknown index.
struct SkinColors {
    Color primary;
    Color secondary;
};
SkinColors SkinColorPair(int index);

/// Square skin `index` (0 .. kSquareSkinCount-1, else std::out_of_range): 1 x 1 blocks, its own
/// colour pair and face or pattern.
Image SquareSkin(int index, int sizePx);
/// Aircraft skin `index` (0 .. kAircraftSkinCount-1): 1 block wide, 0.625 tall (height rounded),
/// nose to the right; skin i wears the colours of square skin i.
Image AircraftSkin(int index, int sizePx);
/// Height in pixels of an aircraft picture `sizePx` wide.
int AircraftHeightPx(int sizePx);

// ---- hazards ----

/// Spike: 1 x 1 blocks, base on the bottom edge, apex at the top centre.
Image Spike(int sizePx, const Palette& palette = Palette::Night());
/// Half-height spike: 1 x 0.5 blocks (height rounded up), base on the bottom edge.
Image HalfSpike(int sizePx, const Palette& palette = Palette::Night());

// ---- pads, orbs, portals: fixed colours, the same in every level ----

enum class PadKind {
    Jumper,             // yellow dome
    JumpBoost,          // pink double chevron
    GravityJumperUp,    // blue, arrow up
    GravityJumperDown,  // cyan, arrow down
};
/// Pad lying on the ground: 1 x 0.5 blocks (height rounded up), its base on the bottom edge.
Image Pad(PadKind kind, int sizePx);

enum class OrbKind {
    Jump,       // yellow ring, solid core (the in-air JumpBoost)
    Gravity,    // blue ring, two-way vertical arrow (GravitySwitcher)
    Direction,  // green ring, left and right arrows (MoveSwitcher)
};
/// Orb: 1 x 1 blocks, a ring with an inner glow and the kind's symbol.
Image Orb(OrbKind kind, int sizePx);

/// Portal kinds, numbered as the movement modes.
enum class PortalKind { Run = 0, Fly = 1, Spider = 2, Rotator = 3 };
/// Portal: 1 block wide, 2.5 tall (height rounded), a framed gate with the mode's symbol; each
/// mode's gate has its own outline (run a rounded box, fly an oval, spider a hexagon, rotator an
/// octagon).
Image Portal(PortalKind kind, int sizePx);
int PortalHeightPx(int sizePx);

// ---- spider and rotator pieces ----

/// Rotator zone sign: 1 x 1 blocks, a diamond with a quarter-turn arrow: counter-clockwise and teal
/// for the left turn, clockwise and amber for the right turn.
Image RotatorSign(bool turnLeft, int sizePx);
/// Hook surface tile: 1 x 1 blocks, a violet plate with a bright rim and a ring eyelet in the
/// middle (the spider's colour); tiles in rows and columns.
Image HookTile(int sizePx);

// ---- blocks and ground ----

/// Block body with an outlined edge: 1 x 1 blocks.
Image BlockTile(int sizePx, const Palette& palette = Palette::Night());
/// Border piece laid over a block: 1 x 1 blocks, bright bars on the chosen sides, transparent elsewhere.
Image BlockBorder(bool top, bool left, bool right, bool bottom, int sizePx,
                  const Palette& palette = Palette::Night());

/// Patterns of the editor's palette blocks: light greys tinted by the placed block's colour.
enum class EditorBlockPattern { Panel, Bricks, Checker, Stripes, Rivets };
/// Editor block: 1 x 1 blocks, outlined, with its pattern.
Image EditorBlock(EditorBlockPattern pattern, int sizePx);
/// Ground tile: 1 x 1 blocks, its top edge is the surface; tiles seamlessly left to right.
Image GroundTile(int sizePx, const Palette& palette = Palette::Night());
/// The glowing line along the ground's surface, brightest in the middle and fading at both ends.
Image GroundLine(int widthPx, int heightPx, const Palette& palette = Palette::Night());

// ---- backdrop ----

inline constexpr int kBackgroundCount = 2;
/// Background texture `variant` (0 or 1): sizePx x sizePx, tiles seamlessly both ways; grey so a
/// material colour can tint it; the two variants cross-fade into each other.
Image Background(int variant, int sizePx);

// ---- effects (white by default so particle colours can tint them) ----

/// Soft round dot: sizePx x sizePx.
Image ParticleDot(int sizePx, Color color = {1, 1, 1, 1});
/// Small dust cloud: sizePx x sizePx.
Image DustPuff(int sizePx, Color color = {1, 1, 1, 1});
/// Explosion burst: a bright ring with sparks, sizePx x sizePx.
Image ExplosionRing(int sizePx, Color color = {1, 1, 1, 1});
/// Trail strip: sizePx wide, half as tall; soft across, even along its length, so it stretches.
Image TrailSegment(int sizePx, Color color = {1, 1, 1, 1});

// ---- interface ----

enum class IconKind {
    Play,
    Pause,
    Retry,
    Home,
    Menu,
    Settings,
    Back,
    Close,
    Language,
    Sound,
    SoundOff,
    Music,
    Star,
    Coin,
    Lock,
};
inline constexpr int kIconCount = 15;
/// Icon glyph: sizePx x sizePx, drawn in `color` on transparency (coin: its own gold).
Image Icon(IconKind kind, int sizePx, Color color = {1, 1, 1, 1});
/// Every icon with the name content files give it ("Play", "Pause", ...), in IconKind order.
const std::vector<std::pair<const char*, IconKind>>& IconNames();

/// The word mark "CADENCE" in rounded block letters over a pulse line: heightPx tall, about 3.7 times as
/// wide.
Image Logo(int heightPx);
/// Width in pixels of the logo `heightPx` tall.
int LogoWidthPx(int heightPx);

}  // namespace cadence::art
