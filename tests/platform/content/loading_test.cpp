// Loading scenes: every kind of field value, references before Awake, event bindings, the
// engine's scene loader and build list, editor access by field name.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/platform/content/content_fixture.h"

namespace cadence::testing {
namespace {

// One scene with many kinds of field value. Ids are labels and not positions: 3 is the child Eye
// of object 1, and 2 comes last in the file although Player already refers to it, so references
// have to be resolved after the objects exist. The targets of onDone show the forms a target can
// take: an id alone, an id with a component type, and null.
const char* kEveryKind = R"J({
  "format": 1,
  "objects": [
    {
      "id": 1, "name": "Player", "tag": "Player", "layer": 8,
      "transform": {"position": [1, 2], "rotation": [0, 0, 90], "scale": [2, 3]},
      "components": [
        {"type": "Mover", "fields": {
          "count": 3, "speed": 0.25, "loop": true, "label": "hero", "mode": "Fly",
          "offset": [1, -1], "target": [1, 2, 3], "tint": "#ff000080", "steps": [0.5, 1],
          "shakes": [{"power": 0.5, "duration": 1, "triggerPosition": [10, 0]}],
          "follow": 2, "anchor": 3, "partner": {"object": 2}, "group": [2, 3, 1],
          "palette": "Palettes/Warm", "picture": "Pictures/Square", "spawn": "Spike",
          "onDone": [
            {"target": {"object": 2, "component": "Mover"}, "operation": "SetSpeed", "argument": 4},
            {"target": 2, "operation": "SetLabel", "argument": "done"},
            {"target": {"object": 1, "component": "PulseTrigger"}, "operation": "Fire"},
            {"target": null, "operation": "Count"}
          ]
        }},
        {"type": "PulseTrigger", "enabled": false, "fields": {"triggerDistance": 12, "pulses": 2}}
      ],
      "children": [
        {"id": 3, "name": "Eye", "active": false}
      ]
    },
    {"id": 2, "name": "Friend", "components": [{"type": "Mover", "fields": {"mode": 2}}]}
  ]
})J";

