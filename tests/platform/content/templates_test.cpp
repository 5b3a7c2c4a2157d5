// Templates (built once, instantiated with their inner references re-pointed), instances with
// overrides, and saving back to the same format.
#include <gtest/gtest.h>

#include "tests/platform/content/content_fixture.h"

namespace cadence::testing {
namespace {

// Turns a child's index into its object. The index is not checked here, so callers pass one they
// know to exist.
SceneObject& Child(SceneObject& o, int i) {
    return o.transform().GetChild(i)->gameObject();
}

// A template's components refer to one another, so a plain copy would point back into the
// template. Instantiate has to move each inner reference to the matching part of the new copy, in
// both directions: root to Glow and Glow to root.
TEST_F(ContentTest, TemplateIsBuiltOnceAndItsReferencesPointAtEachCopy) {
    WriteCommonContent();
    SceneObject* original = Content::Template("Spike");
    EXPECT_EQ(Content::Template("Spike"), original);
    EXPECT_TRUE(original->isTemplate());
    SceneObject* a = Content::Instantiate("Spike");
    SceneObject* b = Content::Instantiate("Spike");
    for (SceneObject* copy : {a, b}) {
        SceneObject& glow = Child(*copy, 0);
        auto* m = copy->GetComponent<Mover>();
        // These three fields reach the same child as an object, a Transform and a component; each
        // kind needs re-pointing.
        EXPECT_EQ(m->follow.get(), &glow);
        EXPECT_EQ(m->anchor.get(), &glow.transform());
        EXPECT_EQ(m->partner.get(), glow.GetComponent<Mover>());
        EXPECT_EQ(glow.GetComponent<Mover>()->follow.get(), copy);
        EXPECT_TRUE(m->awakeSawFollow);
        EXPECT_TRUE(copy->activeInHierarchy());
    }
    EXPECT_NE(&Child(*a, 0), &Child(*b, 0));
    // The template itself still points at its own objects.
    EXPECT_EQ(original->GetComponent<Mover>()->follow.get(), &Child(*original, 0));
    // The copies were woken, the template was not: neither building nor copying it runs Awake on
    // it.
    EXPECT_EQ(original->GetComponent<Mover>()->awakeCalls, 0);
}

// The J around the raw string is needed: "Spike (1)" contains a closing bracket followed by a
// quote, which would end a plain one. Camera refers by path to a child of object 2, an instance
// defined further down. An override without a path applies to the instance's root, and Glow is
// changed by two separate entries.
const char* kPlaced = R"J({
  "format": 1,
  "objects": [
    {"id": 1, "name": "Camera", "components": [
      {"type": "Mover", "fields": {"follow": {"object": 2, "path": "Glow"}, "partner": {"object": 2, "path": "Glow"}}}
    ]},
    {"id": 2, "template": "Spike", "name": "Spike (1)", "transform": {"position": [4, 0, 0]},
     "overrides": [
       {"component": "Mover", "fields": {"label": "big", "group": [1]}},
       {"path": "Glow", "component": "Marker", "fields": {"value": 9}},
       {"path": "Glow", "active": false, "tag": "Light"}
     ]},
    {"id": 3, "template": "Spike"}
  ]
})J";

TEST_F(ContentTest, ScenePlacesTemplateInstancesWithOverrides) {
    WriteCommonContent();
    auto roots = Content::LoadSceneText(kPlaced, "placed.json");
    ASSERT_EQ(roots.size(), 3u);
    SceneObject& camera = *roots[0];
    SceneObject& spike = *roots[1];
    SceneObject& plain = *roots[2];
    EXPECT_EQ(spike.name, "Spike (1)");
    EXPECT_EQ(spike.tag, "DeadZone");
    EXPECT_EQ(spike.transform().localPosition(), Vec3(4, 0, 0));
    EXPECT_EQ(spike.GetComponent<Mover>()->label, "big");
    ASSERT_EQ(spike.GetComponent<Mover>()->group.size(), 1u);
    // Ids in an override are those of the scene, so 1 is Camera and not something inside the
    // template.
    EXPECT_EQ(spike.GetComponent<Mover>()->group[0].get(), &camera);
    SceneObject& glow = Child(spike, 0);
    EXPECT_EQ(glow.GetComponent<Marker>()->value, 9);
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_EQ(glow.tag, "Light");
    // Fields not overridden keep the template's values, inner references their copies.
    EXPECT_EQ(spike.GetComponent<Mover>()->follow.get(), &glow);
    EXPECT_EQ(camera.GetComponent<Mover>()->follow.get(), &glow);
    EXPECT_EQ(camera.GetComponent<Mover>()->partner.get(), glow.GetComponent<Mover>());
    // The template and the other instance are untouched.
    EXPECT_EQ(plain.name, "Spike");
    // 5 is the template's own value, which the 9 given to the other instance must not reach.
    EXPECT_EQ(Child(plain, 0).GetComponent<Marker>()->value, 5);
    EXPECT_EQ(Child(*Content::Template("Spike"), 0).GetComponent<Marker>()->value, 5);
    EXPECT_TRUE(Child(plain, 0).activeSelf());
}

