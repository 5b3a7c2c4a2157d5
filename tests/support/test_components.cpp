/*
 * Describes the test types to the content system by tying the names used in content to member
 * pointers, for fields and for the operations that event bindings call. TestRegistry gathers the
 * component types, and RegisterTestAssets adds the loaders for the two asset types. Members
 * without an entry, such as Mover's awakeCalls, are plain state for the tests to read.
 */
#include "tests/support/test_components.h"

#include "platform/content/assets.h"

namespace cadence::testing {

CADENCE_RECORD(ShakeData, "ShakeData") {
    t.Field("power", &ShakeData::power);
    t.Field("duration", &ShakeData::duration);
    t.Field("triggerPosition", &ShakeData::triggerPosition);
}

CADENCE_RECORD(Palette, "Palette") {
    t.Field("title", &Palette::title);
    t.Field("colors", &Palette::colors);
    t.Field("next", &Palette::next);
}

CADENCE_COMPONENT(Mover, "Mover", Component) {
    t.Field("count", &Mover::count);
    t.Field("speed", &Mover::speed);
    t.Field("loop", &Mover::loop);
    t.Field("label", &Mover::label);
    t.Field("mode", &Mover::mode);
    t.Field("offset", &Mover::offset);
    t.Field("target", &Mover::target);
    t.Field("tint", &Mover::tint);
    t.Field("steps", &Mover::steps);
    t.Field("shakes", &Mover::shakes);
    t.Field("follow", &Mover::follow);
    t.Field("anchor", &Mover::anchor);
    t.Field("partner", &Mover::partner);
    t.Field("group", &Mover::group);
    t.Field("palette", &Mover::palette);
    t.Field("picture", &Mover::picture);
    t.Field("spawn", &Mover::spawn);
    t.Field("onDone", &Mover::onDone);
    t.Operation("Count", &Mover::Count);
    t.Operation("SetSpeed", &Mover::SetSpeed);
    t.Operation("SetLabel", &Mover::SetLabel);
    t.Operation("SetLoop", &Mover::SetLoop);
    t.Operation("Add", &Mover::Add);
}

CADENCE_COMPONENT(Trigger, "Trigger", Component) {
    t.Field("triggerDistance", &Trigger::triggerDistance);
    t.Operation("Fire", &Trigger::Fire);
}

// Naming Trigger as the base brings in triggerDistance and Fire, so only the added field is
// listed.
CADENCE_COMPONENT(PulseTrigger, "PulseTrigger", Trigger) {
    t.Field("pulses", &PulseTrigger::pulses);
}

CADENCE_COMPONENT(Marker, "Marker", Component) {
    t.Field("value", &Marker::value);
    t.Operation("Bump", &Marker::Bump);
}

// Built on the first call and shared afterwards. Trigger is not added, as it is abstract and can't
// be created.
const Registry& TestRegistry() {
    static const Registry registry = [] {
        Registry r;
        r.Add<Mover>();
        r.Add<PulseTrigger>();
        r.Add<Marker>();
        return r;
    }();
    return registry;
}

void RegisterTestAssets() {
    Assets::RegisterRecord<Palette>("palette");
    Assets::Register<Picture>("picture", [](const AssetSource& s) {
        auto p = std::make_shared<Picture>();
        p->source = s.Get<std::string>("source", "");
        p->size = s.Get<int>("size", 16);
        // A missing size becomes 16, so a size of 0 or less must come from the file; the lookup
        // therefore finds a value to attach the error to.
        if (p->size <= 0) s.Fail(s.json().at("size"), "a picture has a positive size");
        return p;
    });
}

}  // namespace cadence::testing