TEST_F(ContentTest, ReadsEveryKindOfValue) {
    WriteCommonContent();
    auto roots = Content::LoadSceneText(kEveryKind, "every.json");
    ASSERT_EQ(roots.size(), 2u);
    SceneObject& player = *roots[0];
    SceneObject& friendObj = *roots[1];
    EXPECT_EQ(player.name, "Player");
    EXPECT_EQ(player.tag, "Player");
    EXPECT_EQ(player.layer, 8);
    // The file gives two numbers for position and scale. The missing z becomes 0 for a position
    // but 1 for a scale, where 0 would flatten the object.
    EXPECT_EQ(player.transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(player.transform().localEulerAngles(), Vec3(0, 0, 90));
    EXPECT_EQ(player.transform().localScale(), Vec3(2, 3, 1));
    ASSERT_EQ(player.transform().childCount(), 1);
    SceneObject& eye = player.transform().GetChild(0)->gameObject();
    EXPECT_EQ(eye.name, "Eye");
    EXPECT_FALSE(eye.activeSelf());

    auto* m = player.GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->count, 3);
    EXPECT_EQ(m->speed, 0.25f);
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(m->label, "hero");
    EXPECT_EQ(m->mode, Mode::Fly);
    EXPECT_EQ(m->offset, Vec2(1, -1));
    EXPECT_EQ(m->target, Vec3(1, 2, 3));
    // Eight hex digits carry alpha in the last pair: ff is 255, or 1.0, and 80 is 128, so alpha is
    // 128/255, about 0.502.
    EXPECT_EQ(m->tint, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(m->steps, (std::vector<float>{0.5f, 1.0f}));
    ASSERT_EQ(m->shakes.size(), 1u);
    EXPECT_EQ(m->shakes[0].power, 0.5f);
    EXPECT_EQ(m->shakes[0].triggerPosition, Vec2(10, 0));
    EXPECT_EQ(m->follow.get(), &friendObj);
    // The file gives an object's id here and in the next field; the type of the field decides what
    // it resolves to. Id 3 becomes Eye's Transform, and object 2 becomes its Mover, the component
    // that fits.
    EXPECT_EQ(m->anchor.get(), &eye.transform());
    EXPECT_EQ(m->partner.get(), friendObj.GetComponent<Mover>());
    ASSERT_EQ(m->group.size(), 3u);
    EXPECT_EQ(m->group[0].get(), &friendObj);
    EXPECT_EQ(m->group[1].get(), &eye);
    EXPECT_EQ(m->group[2].get(), &player);
    ASSERT_NE(m->palette, nullptr);
    EXPECT_EQ(m->palette->title, "warm");
    ASSERT_NE(m->palette->next, nullptr);
    EXPECT_EQ(m->palette->next->title, "cold");
    ASSERT_NE(m->picture, nullptr);
    EXPECT_EQ(m->picture->size, 32);
    EXPECT_EQ(m->spawn.path(), "Spike");
    ASSERT_NE(m->spawn.get(), nullptr);
    EXPECT_TRUE(m->spawn.get()->isTemplate());

    auto* pulse = player.GetComponent<PulseTrigger>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(pulse->triggerDistance, 12);
    EXPECT_EQ(pulse->pulses, 2);
    // Friend's mode is written as the number 2 and Player's as the name Fly; an enum takes either.
    EXPECT_EQ(friendObj.GetComponent<Mover>()->mode, Mode::Spider);

    // The bindings call their operations in order; a binding without target does nothing.
    m->onDone.Invoke();
    EXPECT_EQ(friendObj.GetComponent<Mover>()->speed, 4.0f);
    // This target was given as an id alone, and the component that has the operation was found
    // from it.
    EXPECT_EQ(friendObj.GetComponent<Mover>()->label, "done");
    // Fires although the component is disabled: a binding is not held back by enabled() being
    // false.
    EXPECT_EQ(pulse->fired, 1);
    EXPECT_EQ(m->count, 3);
}

// Player's follow points at object 2, which stands after it in the file. So Awake cannot run on an
// object as soon as that object is built; the later ones must exist and the references be set
// first.
TEST_F(ContentTest, ReferencesAreSetBeforeAwake) {
    WriteCommonContent();
    auto roots = Content::LoadSceneText(kEveryKind, "every.json");
    auto* m = roots[0]->GetComponent<Mover>();
    EXPECT_EQ(m->awakeCalls, 1);
    // A flag is checked rather than follow itself, which would be set by now in either case.
    EXPECT_TRUE(m->awakeSawFollow);
    EXPECT_TRUE(m->isActiveAndEnabled());
}

// Builds the event in code, so no content is written. A binding holds target, operation, stored
// argument and the dynamic flag, in that order; with the flag set, the caller's value is used in
// place of the stored one.
TEST_F(ContentTest, EventBindingsPassArgumentsAndSkipDestroyedTargets) {
    SceneObject* o = harness_.engine().CreateObject("Target");
    auto* m = o->AddComponent<Mover>();
    Event e;
    e.bindings.push_back({Ref<Component>(m), "Add", EventArg{2}, false});
    e.bindings.push_back({Ref<Component>(m), "SetSpeed", EventArg{3}, false});  // an int serves a float
    // Has no stored argument and takes the true given to Invoke below, while the two bindings
    // above ignore that value and use 2 and 3.
    e.bindings.push_back({Ref<Component>(m), "SetLoop", {}, true});
    int listened = 0;
    e.AddListener([&] { ++listened; });
    e.Invoke(EventArg{true});
    EXPECT_EQ(m->count, 2);
    EXPECT_EQ(m->speed, 3.0f);
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(listened, 1);

    // A copy (an instantiated component) keeps the bindings but not the code listeners.
    Event copy = e;
    // Runs the copied bindings again on the same Mover: the caller's false turns loop off, and Add
    // brings the count to 4.
    copy.Invoke(EventArg{false});
    EXPECT_EQ(listened, 1);
    EXPECT_FALSE(m->loop);

    // A float operation takes an int, as above, but not a string. The refused call returns false
    // and writes to the log instead of throwing.
    EventBinding wrong{Ref<Component>(m), "SetSpeed", EventArg{std::string("fast")}, false};
    EXPECT_FALSE(wrong.Invoke());
    EXPECT_TRUE(Log::Contains("event: operation 'SetSpeed' takes a float"));
    EventBinding missing{Ref<Component>(m), "Explode", {}, false};
    EXPECT_FALSE(missing.Invoke());

    harness_.engine().Destroy(o);
    harness_.Frame();
    e.Invoke(EventArg{true});
    // The three bindings have lost their target and are passed over, yet the listener is still
    // called: 1 becomes 2.
    EXPECT_EQ(listened, 2);
}

TEST_F(ContentTest, DynamicBindingTakesTheCallersValue) {
    WriteCommonContent();
    auto roots = Content::LoadSceneText(R"({"format": 1, "objects": [
        {"id": 1, "name": "Slider", "components": [{"type": "Mover", "fields": {
            "onDone": [{"target": 1, "operation": "SetSpeed", "dynamic": true}]}}]}]})",
                                        "dynamic.json");
    auto* m = roots[0]->GetComponent<Mover>();
    m->onDone.Invoke(EventArg{0.75f});
    EXPECT_EQ(m->speed, 0.75f);
}

