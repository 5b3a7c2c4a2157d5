/*
 * Drives material colours and textures in time with beats and cross-fades. Beat alternates a rise
 * and a fall, passing progress to each MusicColorData, which blends its colours and writes the
 * result to a material. BeatTriggerData holds the chosen indices and runs the slower changes of
 * rest colour and texture through LerpColorData and TextureTransitionData. Reset comes first,
 * since later blends start from the state it stores.
 */
#include "presentation/beat_data.h"

#include "platform/content/registry.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace cadence {

CADENCE_RECORD(MusicColorData, "MusicColorData") {
    t.Field("name", &MusicColorData::name);
    t.Field("material", &MusicColorData::material);
    t.Field("propertyName", &MusicColorData::propertyName);
    t.Field("animate", &MusicColorData::animate);
    t.Field("baseColor", &MusicColorData::baseColor);
}

CADENCE_RECORD(BeatData, "BeatData") {
    t.Field("name", &BeatData::name);
    t.Field("beatColor", &BeatData::beatColor);
    t.Field("timeUp", &BeatData::timeUp);
    t.Field("timeDown", &BeatData::timeDown);
}

CADENCE_RECORD(Beat, "Beat") {
    t.Field("name", &Beat::name);
    t.Field("beatDatas", &Beat::beatDatas);
    t.Field("musicColorDatas", &Beat::musicColorDatas);
}

CADENCE_RECORD(BeatContainer, "BeatContainer") {
    t.Field("beats", &BeatContainer::beats);
}

CADENCE_RECORD(LerpColorData, "LerpColorData") {
    t.Field("name", &LerpColorData::name);
    t.Field("colors", &LerpColorData::colors);
    t.Field("musicColorDatas", &LerpColorData::musicColorDatas);
}

CADENCE_RECORD(TextureTransition, "TextureTransition") {
    t.Field("propertyName", &TextureTransition::propertyName);
    t.Field("texture", &TextureTransition::texture);
}

CADENCE_RECORD(TextureTransitionData, "TextureTransitionData") {
    t.Field("name", &TextureTransitionData::name);
    t.Field("material", &TextureTransitionData::material);
    t.Field("propertyName", &TextureTransitionData::propertyName);
    t.Field("textureTransitions", &TextureTransitionData::textureTransitions);
    t.Field("lerps", &TextureTransitionData::lerps);
}

CADENCE_RECORD(BeatTriggerData, "BeatTriggerData") {
    t.Field("beatContainer", &BeatTriggerData::beatContainer);
    t.Field("lerpColorDatas", &BeatTriggerData::lerpColorDatas);
    t.Field("textureTransitionDatas", &BeatTriggerData::textureTransitionDatas);
    t.Field("lerpColorIndex", &BeatTriggerData::lerpColorIndex);
    t.Field("textureIndex", &BeatTriggerData::textureIndex);
    t.Field("textureLerpIndex", &BeatTriggerData::textureLerpIndex);
    t.Field("lerpColorTime", &BeatTriggerData::lerpColorTime);
}

CADENCE_RECORD(TriggerData, "TriggerData") {
    t.Field("position", &TriggerData::position);
    t.Field("size", &TriggerData::size);
    t.Field("beatDataIndex", &TriggerData::beatDataIndex);
}

// ---- MusicColorData ---------------------------------------------------------------------------

void MusicColorData::Write(Color c) const {
    // Without a material nothing is drawn, but the callers still update their stored colours.
    if (material) material->SetColor(propertyName, c);
}

void MusicColorData::Reset() {
    // All three colours start at rest, so a fall or cross-fade that comes before any rise also
    // begins from baseColor.
    currentColor = lastColor = baseColor;
    Write(baseColor);
}

void MusicColorData::LerpIN(Color beatColor, float time) {
    Color c = math::Lerp(baseColor, beatColor, time);
    // Remembered as the peak from which LerpOUT descends; LerpOUT leaves it unchanged so that the
    // fall stays a straight line.
    currentColor = c;
    Write(c);
    lastColor = c;
}

void MusicColorData::LerpOUT(float time) {
    // From the peak the rise reached, in a straight line back to rest.
    Color c = math::Lerp(currentColor, baseColor, time);
    // Tracks the colour on show, so a cross-fade that begins in mid-fall leaves from there without
    // a jump.
    lastColor = c;
    Write(c);
}

void MusicColorData::LerpTransition(Color newBaseColor, float time) {
    // lastColor stays the start colour for the whole cross-fade.
    Color c = math::Lerp(lastColor, newBaseColor, time);
    // The rest colour moves along with the fade, so a beat that rises afterwards starts from the
    // new colour.
    baseColor = c;
    currentColor = c;
    Write(c);
}

// ---- Beat -------------------------------------------------------------------------------------

void Beat::Reset() {
    for (auto& m : musicColorDatas)
        if (m) m->Reset();
    time = 0;
    isEndAnimation = false;
    isBaseState = true;
}

