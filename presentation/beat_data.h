#pragma once
// What a beat trigger drives: colour slots of shared materials, the pulses of each beat, the
// colour palettes and the texture cross-fades. All times in seconds of frame time; a `time`
// parameter of a lerp or transition is normalised progress (1 or more: finished).
#include <memory>
#include <string>
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/math.h"

namespace cadence {

class Material;
class Texture;

/// One colour slot: a named colour property of one shared material. An asset record
/// (type "music-color"), shared by every beat, palette and trigger that names it; one write
/// recolours every object drawn with the material.
struct MusicColorData {
    CADENCE_TYPE(MusicColorData);
    std::string name;                     ///< label for authoring
    std::shared_ptr<Material> material;   ///< the shared material written to
    std::string propertyName = "_Color";  ///< its colour property
    bool animate = true;                  ///< takes part in beat pulses
    Color baseColor = Color::White();     ///< resting colour; palettes change it at run time

    Color CurrentColor() const { return currentColor; }
    Color LastColor() const { return lastColor; }

    /// currentColor = lastColor = baseColor, written.
    void Reset();
    /// Rise: lerp(baseColor, beatColor, time) written; becomes currentColor and lastColor.
    void LerpIN(Color beatColor, float time);
    /// Fall: lerp(currentColor, baseColor, time) written; becomes lastColor.
    void LerpOUT(float time);
    /// Palette step: lerp(lastColor, newBaseColor, time) becomes baseColor and currentColor.
    void LerpTransition(Color newBaseColor, float time);

  private:
    void Write(Color c) const;
    Color currentColor = Color::White();
    Color lastColor = Color::White();
};

/// One pulse shape: the peak colour and the rise and fall times (seconds).
struct BeatData {
    CADENCE_TYPE(BeatData);
    std::string name;
    Color beatColor = Color::White();
    float timeUp = 0.05f;
    float timeDown = 0.2f;
};

/// The colour slots one beat pulses, with its pulse shapes (chosen per position).
struct Beat {
    CADENCE_TYPE(Beat);
    std::string name;
    std::vector<BeatData> beatDatas;
    std::vector<std::shared_ptr<MusicColorData>> musicColorDatas;

    bool IsEndAnimation() const { return isEndAnimation; }
    bool IsBaseState() const { return isBaseState; }

    /// Every slot back to its resting colour (animate or not); timers and phase cleared.
    void Reset();
    /// One frame of the pulse with beatDatas[indexOfData]: the rise, then the fall.
    void Animate(int indexOfData, float dt);
    void LerpIN(int index, float dt);
    void LerpOUT(int index, float dt);
    /// LerpTransition of every slot (the palette cross-fade does not use it).
    void AnimateTransition(Color newBaseColor, float time);

  private:
    bool isEndAnimation = false;
    bool isBaseState = true;
    float time = 0;
};

struct BeatContainer {
    CADENCE_TYPE(BeatContainer);
    std::vector<Beat> beats;
};

/// A colour palette: one resting colour per palette index for each of its slots.
struct LerpColorData {
    CADENCE_TYPE(LerpColorData);
    std::string name;
    std::vector<Color> colors;
    std::vector<std::shared_ptr<MusicColorData>> musicColorDatas;

    void AnimateTransition(int index, float time);
    /// Every slot's resting colour = colors[index], then reset.
    void Reset(int index);
};

/// One texture put in place: the material's texture property and the texture.
struct TextureTransition {
    CADENCE_TYPE(TextureTransition);
    std::string propertyName = "_SecondTex";
    std::shared_ptr<Texture> texture;
    void Apply(Material& material) const;
};

/// A material whose blend value (a float property) cross-fades between targets while the
/// textures named by index are put in place.
struct TextureTransitionData {
    CADENCE_TYPE(TextureTransitionData);
    std::string name;
    std::shared_ptr<Material> material;
    std::string propertyName = "_Blend";
    std::vector<TextureTransition> textureTransitions;
    std::vector<float> lerps;

    float CurrentLerp() const { return currentLerp; }
    /// Blend = lerps[lerpIndex] (written), texture textureIndex applied.
    void Reset(int textureIndex, int lerpIndex);
    /// Blend step toward lerps[index]; nothing is written when already there.
    void Lerp(int index, float time);

  private:
    float currentLerp = 0;
};

/// Everything one beat trigger drives.
struct BeatTriggerData {
    CADENCE_TYPE(BeatTriggerData);
    BeatContainer beatContainer;
    std::vector<LerpColorData> lerpColorDatas;
    std::vector<TextureTransitionData> textureTransitionDatas;
    int lerpColorIndex = 0;      ///< palette in force (authored: at level start)
    int textureIndex = 0;        ///< texture in place (authored: at level start)
    int textureLerpIndex = 0;    ///< blend target (authored: at level start)
    float lerpColorTime = 0.5f;  ///< seconds of a palette or texture cross-fade

    /// The level-start look: palette lerpColorIndex, texture textureIndex, blend textureLerpIndex.
    void Reset();
    void ApplyTextureTransition(int textureIndex, int textureLerpIndex);
    void AnimateColorTransition(float time);
    void AnimateTextureTransition(float time);
};

/// One beat position of the zone: where it stands, its size and the pulse shape it starts.
struct TriggerData {
    CADENCE_TYPE(TriggerData);
    Vec2 position{};
    Vec2 size{1, 1};
    int beatDataIndex = 0;
    TriggerData() = default;
    TriggerData(Vec2 p, Vec2 s) : position(p), size(s) {}
    TriggerData(Vec2 p, Vec2 s, int index) : position(p), size(s), beatDataIndex(index) {}
};

}  // namespace cadence