TEST_F(ContentTest, RegistryRefusesDuplicateNamesAndKeepsBaseFieldsFirst) {
    Registry r;
    r.Add<Mover>();
    EXPECT_THROW(r.Add<Mover>(), ContentError);
    // Repeats the refused call to check its text, and shows that a refusal leaves the first entry
    // in place.
    try {
        r.Add<Mover>();
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "component type name 'Mover' is registered twice");
    }
    const TypeInfo* pulse = TestRegistry().Find("PulseTrigger");
    ASSERT_NE(pulse, nullptr);
    // The base's triggerDistance comes at index 0, before the derived type's own pulses.
    ASSERT_EQ(pulse->fields().size(), 2u);
    EXPECT_EQ(pulse->fields()[0].name, "triggerDistance");
    EXPECT_EQ(pulse->fields()[1].name, "pulses");
    EXPECT_TRUE(pulse->IsA("Trigger"));
    EXPECT_FALSE(pulse->IsA("Mover"));
    EXPECT_EQ(TestRegistry().Find("Trigger"), nullptr);  // abstract: declared, not creatable by name

    // The base's operation reaches the derived override.
    SceneObject* o = harness_.engine().CreateObject("T");
    auto* p = o->AddComponent<PulseTrigger>();
    EventBinding fire{Ref<Component>(p), "Fire", {}, false};
    EXPECT_TRUE(fire.Invoke());
    EXPECT_EQ(p->fired, 1);
}

