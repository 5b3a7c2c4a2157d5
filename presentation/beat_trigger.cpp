#include "presentation/beat_trigger.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"

namespace cadence {

CADENCE_COMPONENT(BeatTrigger, "BeatTrigger", Trigger) {
    t.Field("boxCollider2D", &BeatTrigger::boxCollider2D);
    t.Field("beatTriggerData", &BeatTrigger::beatTriggerData);
    t.Field("triggerDatas", &BeatTrigger::triggerDatas);
    t.Operation("SetColorLerpIndex", &BeatTrigger::SetColorLerpIndex);
}

void BeatTrigger::PlaceZone(Vec2 position, Vec2 size) {
    _transform->SetPosition(Vec3{position.x, position.y, 0});
    if (boxCollider2D) boxCollider2D->size = size;
}

void BeatTrigger::InitTrigger() {
    SetEnabled(false);
    if (triggerDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    _transform = &transform();
    PlaceZone(triggerDatas[0].position, triggerDatas[0].size);
    ArmZone();
    // Slots pulsed by a beat but in no palette get their resting colour back too: the shared
    // material may still hold a pulse a previous attempt left half-way.
    for (auto& beat : beatTriggerData.beatContainer.beats) beat.Reset();
    beatTriggerData.Reset();
}

void BeatTrigger::Triggered() {
    // Spent: the zone is out of the world, but a call from code must not read past the list.
    if (!_transform || indexOfPosition >= static_cast<int>(triggerDatas.size())) return;
    if (!colorTransition) {
        for (auto& beat : beatTriggerData.beatContainer.beats) beat.Reset();
        doBeat = true;
        beatDataIndex = triggerDatas[static_cast<size_t>(indexOfPosition)].beatDataIndex;
        ++pulsesStarted_;
        SetEnabled(true);
    }
    ++indexOfPosition;
    if (indexOfPosition < static_cast<int>(triggerDatas.size())) {
        const TriggerData& next = triggerDatas[static_cast<size_t>(indexOfPosition)];
        PlaceZone(next.position, next.size);
        ArmZone();
    } else {
        PlaceZone({0, 0}, {0, 0});
        // A box of no size is no shape at all: the zone leaves the world instead.
        if (boxCollider2D) boxCollider2D->SetEnabled(false);
        if (!doBeat && !colorTransition && !textureTransition) EndOfWork();
    }
}

void BeatTrigger::Update() {
    const float dt = Time::deltaTime();
    if (colorTransition || textureTransition) {
        time += dt;
        const float t = beatTriggerData.lerpColorTime > 0 ? time / beatTriggerData.lerpColorTime : 1.0f;
        if (colorTransition) beatTriggerData.AnimateColorTransition(t);
        if (textureTransition) beatTriggerData.AnimateTextureTransition(t);
        if (t >= 1) {
            colorTransition = false;
            textureTransition = false;
            EndOfWork();
            return;
        }
    }
    if (doBeat && !colorTransition) {
        size_t ended = 0;
        auto& beats = beatTriggerData.beatContainer.beats;
        for (auto& beat : beats) {
            if (beat.IsEndAnimation())
                ++ended;
            else
                beat.Animate(beatDataIndex, dt);
        }
        if (ended == beats.size()) {
            doBeat = false;
            EndOfWork();
        }
    }
}

void BeatTrigger::EndOfWork() {
    // The unfinished change (a pulse or a texture cross-fade) keeps the update running.
    if (doBeat || colorTransition || textureTransition) return;
    SetEnabled(false);
    if (indexOfPosition >= static_cast<int>(triggerDatas.size())) gameObject().SetActive(false);
}

void BeatTrigger::SetColorLerpIndex(int index) {
    if (!gameObject().activeInHierarchy()) return;
    for (auto& beat : beatTriggerData.beatContainer.beats) beat.Reset();
    beatTriggerData.lerpColorIndex = index;
    time = 0;
    doBeat = false;
    colorTransition = true;
    SetEnabled(true);
}

void BeatTrigger::SetTextureData(int textureIndex, int lerpIndex) {
    if (!gameObject().activeInHierarchy()) return;
    beatTriggerData.ApplyTextureTransition(textureIndex, lerpIndex);
    time = 0;
    textureTransition = true;
    SetEnabled(true);
}

}  // namespace cadence
