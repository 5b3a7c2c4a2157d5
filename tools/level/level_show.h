#pragma once
// The level's light show, authored by bar and beat of its music: beat pulses on colour slots,
// palette and texture changes, camera shakes, particle changes and moving blocks. The builder
// turns each moment into a position along the run (speed and direction changes) and writes the
// trigger objects of the level scene.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cadence::level {

struct LinedJson;
struct LevelSource;

struct ShowColor {
    float r = 1, g = 1, b = 1, a = 1;
};

/// A pulse shape: peak colour and rise and fall times (seconds).
struct ShowShape {
    ShowColor color;
    float up = 0.05f, down = 0.25f;
};

/// A group of colour slots pulsed together, with one shape per shape name of the show.
struct ShowBeat {
    std::string name;
    std::vector<std::string> slots;  ///< slot names
    std::vector<ShowShape> shapes;   ///< by the show's shape index
};

struct ShowPalette {
    std::string name;
    std::vector<ShowColor> colors;  ///< by slot index
};

struct ShowMoment {
    float beat = 0;  ///< beats from the level start (bar 1, beat 1 is 0)
    int line = 0;
};

struct ShowPulse : ShowMoment {
    int shape = 0;
};
struct ShowPaletteChange : ShowMoment {
    int palette = 0;
};
struct ShowTextureChange : ShowMoment {
    int texture = 0;
};
struct ShowShake : ShowMoment {
    float power = 0.3f, duration = 0.5f;
};
struct ShowParticles : ShowMoment {
    ShowColor color;
    std::string texture;  ///< picture/texture asset path, or empty
    bool active = true;
};
struct ShowStep : ShowMoment {
    std::optional<std::pair<float, float>> to;    ///< offset of the block's centre from its place, units
    std::optional<std::pair<float, float>> size;  ///< the block's size, units
};
struct ShowMover {
    std::string name;
    float x = 0, y = 0;  ///< lower-left corner, units (placed like a block piece)
    float width = 1, height = 1;
    float animationTime = 1, acceleration = 1;
    std::vector<ShowStep> steps;
};

struct LevelShow {
    bool present = false;
    std::vector<std::string> slotNames;
    std::vector<std::string> slotRecords;  ///< music-color record paths, by slot index
    std::vector<std::string> shapeNames;
    std::vector<ShowBeat> beats;
    std::vector<ShowPalette> palettes;
    int startPalette = 0;
    float crossFade = 0.5f;  ///< seconds of palette and texture cross-fades
    std::string textureMaterial = "level/background-material";
    std::string textureLayer = "_SecondTex";
    std::string blendProperty = "_Blend";
    std::vector<std::string> textures;  ///< texture asset paths; 0 is the material's own first one
    std::string particleMaterial = "level/ambient-material";
    int particleEmitter = 10;  ///< kit object id of the ambient emitter
    float zoneWidth = 0.5f;    ///< units along the run
    float zoneHeight = 30, zoneY = 5;
    std::vector<ShowPulse> pulses;
    std::vector<ShowPaletteChange> paletteChanges;
    std::vector<ShowTextureChange> textureChanges;
    std::vector<ShowShake> shakes;
    std::vector<ShowParticles> particles;
    std::vector<ShowMover> movers;
};

/// Reads the source's "show" (when there is one) into level.show; throws LevelSourceError with
/// file, line and field. Needs level's tempo, speed, offset and direction changes.
void ParseLevelShow(const LinedJson& doc, const std::string& file, LevelSource& level);

/// Appends the trigger objects (ids from 900 on) and the moving blocks (ids from 950 on) of the
/// show; adds a note to level.notes for every zone widened to one physics step's travel.
void AppendShowObjects(const LevelSource& level, nlohmann::ordered_json& objects);

/// Units the character covers in one physics step (0.02 s): the least width of a zone.
float StepTravel(const LevelSource& level);

}  // namespace cadence::level