TEST_F(ContentTest, EditorReadsAndWritesFieldsByName) {
    SceneObject* o = harness_.engine().CreateObject("E");
    auto* m = o->AddComponent<Mover>();
    FieldValue v;
    // ASSERT because std::get on the next line throws if v does not hold a float.
    ASSERT_TRUE(GetField(*m, "speed", v));
    EXPECT_EQ(std::get<float>(v), 1.5f);
    EXPECT_TRUE(SetField(*m, "speed", FieldValue{2.5f}));
    EXPECT_EQ(m->speed, 2.5f);
    // An enum is passed as its integer; 2 is Spider. The refused 9 further down must leave this
    // value in place.
    EXPECT_TRUE(SetField(*m, "mode", FieldValue{2}));
    EXPECT_EQ(m->mode, Mode::Spider);
    EXPECT_FALSE(SetField(*m, "mode", FieldValue{9}));  // not a Mode value
    EXPECT_EQ(m->mode, Mode::Spider);
    EXPECT_FALSE(SetField(*m, "speed", FieldValue{std::string("x")}));
    EXPECT_FALSE(SetField(*m, "nothing", FieldValue{1}));
    EXPECT_FALSE(GetField(*m, "follow", v));  // references are not plain values
    EXPECT_TRUE(SetField(*m, "tint", FieldValue{Color(0, 1, 0, 1)}));
    EXPECT_EQ(m->tint, Color(0, 1, 0, 1));
    auto* p = o->AddComponent<PulseTrigger>();
    EXPECT_TRUE(SetField(*p, "triggerDistance", FieldValue{4.0f}));  // a base's field
    EXPECT_EQ(p->triggerDistance, 4.0f);
}

TEST_F(ContentTest, SharedAssetsAreTheSameObjectAcrossSceneLoads) {
    WriteCommonContent();
    Write("scenes/A.json", R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "Mover", "fields": {"palette": "Palettes/Warm"}}]}]})");
    std::string error;
    ASSERT_TRUE(harness_.engine().LoadSceneNow("A", error)) << error;
    // Holding this pointer keeps the palette alive, so an equal address later means the same
    // object and not reused memory. For the same reason the different address after the reset
    // proves that a new one was made.
    std::shared_ptr<const Palette> first = harness_.engine().FindObjectOfType<Mover>()->palette;
    ASSERT_TRUE(harness_.engine().LoadSceneNow("A", error)) << error;
    std::shared_ptr<const Palette> second = harness_.engine().FindObjectOfType<Mover>()->palette;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.get(), Assets::Load<Palette>("Palettes/Warm").get());
    EXPECT_EQ(Assets::PathOf(first), "Palettes/Warm");
    EXPECT_EQ(first->next.get(), Assets::Load<Palette>("Palettes/Cold").get());

    // A fresh process loads the record anew.
    ResetProcess();
    Content::Install(TestRegistry());
    ASSERT_TRUE(Engine::Current().LoadSceneNow("A", error)) << error;
    EXPECT_NE(Engine::Current().FindObjectOfType<Mover>()->palette.get(), first.get());
    // The old palette is still a valid object, but after the reset no path belongs to it.
    EXPECT_FALSE(Assets::PathOf(first).has_value());
}

TEST_F(ContentTest, LoadAllIsSortedFilteredByTypeAndOptionallyRecursive) {
    WriteCommonContent();
    Write("assets/Palettes/Extra/Dark.json", R"({"format": 1, "type": "palette", "title": "dark"})");
    Write("assets/Palettes/Alpha.json", R"({"format": 1, "type": "palette", "title": "alpha"})");
    // A picture among the palettes: LoadAll<Palette> passes over it without an error, while List,
    // which asks for no type, shows it.
    Write("assets/Palettes/Odd.json", R"({"format": 1, "type": "picture", "size": 1})");
    Write("assets/Palettes/notes.txt", "not an asset");
    auto titles = [](const std::vector<std::shared_ptr<Palette>>& list) {
        std::vector<std::string> out;
        for (auto& p : list) out.push_back(p->title);
        return out;
    };
    EXPECT_EQ(titles(Assets::LoadAll<Palette>("Palettes", false)),
              (std::vector<std::string>{"alpha", "cold", "warm"}));
    // Sorted by path, so Extra/Dark comes between Cold and Warm; without the recursive flag its
    // subfolder is skipped.
    EXPECT_EQ(titles(Assets::LoadAll<Palette>("Palettes", true)),
              (std::vector<std::string>{"alpha", "cold", "dark", "warm"}));
    // Two pictures are found across folders: Pictures/Square and Palettes/Odd.
    EXPECT_EQ(Assets::LoadAll<Picture>("", true).size(), 2u);
    EXPECT_EQ(Assets::List("Palettes", true),
              (std::vector<std::string>{"Palettes/Alpha", "Palettes/Cold", "Palettes/Extra/Dark",
                                        "Palettes/Odd", "Palettes/Warm"}));
    EXPECT_THROW(Assets::LoadAll<Palette>("Nowhere", true), ContentError);
    EXPECT_THROW(Assets::LoadAll<Palette>("../etc", true), ContentError);
}

