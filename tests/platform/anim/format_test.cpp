/*
 * Checks that controller and clip JSON become the expected model, and that bad input is refused
 * with a message saying where and what. The table of refusals starts from one good text: a case
 * swaps a single piece of it, parses the result and compares the message, so the cases depend on
 * the exact wording of that text. The remaining tests reach clips kept outside the controller,
 * first through a resolver callback, then through real files below a temporary assets folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/anim/anim_format.h"

namespace cadence {
namespace {

// A valid controller; each bad case replaces one piece of it.
const std::string kGood = R"({
  "type": "animation-controller", "format": 1, "name": "Good",
  "parameters": [{"name": "Show", "type": "trigger"}, {"name": "Open", "type": "bool", "default": true}],
  "clips": [{"name": "In", "length": 0.5, "tracks": [
      {"path": "Panel", "component": "SpriteDisplay", "field": "color.a",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1, "ease": "out"}]}],
    "events": [{"time": 0.5, "component": "Boost", "operation": "Explosion"},
               {"time": 0.25, "component": "Panel", "operation": "SetVisible", "argument": true}]}],
  "states": [{"name": "Idle"}, {"name": "In", "clip": "In", "speed": 2}],
  "defaultState": "Idle",
  "transitions": [{"from": "Idle", "to": "In", "conditions": [{"trigger": "Show"}, {"bool": "Open", "value": true}]},
                  {"from": "In", "to": "Idle", "exitTime": 1}]
})";

TEST(AnimationFormat, ReadsAController) {
    std::string error;
    auto m = ParseAnimationController(kGood, "good.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Good");
    ASSERT_EQ(m->parameters.size(), 2u);
    EXPECT_EQ(m->parameters[1].type, ParameterType::Bool);
    EXPECT_TRUE(m->parameters[1].defaultValue);
    ASSERT_EQ(m->states.size(), 2u);
    EXPECT_EQ(m->defaultState, 0);
    // Idle names no clip, which is allowed and leaves the pointer empty.
    EXPECT_FALSE(m->states[0].clip);
    ASSERT_TRUE(m->states[1].clip);
    EXPECT_FLOAT_EQ(m->states[1].speed, 2);
    const AnimationClip& clip = *m->states[1].clip;
    ASSERT_EQ(clip.tracks.size(), 1u);
    EXPECT_EQ(clip.tracks[0].property, TrackProperty::Field);
    EXPECT_EQ(clip.tracks[0].component, "SpriteDisplay");
    // "color.a" is split at the dot: the field is "color", a is the fourth of r, g, b, a, so first
    // is 3, and each key holds one number, so width is 1.
    EXPECT_EQ(clip.tracks[0].field, "color");
    EXPECT_EQ(clip.tracks[0].first, 3);
    EXPECT_EQ(clip.tracks[0].width, 1);
    EXPECT_EQ(clip.tracks[0].keys[1].ease, Ease::Out);
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_EQ(clip.events[0].operation, "SetVisible");  // sorted by time
    // std::get throws if the JSON true was stored as another type than bool.
    EXPECT_EQ(std::get<bool>(*clip.events[0].argument), true);
    ASSERT_EQ(m->transitions.size(), 2u);
    EXPECT_EQ(m->transitions[0].conditions.size(), 2u);
    EXPECT_EQ(*m->transitions[1].exitTime, 1.0f);
    // TransitionsFrom takes a state index: 0 is Idle, with its one transition to In. Transitions
    // from "any" are asked for separately.
    EXPECT_EQ(m->TransitionsFrom(0).size(), 1u);
    EXPECT_TRUE(m->AnyStateTransitions().empty());
}

// One edit to the good text and the message it must cause. from has to match kGood character for
// character, spaces included.
struct BadCase {
    // Ends up in the test's name, so it must be unique and made of letters, digits or underscores
    // only.
    const char* name;
    std::string from;  // replaced in kGood ...
    std::string to;    // ... by this
    std::string message;
    bool prefix = false;  // the library's own wording follows
};

class BadController : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadController, IsRefusedWithWhereAndWhat) {
    const BadCase& c = GetParam();
    std::string text = kGood;
    // find gives the first match and only that one is replaced, so a piece that occurs more than
    // once needs enough context around it to hit the right place.
    auto at = text.find(c.from);
    // If an edit to kGood removed the piece, the test stops here; replace at npos would throw
    // std::out_of_range instead.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    std::string error;
    auto m = ParseAnimationController(text, "bad.json", error);
    EXPECT_FALSE(m);
    EXPECT_EQ(c.prefix ? error.substr(0, c.message.size()) : error, c.message) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Anim, BadController,
    ::testing::Values(
        BadCase{"Syntax", R"("name": "Good",)", R"("name": "Good")", "bad.json:3: malformed JSON: ", true},
        BadCase{"WrongType", "animation-controller", "animation-clip",
                "bad.json: type: is \"animation-clip\", expected \"animation-controller\""},
        BadCase{"NewerFormat", R"("format": 1)", R"("format": 7)",
                "bad.json: format: 7 is newer than this build reads (1)"},
        BadCase{"FormatNotAVersion", R"("format": 1)", R"("format": "1")",
                "bad.json: format: expected the format version, an integer"},
        BadCase{"UnknownKey", R"("defaultState": "Idle")", R"("defaultstate": "Idle")",
                "bad.json: defaultstate: unknown key"},
        BadCase{"DuplicateParameter", R"({"name": "Open", "type": "bool")",
                R"({"name": "Show", "type": "bool")",
                "bad.json: parameters[1].name: \"Show\" is declared twice"},
        BadCase{"TriggerDefault", R"({"name": "Show", "type": "trigger"})",
                R"({"name": "Show", "type": "trigger", "default": true})",
                "bad.json: parameters[0].default: a trigger has no default"},
        BadCase{
            "UnknownProperty", R"("component": "SpriteDisplay", "field": "color.a")",
            R"("property": "colour")",
            "bad.json: clips[0].tracks[0].property: unknown property \"colour\" (position, scale, rotation, "
            "active)"},
        BadCase{"BadComponentSuffix", R"("field": "color.a")", R"("field": "color.q")",
                "bad.json: clips[0].tracks[0].field: \"color.q\" names no component of \"color\""},
        BadCase{"KeyOutsideClip", R"({"time": 0.5, "value": 1, "ease": "out"})",
                R"({"time": 0.7, "value": 1})",
                "bad.json: clips[0].tracks[0].keys[1].time: must lie within the clip (0 to 0.5 s)"},
        BadCase{"KeysOutOfOrder", R"([{"time": 0, "value": 0}, {"time": 0.5, "value": 1, "ease": "out"}])",
                R"([{"time": 0.4, "value": 0}, {"time": 0.2, "value": 1}])",
                "bad.json: clips[0].tracks[0].keys[1].time: keys must be in time order"},
        BadCase{"TwoValuesForOneComponent", R"({"time": 0, "value": 0})", R"({"time": 0, "value": [0, 1]})",
                "bad.json: clips[0].tracks[0].keys[1].value: has 1 numbers, the first key 2"},
        BadCase{"UnknownEase", R"("ease": "out")", R"("ease": "bounce")",
                "bad.json: clips[0].tracks[0].keys[1].ease: unknown ease \"bounce\" (linear, in, out, inOut, "
                "step)"},
        BadCase{"EventWithoutOperation", R"("component": "Boost", "operation": "Explosion")",
                R"("component": "Boost")", "bad.json: clips[0].events[0]: missing \"operation\""},
        BadCase{"UnknownClip", R"("clip": "In")", R"("clip": "Out")",
                "bad.json: states[1].clip: no clip \"Out\" in \"clips\""},
        BadCase{"UnknownDefault", R"("defaultState": "Idle")", R"("defaultState": "Closed")",
                "bad.json: defaultState: no state \"Closed\""},
        BadCase{"UnknownTarget", R"("to": "In")", R"("to": "Shown")",
                "bad.json: transitions[0].to: no state \"Shown\""},
        BadCase{"ConditionOnUnknownParameter", R"({"trigger": "Show"})", R"({"trigger": "Hide"})",
                "bad.json: transitions[0].conditions[0]: no parameter \"Hide\""},
        BadCase{"BoolUsedAsTrigger", R"({"trigger": "Show"})", R"({"trigger": "Open"})",
                "bad.json: transitions[0].conditions[0]: \"Open\" is not a trigger"},
        BadCase{"BoolWithoutValue", R"({"bool": "Open", "value": true})", R"({"bool": "Open"})",
                "bad.json: transitions[0].conditions[1]: missing \"value\""},
        BadCase{"TransitionFiringEveryFrame", R"(, "exitTime": 1})", R"(})",
                "bad.json: transitions[1]: needs conditions or an exit time (it would fire every frame)"},
        BadCase{"ToSelfFromAState", R"("exitTime": 1})", R"("exitTime": 1, "toSelf": true})",
                "bad.json: transitions[1].toSelf: only for transitions from \"any\""},
        BadCase{"LoopWithoutLength", R"("length": 0.5,)", R"("length": 0, "loop": true,)",
                "bad.json: clips[0].loop: a looping clip needs a length above 0"},
        BadCase{"NoStates", R"("states": [{"name": "Idle"}, {"name": "In", "clip": "In", "speed": 2}],)",
                R"("states": [],)", "bad.json: states: needs at least one state"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A clip name that is not in the controller's own "clips" goes to the resolver if there is one;
// without one the parse fails.
TEST(AnimationFormat, ClipRecordsAreFoundThroughTheResolver) {
    const std::string controller = R"({"type": "animation-controller", "format": 1, "name": "Shared",
      "states": [{"name": "Fade", "clip": "anim/clips/fade"}]})";
    std::string error;
    EXPECT_FALSE(ParseAnimationController(controller, "c.json", error));
    EXPECT_EQ(
        error,
        "c.json: states[0].clip: no clip \"anim/clips/fade\" in \"clips\" and no clip store to look in");

    int asked = 0;
    // Contract of the callback: return the clip, or null with the reason in clipError.
    ClipResolver resolve = [&](const std::string& path,
                               std::string& clipError) -> std::shared_ptr<const AnimationClip> {
        ++asked;
        if (path != "anim/clips/fade") {
            clipError = "no such clip";
            return nullptr;
        }
        return ParseAnimationClip(R"({"type": "animation-clip", "format": 1, "name": "Fade", "length": 1})",
                                  path, clipError);
    };
    auto m = ParseAnimationController(controller, "c.json", error, resolve);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m->states[0].clip->name, "Fade");
}

// Clip paths are relative to the assets folder given as the second argument, not to the
// controller's own folder: c.json sits in anim, yet its clips are written as anim/clips/fade.
TEST(AnimationFormat, ControllerFileReadsClipRecordsBelowTheAssetsFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("cadence-anim-test-" + std::to_string(::getpid()));
    // Must come before the writes: ofstream creates no folders, and its failed open would go
    // unnoticed until the load below.
    fs::create_directories(root / "anim" / "clips");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(root / "anim" / "clips" / "fade.json")
        << R"({"type": "animation-clip", "format": 1, "name": "Fade", "length": 1})";
    std::ofstream(root / "anim" / "c.json") << R"({"type": "animation-controller", "format": 1, "name": "C",
      "states": [{"name": "A", "clip": "anim/clips/fade"}, {"name": "B", "clip": "anim/clips/fade"}]})";
    // The first .. cancels anim and the second climbs above root, so the path ends outside the
    // assets folder. The test writes no such file, and the message must be about the path, not
    // about a missing file.
    std::ofstream(root / "anim" / "escape.json")
        << R"({"type": "animation-controller", "format": 1, "name": "E",
      "states": [{"name": "A", "clip": "anim/../../secret"}]})";
    std::string error;
    auto m = LoadAnimationControllerFile((root / "anim" / "c.json").string(), root.string(), error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->states[0].clip, m->states[1].clip);  // one record, shared

    EXPECT_FALSE(LoadAnimationControllerFile((root / "anim" / "escape.json").string(), root.string(), error));
    EXPECT_NE(error.find("clip path \"anim/../../secret\" leaves the assets folder"), std::string::npos)
        << error;
    EXPECT_FALSE(LoadAnimationControllerFile((root / "anim" / "none.json").string(), root.string(), error));
    EXPECT_NE(error.find("none.json: cannot be read"), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace
}  // namespace cadence
