/*
 * Steps through a list of palette changes with one zone. InitTrigger stands it at the first
 * record; each entry sends the pending record's palette to the beat trigger, then sets the zone up
 * for the next record. After the last one the object goes inactive.
 */
#include "presentation/color_trigger.h"

#include "platform/content/registry.h"
#include "platform/physics/physics.h"
#include "presentation/beat_trigger.h"

namespace cadence {

CADENCE_RECORD(ColorTriggerData, "ColorTriggerData") {
    t.Field("index", &ColorTriggerData::index);
    t.Field("pos", &ColorTriggerData::pos);
    t.Field("rot", &ColorTriggerData::rot);
    t.Field("colSize", &ColorTriggerData::colSize);
}

CADENCE_COMPONENT(ColorTrigger, "ColorTrigger", Trigger) {
    t.Field("beatTrigger", &ColorTrigger::beatTrigger);
    t.Field("boxCollider", &ColorTrigger::boxCollider);
    t.Field("colorTriggerDatas", &ColorTrigger::colorTriggerDatas);
}

void ColorTrigger::InitTrigger() {
    if (colorTriggerDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    colorTriggerTransform = &transform();
    colorTriggerTransform->SetPosition(colorTriggerDatas[0].pos);
    ArmZone();
}

void ColorTrigger::Triggered() {
    const int count = static_cast<int>(colorTriggerDatas.size());
    if (index >= count || !colorTriggerTransform) return;
    // The member index counts records, while the record's own index names a palette. The entry is
    // spent even when SetColorLerpIndex ignores the call because the beat trigger's object is
    // inactive.
    if (beatTrigger) beatTrigger->SetColorLerpIndex(colorTriggerDatas[static_cast<size_t>(index)].index);
    ++index;
    if (index >= count) {
        gameObject().SetActive(false);
        return;
    }
    const ColorTriggerData& next = colorTriggerDatas[static_cast<size_t>(index)];
    colorTriggerTransform->SetPosition(next.pos);
    colorTriggerTransform->SetLocalEulerAngles(next.rot);
    if (boxCollider) boxCollider->size = next.colSize;
    // Armed last, once position, rotation and size all belong to the new record.
    ArmZone();
}

}  // namespace cadence