TEST_F(ContentTest, AssetErrorsNameFileLineAndMember) {
    Write("assets/Bad/Colour.json",
          "{\n  \"format\": 1,\n  \"type\": \"palette\",\n  \"colors\": [\n    [1, 2]\n  ]\n}");
    Write("assets/Bad/Size.json", "{\"format\": 1, \"type\": \"picture\",\n \"size\": -3}");
    // Loop1 and Loop2 name each other as next; the loader has to notice this instead of following
    // the chain forever.
    Write("assets/Bad/Loop1.json", R"({"format": 1, "type": "palette", "next": "Bad/Loop2"})");
    Write("assets/Bad/Loop2.json", R"({"format": 1, "type": "palette", "next": "Bad/Loop1"})");
    Write("assets/Bad/Kind.json", R"({"format": 1, "type": "sound"})");
    std::string dir = (root() / "assets" / "Bad").string();
    // The load is a function because the rows call Load with different types, and because it must
    // run inside the try and not while the table is built. The last two rows are refused by the
    // form of the path, so their messages name no file.
    struct Case {
        std::function<void()> load;
        std::string message;
    } cases[] = {
        {[] { Assets::Load<Palette>("Bad/Colour"); },
         dir + "/Colour.json:5: member 'colors[0]': expected a colour [r, g, b, a], got an array of 2"},
        {[] { Assets::Load<Picture>("Bad/Size"); },
         dir + "/Size.json:2: member 'size': a picture has a positive size"},
        {[] { Assets::Load<Palette>("Bad/Kind"); },
         dir + "/Kind.json:1: member 'type': unknown asset type 'sound'"},
        {[] { Assets::Load<Picture>("Bad/Missing"); },
         "no asset 'Bad/Missing' (" + dir + "/Missing.json is missing)"},
        {[] { Assets::Load<Picture>("../Bad/Size"); }, "asset path '../Bad/Size' is a path with '..'"},
        {[] { Assets::Load<Picture>("/etc/passwd"); }, "asset path '/etc/passwd' is an absolute path"},
    };
    for (auto& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << "loaded; expected: " << c.message;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    try {
        Assets::Load<Palette>("Bad/Loop1");
        ADD_FAILURE() << "a cycle loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("asset 'Bad/Loop1' refers back to itself"), std::string::npos)
            << e.what();
    }
    // A failed load caches nothing; a good file beside it still loads.
    Write("assets/Bad/Size.json", R"({"format": 1, "type": "picture", "size": 3})");
    // Size.json was refused above for its -3; the new text is read because the failure was not
    // kept.
    EXPECT_EQ(Assets::Load<Picture>("Bad/Size")->size, 3);
    EXPECT_THROW(Assets::Load<Palette>("Bad/Size"), ContentError);  // a picture, not a palette
}

TEST_F(ContentTest, BuildListIsAppliedAndScenesLoadByNameAndIndex) {
    Write("scenes/Startup.json", R"({"format": 1, "objects": [{"name": "Boot"}]})");
    Write("scenes/Menu.json", R"({"format": 1, "objects": [{"name": "Title"}, {"name": "Play"}]})");
    Write("build-list.json", R"({"format": 1, "scenes": ["Startup", "Menu"]})");
    // Install is what reads the build list, so it runs again now that the files are written.
    Content::Install(TestRegistry());
    Engine& e = harness_.engine();
    EXPECT_EQ(e.buildList(), (std::vector<std::string>{"Startup", "Menu"}));
    // Positions start at 0, so 1 is Menu. The load waits for the next frame, which is why Frame()
    // runs before the checks.
    e.LoadScene(1);
    harness_.Frame();
    EXPECT_EQ(e.activeScene().name, "Menu");
    EXPECT_EQ(e.activeScene().buildIndex, 1);
    EXPECT_NE(e.Find("Play"), nullptr);
    e.LoadScene("Startup");
    harness_.Frame();
    EXPECT_EQ(e.Find("Play"), nullptr);
    EXPECT_NE(e.Find("Boot"), nullptr);

    Write("build-list.json", "{\"format\": 1,\n \"scenes\": [\"Startup\",\n \"Levle1\"]}");
    try {
        Content::Install(TestRegistry());
        ADD_FAILURE() << "a build list naming a missing scene was accepted";
    } catch (const ContentError& e2) {
        EXPECT_EQ(std::string(e2.what()), (root() / "build-list.json").string() +
                                              ":3: no scene 'Levle1' (scenes/Levle1.json is missing)");
    }
}

// Uses the repository's content folder instead of the fixture's, so a scene renamed without
// updating the build list is caught here.
TEST_F(ContentTest, TheShippedBuildListNamesSceneFiles) {
    Content::SetRoot(std::filesystem::path(CADENCE_SOURCE_DIR) / "content");
    std::vector<std::string> names = Content::LoadBuildList();
    for (auto& n : names)
        EXPECT_TRUE(std::filesystem::exists(Content::Root() / "scenes" / (n + ".json"))) << n;
}

TEST_F(ContentTest, AFailedEngineLoadLeavesNoObjectsAndSaysWhere) {
    Write("scenes/Broken.json",
          "{\"format\": 1, \"objects\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\", \"components\": "
          "[{\"type\": \"Ghost\"}]}\n]}");
    SceneObject* kept = harness_.engine().CreateObject("Kept");
    // Exempt from the clearing that a scene change brings, so if it goes missing the failed load
    // is to blame.
    kept->DontDestroyOnLoad();
    std::string error;
    // The engine reports a failure through false and the error text, where Content::LoadSceneText
    // throws.
    EXPECT_FALSE(harness_.engine().LoadSceneNow("Broken", error));
    EXPECT_EQ(error, (root() / "scenes" / "Broken.json").string() +
                         ":3: object 'B', component 'Ghost': unknown component type 'Ghost'");
    ASSERT_EQ(harness_.engine().objects().size(), 1u);
    EXPECT_EQ(harness_.engine().objects()[0].get(), kept);
    EXPECT_FALSE(harness_.engine().LoadSceneNow("../Broken", error));
    EXPECT_EQ(error, "scene name '../Broken' is a path with '..'");
    EXPECT_FALSE(harness_.engine().LoadSceneNow("Nowhere", error));
    EXPECT_NE(error.find("Nowhere.json is missing"), std::string::npos) << error;
}

TEST_F(ContentTest, ContentRootComesFromTheEnvironmentUnlessSet) {
    // An empty path withdraws the root set before, so the lookup falls to the environment variable
    // and, once that is unset, to the source folder.
    Content::SetRoot({});
    ::setenv("CADENCE_CONTENT_DIR", "/opt/cadence/content", 1);
    EXPECT_EQ(Content::Root(), std::filesystem::path("/opt/cadence/content"));
    ::unsetenv("CADENCE_CONTENT_DIR");
    EXPECT_EQ(Content::Root(), std::filesystem::path(CADENCE_SOURCE_DIR) / "content");
    // Puts the fixture's root back after the checks on the other two sources.
    Content::SetRoot(root());
    EXPECT_EQ(Content::Root(), root());
}

}  // namespace
}  // namespace cadence::testing