// Holds values that a careless writer would lose or change: 0.1 and 1e-7 as floats, a negative
// zero, quotes and a non-ASCII letter in a label, a binding to the second of two Markers on one
// object, and a component disabled inside an instance.
const char* kRoundTrip = R"J({
  "format": 1,
  "objects": [
    {"id": 1, "name": "Player", "tag": "Player", "layer": 3, "transform": {"position": [0.1, 2.5], "rotation": [0, 0, 45], "scale": [1, -1]},
     "components": [
       {"type": "Mover", "fields": {
         "count": 7, "speed": 0.1, "loop": true, "label": "éclair \"quoted\"", "mode": 1, "offset": [0.3, 1e-7],
         "target": [1, 2, 3], "tint": [0.2, 0.4, 0.6, 0.8], "steps": [1, 2.5, -0.0],
         "shakes": [{"power": 1, "duration": 0.2, "triggerPosition": [5, 1]}],
         "follow": 4, "anchor": {"object": 2, "path": "Glow"}, "partner": {"object": 1, "index": 0},
         "group": [2, {"object": 2, "path": "Glow"}, 3], "palette": "Palettes/Warm", "picture": "Pictures/Square",
         "spawn": "Spike",
         "onDone": [
           {"target": {"object": 4, "component": "Marker", "index": 1}, "operation": "Bump"},
           {"target": {"object": 1, "component": "PulseTrigger"}, "operation": "Fire"},
           {"target": 1, "operation": "SetSpeed", "argument": 2},
           {"target": 1, "operation": "SetLabel", "dynamic": true}
         ]}},
       {"type": "PulseTrigger", "enabled": false, "fields": {"pulses": 4}}
     ],
     "children": [{"id": 3, "name": "Shadow", "active": false}]},
    {"id": 2, "template": "Spike", "name": "Spike (1)", "transform": {"position": [4, 0, 0]},
     "overrides": [
       {"component": "Mover", "fields": {"label": "big", "group": [1]}},
       {"path": "Glow", "component": "Marker", "enabled": false, "fields": {"value": 9}},
       {"path": "Glow", "active": false}
     ]},
    {"id": 4, "name": "Markers", "components": [{"type": "Marker"}, {"type": "Marker", "fields": {"value": 2}}]}
  ]
})J";

// The authored text and the saved one may differ in form, so they are not compared. Two saves are:
// saving what was loaded from a save must give the same text again. The later checks are needed
// because a writer that lost the same thing each time would pass that comparison.
TEST_F(ContentTest, LoadSaveLoadGivesTheSameScene) {
    WriteCommonContent();
    auto first = Content::LoadSceneText(kRoundTrip, "trip.json");
    std::string saved = Content::SaveSceneText(first);
    // The first set goes at once, so nothing that the second load is checked for can come from it.
    for (SceneObject* o : first) harness_.engine().DestroyImmediate(o);

    auto second = Content::LoadSceneText(saved, "saved.json");
    std::string again = Content::SaveSceneText(second);
    EXPECT_EQ(saved, again);

    // What was loaded from the saved text is the authored scene.
    ASSERT_EQ(second.size(), 3u);
    auto* m = second[0]->GetComponent<Mover>();
    EXPECT_EQ(m->speed, 0.1f);
    EXPECT_EQ(m->label, "éclair \"quoted\"");
    EXPECT_EQ(m->offset, Vec2(0.3f, 1e-7f));
    // -0.0 == 0.0 is true, so the sign bit is looked at instead.
    EXPECT_TRUE(std::signbit(m->steps[2]));
    EXPECT_EQ(second[0]->transform().localScale(), Vec3(1, -1, 1));
    EXPECT_EQ(m->anchor.get(), &Child(*second[1], 0).transform());
    EXPECT_EQ(m->partner.get(), m);
    EXPECT_EQ(m->follow.get(), second[2]);
    EXPECT_EQ(m->onDone.bindings[0].target.get(), second[2]->GetComponents<Marker>()[1]);
    EXPECT_TRUE(m->onDone.bindings[3].dynamic);
    // Runs the four bindings: Bump takes the second Marker from 2 to 3, and the dynamic SetLabel
    // receives this string. It comes after both saves, so the changes do not reach the texts.
    m->onDone.Invoke(EventArg{std::string("after")});
    EXPECT_EQ(second[2]->GetComponents<Marker>()[1]->value, 3);
    EXPECT_EQ(m->label, "after");
    EXPECT_EQ(m->palette.get(), Assets::Load<Palette>("Palettes/Warm").get());
    EXPECT_FALSE(second[0]->GetComponent<PulseTrigger>()->enabled());
    EXPECT_FALSE(Child(*second[1], 0).GetComponents<Marker>()[0]->enabled());
    EXPECT_EQ(Child(*second[1], 0).GetComponent<Marker>()->value, 9);

    // The instance is written as an instance with only what differs from its template, and
    // fields holding their defaults are left out.
    EXPECT_NE(saved.find("\"template\": \"Spike\""), std::string::npos) << saved;
    // Glow may appear as the path of an override; followed by "components" it would have been
    // written as a full object.
    EXPECT_EQ(saved.find("\"Glow\", \"components\""), std::string::npos) << saved;
    // A short form that reads back as the same float, not a longer one such as 0.100000001.
    EXPECT_NE(saved.find("\"speed\": 0.1,"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"triggerDistance\""), std::string::npos) << saved;
}