void Beat::Animate(int indexOfData, float dt) {
    // isBaseState picks the phase: true while rising, false while falling. A call advances one
    // phase only, even when that phase ends within it.
    if (isBaseState)
        LerpIN(indexOfData, dt);
    else
        LerpOUT(indexOfData, dt);
}

void Beat::LerpIN(int index, float dt) {
    // at() throws on an index outside the list; a negative one becomes a huge size_t and throws
    // too.
    const BeatData& data = beatDatas.at(static_cast<size_t>(index));
    time += dt;
    // A timeUp of 0 jumps to the peak in one call and avoids dividing by zero. With timeUp 0.2 and
    // steps of 0.15, t is 0.75, then 1.5, which ends the rise.
    float t = data.timeUp > 0 ? time / data.timeUp : 1.0f;
    for (auto& m : musicColorDatas)
        if (m && m->animate) m->LerpIN(data.beatColor, t);
    if (t >= 1) {
        // Time left over is dropped: the fall starts from 0.
        time = 0;
        isBaseState = false;
    }
}

void Beat::LerpOUT(int index, float dt) {
    const BeatData& data = beatDatas.at(static_cast<size_t>(index));
    time += dt;
    float t = data.timeDown > 0 ? time / data.timeDown : 1.0f;
    for (auto& m : musicColorDatas)
        if (m && m->animate) m->LerpOUT(t);
    if (t >= 1) {
        time = 0;
        // Raised after a full rise and fall, and lowered in Reset. Animate does not test it, so a
        // further call starts another rise.
        isEndAnimation = true;
        isBaseState = true;
    }
}

void Beat::AnimateTransition(Color newBaseColor, float t) {
    // animate is not tested here, unlike in the beat phases: colours that ignore the beat still
    // follow a change of rest colour.
    for (auto& m : musicColorDatas)
        if (m) m->LerpTransition(newBaseColor, t);
}

// ---- LerpColorData ----------------------------------------------------------------------------

void LerpColorData::AnimateTransition(int index, float time) {
    const Color target = colors.at(static_cast<size_t>(index));
    for (auto& m : musicColorDatas)
        if (m) m->LerpTransition(target, time);
}

void LerpColorData::Reset(int index) {
    const Color base = colors.at(static_cast<size_t>(index));
    for (auto& m : musicColorDatas) {
        if (!m) continue;
        // Must come before Reset, which copies baseColor into the other colours and onto the
        // material.
        m->baseColor = base;
        m->Reset();
    }
}

// ---- textures ---------------------------------------------------------------------------------

void TextureTransition::Apply(Material& material) const {
    material.SetTexture(propertyName, texture);
}

void TextureTransitionData::Reset(int textureIndex, int lerpIndex) {
    // Stored before the material test, so the current value is known even when there is nothing to
    // write to.
    currentLerp = lerps.at(static_cast<size_t>(lerpIndex));
    if (!material) return;
    material->SetFloat(propertyName, currentLerp);
    textureTransitions.at(static_cast<size_t>(textureIndex)).Apply(*material);
}

void TextureTransitionData::Lerp(int index, float time) {
    const float target = lerps.at(static_cast<size_t>(index));
    // Already there: the property is left untouched for the whole cross-fade.
    if (currentLerp == target) return;
    // currentLerp stays at the start value during the fade, which keeps it linear: from 0.2 to 1,
    // time 0.5 gives 0.6. It takes the target only once time reaches 1.
    if (material) material->SetFloat(propertyName, math::Lerp(currentLerp, target, time));
    if (time >= 1) currentLerp = target;
}

// ---- BeatTriggerData --------------------------------------------------------------------------

void BeatTriggerData::Reset() {
    for (auto& l : lerpColorDatas) l.Reset(lerpColorIndex);
    for (auto& d : textureTransitionDatas) d.Reset(textureIndex, textureLerpIndex);
}

void BeatTriggerData::ApplyTextureTransition(int newTextureIndex, int newLerpIndex) {
    // Textures switch at once, and only if the index changes. The new lerp index is merely stored;
    // AnimateTextureTransition then fades towards it, so call this first.
    if (newTextureIndex != textureIndex) {
        for (auto& d : textureTransitionDatas) {
            if (d.material) d.textureTransitions.at(static_cast<size_t>(newTextureIndex)).Apply(*d.material);
        }
    }
    textureIndex = newTextureIndex;
    textureLerpIndex = newLerpIndex;
}

void BeatTriggerData::AnimateColorTransition(float time) {
    // The index is read on every call, so it must hold the new colour before the fade starts and
    // stay put until it ends.
    for (auto& l : lerpColorDatas) l.AnimateTransition(lerpColorIndex, time);
}

void BeatTriggerData::AnimateTextureTransition(float time) {
    for (auto& d : textureTransitionDatas) d.Lerp(textureLerpIndex, time);
}

}  // namespace cadence
