/*
 * Walks one trigger through a list of positions: each hit runs the current record's block events,
 * then moves the trigger to the next record and arms it again. After the last record the scene
 * object goes off.
 */
#include "presentation/event_object_system.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_RECORD(EventData, "EventData") {
    t.Field("triggerPosition", &EventData::triggerPosition);
    t.Field("blockEvents", &EventData::blockEvents);
    t.Field("index", &EventData::index);
}

CADENCE_COMPONENT(EventObjectSystem, "EventObjectSystem", Trigger) {
    t.Field("eventDatas", &EventObjectSystem::eventDatas);
}

void EventData::DoEvent() const {
    for (const auto& e : blockEvents)
        if (e) e->DoEvent(index);
}

void EventObjectSystem::InitTrigger() {
    if (eventDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    _transform = &transform();
    const Vec2 p = eventDatas[0].triggerPosition;
    _transform->SetPosition(Vec3{p.x, p.y, 0});
    ArmZone();
}

void EventObjectSystem::Triggered() {
    const int count = static_cast<int>(eventDatas.size());
    // Without InitTrigger, or with an empty list, there is no stored transform and the hit is
    // ignored.
    if (index >= count || !_transform) return;
    eventDatas[static_cast<size_t>(index)].DoEvent();
    // With two records, the first hit leaves index 1 and moves on; the second makes it 2 and ends
    // the run.
    ++index;
    if (index >= count) {
        gameObject().SetActive(false);
        return;
    }
    const Vec2 p = eventDatas[static_cast<size_t>(index)].triggerPosition;
    _transform->SetPosition(Vec3{p.x, p.y, 0});
    ArmZone();
}

}  // namespace cadence