TEST_F(ContentTest, SavingAfterChangesKeepsThem) {
    WriteCommonContent();
    auto roots = Content::LoadSceneText(kPlaced, "placed.json");
    // This instance has no overrides in kPlaced, so the writer has to find the difference by
    // comparing it with the template.
    Child(*roots[2], 0).GetComponent<Marker>()->value = 11;  // inside the untouched instance
    roots[0]->GetComponent<Mover>()->speed = 9;
    std::string saved = Content::SaveSceneText(roots);
    for (SceneObject* o : roots) harness_.engine().DestroyImmediate(o);
    auto back = Content::LoadSceneText(saved, "saved.json");
    EXPECT_EQ(Child(*back[2], 0).GetComponent<Marker>()->value, 11);
    EXPECT_EQ(back[0]->GetComponent<Mover>()->speed, 9.0f);
    EXPECT_EQ(back[0]->GetComponent<Mover>()->follow.get(), &Child(*back[1], 0));

    // An instance whose shape changed is written out in full and still loads the same.
    harness_.engine().CreateObject("Extra", &back[2]->transform());
    std::string full = Content::SaveSceneText(back);
    for (SceneObject* o : back) harness_.engine().DestroyImmediate(o);
    auto third = Content::LoadSceneText(full, "full.json");
    // Glow and the added Extra. An override can change a child but has no key for adding one,
    // hence the full form.
    EXPECT_EQ(third[2]->transform().childCount(), 2);
    EXPECT_EQ(Child(*third[2], 0).GetComponent<Marker>()->value, 11);
    EXPECT_EQ(Content::SaveSceneText(third), full);
}

TEST_F(ContentTest, TemplatesSaveAndReloadTheSame) {
    WriteCommonContent();
    std::string saved = Content::SaveTemplateText(*Content::Template("Spike"));
    // Built from the text under another name, so what comes back is not the Spike already built.
    SceneObject* rebuilt = Content::BuildTemplateText(saved, "rebuilt.json");
    EXPECT_EQ(Content::SaveTemplateText(*rebuilt), saved);
    EXPECT_EQ(rebuilt->GetComponent<Mover>()->follow.get(), &Child(*rebuilt, 0));
}

TEST_F(ContentTest, SavingRefusesWhatCannotBeWritten) {
    WriteCommonContent();
    SceneObject* a = harness_.engine().CreateObject("A");
    SceneObject* outside = harness_.engine().CreateObject("Outside");
    auto* m = a->AddComponent<Mover>();
    m->follow = outside;
    try {
        // A is the one object in the list, so Outside would have no id in the text for the
        // reference to name.
        Content::SaveSceneText({a});
        ADD_FAILURE() << "saved a reference to an object outside";
    } catch (const ContentError& e) {
        // The message has no file or line, since the error arises while writing.
        EXPECT_STREQ(e.what(),
                     "object 'A', component 'Mover', field 'follow': refers to object 'Outside', which is "
                     "not being saved");
    }
    // Cleared so that the picture is the one thing left to refuse.
    m->follow = nullptr;
    m->picture = std::make_shared<Picture>();
    try {
        Content::SaveSceneText({a});
        ADD_FAILURE() << "saved an asset made in code";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(),
                     "object 'A', component 'Mover', field 'picture': refers to an asset made in code, which "
                     "has no path");
    }
    m->picture = nullptr;
    // With both fields null the same object saves, so the refusals had no other cause.
    EXPECT_NO_THROW(Content::SaveSceneText({a}));
}

}  // namespace
}  // namespace cadence::testing
