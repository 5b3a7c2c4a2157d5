/*
 * Moves one trigger zone along a list of records and sends the entered record's indices to the
 * beat trigger. InitTrigger places the zone for record 0; Triggered acts on the current record,
 * then advances and places the zone for the next. Place also arms the zone, so a move and its
 * arming stay together.
 */
#include "presentation/texture_trigger.h"

#include "platform/content/registry.h"
#include "platform/physics/physics.h"
#include "presentation/beat_trigger.h"

namespace cadence {

CADENCE_RECORD(TextureTriggerData, "TextureTriggerData") {
    t.Field("position", &TextureTriggerData::position);
    t.Field("size", &TextureTriggerData::size);
    t.Field("textureIndex", &TextureTriggerData::textureIndex);
    t.Field("lerpIndex", &TextureTriggerData::lerpIndex);
}

CADENCE_COMPONENT(TextureTrigger, "TextureTrigger", Trigger) {
    t.Field("beatTrigger", &TextureTrigger::beatTrigger);
    t.Field("boxCollider2D", &TextureTrigger::boxCollider2D);
    t.Field("textureTriggerDatas", &TextureTrigger::textureTriggerDatas);
}

// Needs _transform, which InitTrigger sets before its first call.
void TextureTrigger::Place(const TextureTriggerData& data) {
    _transform->SetPosition(Vec3{data.position.x, data.position.y, 0});
    if (boxCollider2D) boxCollider2D->size = data.size;
    ArmZone();
}

void TextureTrigger::InitTrigger() {
    if (textureTriggerDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    _transform = &transform();
    Place(textureTriggerDatas[0]);
}

void TextureTrigger::Triggered() {
    const int count = static_cast<int>(textureTriggerDatas.size());
    if (currentIndex >= count || !_transform) return;
    // The record whose zone was just entered, so record 0 acts on the first entry and not at the
    // start.
    const TextureTriggerData& r = textureTriggerDatas[static_cast<size_t>(currentIndex)];
    if (beatTrigger) beatTrigger->SetTextureData(r.textureIndex, r.lerpIndex);
    ++currentIndex;
    // With 2 records, the second entry still sends its texture request, then raises the index to 2
    // and switches the object off.
    if (currentIndex >= count) {
        gameObject().SetActive(false);
        return;
    }
    Place(textureTriggerDatas[static_cast<size_t>(currentIndex)]);
}

}  // namespace cadence
