/*
 * Connects the art names used in content records to the functions that draw the pictures. Each
 * registered callback receives the record and a pixel size, reads its own parameters from the
 * record and passes them on to one drawing function. Small helpers turn the record's text and
 * colour values into palettes, enum values and tints, and names they don't know are reported
 * through the record's Fail together with the accepted ones.
 */
#include "art/picture_names.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "art/decoration_pictures.h"
#include "art/pictures.h"
#include "platform/content/assets.h"
#include "platform/kit/kit.h"

namespace cadence::art {

namespace {

// A record without a palette gets Night, so Fail is reached only when the key is present with
// another name. Nothing is returned after Fail, so this relies on Fail not returning.
Palette PaletteNamed(const AssetSource& s) {
    std::string name = s.Get<std::string>("palette", "Night");
    if (name == "Night") return Palette::Night();
    if (name == "Dusk") return Palette::Dusk();
    if (name == "Neutral") return Palette::Neutral();
    s.Fail(s.json()["palette"], "unknown palette '" + name + "' (Night, Dusk, Neutral)");
}

// Looks up the text under key by exact, case-sensitive match and returns the paired value. E has
// to be spelled out by the caller, because it can't be deduced from nested braces.
template <class E>
E KindNamed(const AssetSource& s, const char* key, std::initializer_list<std::pair<const char*, E>> names) {
    std::string name = s.Get<std::string>(key, "");
    // Collects the names passed over, so after a failed search it holds the full list for the
    // message, such as "Jump, Gravity, Direction" for an orb.
    std::string list;
    for (auto& [n, v] : names) {
        if (name == n) return v;
        list += (list.empty() ? "" : ", ") + std::string(n);
    }
    // Tells a missing key from an unknown name. A missing key is reported on the whole record, and
    // the key is indexed below only once it is known to exist.
    if (!s.json().contains(key)) s.Fail(s.json(), std::string("a \"") + key + "\" is needed (" + list + ")");
    s.Fail(s.json()[key], "unknown " + std::string(key) + " '" + name + "' (" + list + ")");
}

// Copies the record's colour channel by channel into the Color type the drawing functions take.
// The white default leaves effects and icons untinted.
Color Tint(const AssetSource& s) {
    const cadence::Color c = s.Get<cadence::Color>("color", cadence::Color::White());
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

// The callbacks capture nothing, so they depend on no state from this call.
void RegisterGamePictures() {
    RegisterDecorationPictures();
    RegisterPictureArt("SquareSkin", [](const AssetSource& s, int size) {
        return SquareSkin(s.Get<int>("index", 0), size);
    });
    // Aircraft have 8 skins against 12 square ones, so an index such as 9 suits SquareSkin but not
    // this art.
    RegisterPictureArt("AircraftSkin", [](const AssetSource& s, int size) {
        return AircraftSkin(s.Get<int>("index", 0), size);
    });
    RegisterPictureArt("Spike", [](const AssetSource& s, int size) { return Spike(size, PaletteNamed(s)); });
    RegisterPictureArt("HalfSpike",
                       [](const AssetSource& s, int size) { return HalfSpike(size, PaletteNamed(s)); });
    RegisterPictureArt("Pad", [](const AssetSource& s, int size) {
        return Pad(KindNamed<PadKind>(s, "kind",
                                      {{"Jumper", PadKind::Jumper},
                                       {"JumpBoost", PadKind::JumpBoost},
                                       {"GravityJumperUp", PadKind::GravityJumperUp},
                                       {"GravityJumperDown", PadKind::GravityJumperDown}}),
                   size);
    });
    RegisterPictureArt("Orb", [](const AssetSource& s, int size) {
        return Orb(
            KindNamed<OrbKind>(
                s, "kind",
                {{"Jump", OrbKind::Jump}, {"Gravity", OrbKind::Gravity}, {"Direction", OrbKind::Direction}}),
            size);
    });
    RegisterPictureArt("Portal", [](const AssetSource& s, int size) {
        return Portal(KindNamed<PortalKind>(s, "kind",
                                            {{"Run", PortalKind::Run},
                                             {"Fly", PortalKind::Fly},
                                             {"Spider", PortalKind::Spider},
                                             {"Rotator", PortalKind::Rotator}}),
                      size);
    });
    // Uses bool as the looked-up type: the value is RotatorSign's turnLeft argument, so Left must
    // map to true.
    RegisterPictureArt("RotatorSign", [](const AssetSource& s, int size) {
        return RotatorSign(KindNamed<bool>(s, "kind", {{"Left", true}, {"Right", false}}), size);
    });
    RegisterPictureArt("HookTile", [](const AssetSource&, int size) { return HookTile(size); });
    RegisterPictureArt("BlockTile",
                       [](const AssetSource& s, int size) { return BlockTile(size, PaletteNamed(s)); });
    RegisterPictureArt("BlockBorder", [](const AssetSource& s, int size) {
        // Sides as letters: "t", "tl", "tlr", "tlrb", "tb" (top, left, right, bottom).
        const std::string sides = s.Get<std::string>("sides", "t");
        // Only the presence of a letter counts, so "lt" equals "tl" and other letters are ignored.
        // For "tb" the flags are top and bottom true, left and right false.
        auto has = [&](char side) { return sides.find(side) != std::string::npos; };
        return BlockBorder(has('t'), has('l'), has('r'), has('b'), size, PaletteNamed(s));
    });
    RegisterPictureArt("EditorBlock", [](const AssetSource& s, int size) {
        return EditorBlock(KindNamed<EditorBlockPattern>(s, "pattern",
                                                         {{"Panel", EditorBlockPattern::Panel},
                                                          {"Bricks", EditorBlockPattern::Bricks},
                                                          {"Checker", EditorBlockPattern::Checker},
                                                          {"Stripes", EditorBlockPattern::Stripes},
                                                          {"Rivets", EditorBlockPattern::Rivets}}),
                           size);
    });
    RegisterPictureArt("GroundTile",
                       [](const AssetSource& s, int size) { return GroundTile(size, PaletteNamed(s)); });
    RegisterPictureArt("GroundLine", [](const AssetSource& s, int size) {
        return GroundLine(s.Get<int>("width", size), s.Get<int>("height", 8), PaletteNamed(s));
    });
    RegisterPictureArt("Background", [](const AssetSource& s, int size) {
        return Background(s.Get<int>("variant", 0), size);
    });
    RegisterPictureArt("ParticleDot",
                       [](const AssetSource& s, int size) { return ParticleDot(size, Tint(s)); });
    RegisterPictureArt("DustPuff", [](const AssetSource& s, int size) { return DustPuff(size, Tint(s)); });
    RegisterPictureArt("ExplosionRing",
                       [](const AssetSource& s, int size) { return ExplosionRing(size, Tint(s)); });
    RegisterPictureArt("TrailSegment",
                       [](const AssetSource& s, int size) { return TrailSegment(size, Tint(s)); });
    // Here size is the logo's height, not its width, so the picture comes out about 3.64 times as
    // wide as size.
    RegisterPictureArt("Logo", [](const AssetSource&, int size) { return Logo(size); });
    RegisterPictureArt("Icon", [](const AssetSource& s, int size) {
        const std::string icon = s.Get<std::string>("icon", "");
        for (const auto& [name, kind] : IconNames()) {
            if (icon == name) return Icon(kind, size, Tint(s));
        }
        // Points the error at the icon value when there is one, otherwise at the whole record, so
        // a missing key is never indexed.
        s.Fail(s.json().contains("icon") ? s.json()["icon"] : s.json(), "unknown icon '" + icon + "'");
    });
}

}  // namespace cadence::art
