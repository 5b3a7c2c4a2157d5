#pragma once
// What a level source says about the time line and the decoration: how level objects appear and
// disappear, the offset groups that move those moments, and the decoration the author places.
#include <string>
#include <vector>

namespace cadence::level {

/// Appear / disappear animation names as written in level sources.
const std::vector<std::string>& AnimationNames();

struct OffsetGroupSource {
    std::string name;
    float offset = 0;  ///< units
};

struct TimelineSettings {
    /// Animation per piece kind name ("spike", ...); "*" for every other kind.
    std::vector<std::pair<std::string, std::string>> appear{{"*", "fade"}};
    std::vector<std::pair<std::string, std::string>> disappear{{"*", "fade"}};
    float appearSeconds = 0.4f;     ///< how long an appear animation lasts
    float disappearSeconds = 0.4f;  ///< how long a disappear animation lasts
    float behind = 8;               ///< units past an object at which it starts to disappear
    /// Index 0 is the implicit "Default" group (offset 0); the author's follow.
    std::vector<OffsetGroupSource> offsetGroups{{"Default", 0}};

    /// The animation of a piece kind (the kind's entry, else "*").
    std::string AppearFor(const std::string& kind) const;
    std::string DisappearFor(const std::string& kind) const;
    /// Index of the named group, or -1.
    int GroupIndex(const std::string& name) const;
};

enum class DecorationKind {
    Light,    // a flickering background light (BG_Light), cleaned up once seen
    Arrow,    // a chevron pulsing on the beat, pointing the way (Arrow)
    Spinner,  // a turning star (RotateObject), cleaned up once seen
    Sparks,   // drifting sparks simulated from their first sight (ParticleOptimizer)
    Pillar,   // a dim background column: plain scenery
    Flash,    // a light flashed by the time line when the character gets there (Illumination)
};

struct Decoration {
    DecorationKind kind = DecorationKind::Light;
    float x = 0;        ///< units
    float y = 0;        ///< units
    float size = 1;     ///< units (pillars: width)
    float height = 0;   ///< pillars only
    float sign = 1;     ///< the running direction where it stands
    float along = -1;   ///< flashes: path length at which the character triggers it
    std::string color;  ///< optional "#rrggbb" tint
    int group = 0;      ///< flashes: offset group of the flash distance
    int line = 0;
};

}  // namespace cadence::level
