// Malformed content: each input fails with a message naming file, line, object and field, and
// nothing of it stays in the scene.
#include <gtest/gtest.h>

#include "tests/platform/content/content_fixture.h"

namespace cadence::testing {
namespace {

// The objects start on line 4.
std::string Scene(const std::string& objects) {
    return "{\n\"format\": 1,\n\"objects\": [\n" + objects + "\n]\n}";
}

// A row pairs a text with the complete message it must fail with, so wording, punctuation and line
// number are all under test.
struct BadInput {
    const char* what;
    std::string text;
    // Starts with "bad.json", the name the test passes to the loader along with the text.
    std::string message;  // "{root}" stands for the content root
};

// The rows lean on content written before the load: the template 'Spike' with a child 'Glow', and
// the picture 'Pictures/Square'. Each input yields one message, so a row that breaks two rules
// also fixes which is found first: the last row is an array and hence "not an object", yet its 200
// levels against a limit of 128 are what gets reported, without a line.
std::vector<BadInput> BadInputs() {
    return {
        {"malformed JSON", Scene("{\"name\": \"A\",\n}"),
         "bad.json:5: malformed JSON: syntax error while parsing object key - unexpected '}'; expected "
         "string literal"},
        {"not an object", "[1, 2]", "bad.json:1: a content file holds an object, not an array"},
        {"no version", "{\n\"objects\": []\n}", "bad.json:1: no \"format\" version"},
        {"newer version", "{\n\"format\": 2,\n\"objects\": []\n}",
         "bad.json:2: at 'format': format 2 is not one this game reads (1)"},
        {"unknown top-level key", "{\"format\": 1,\n\"objcts\": []}",
         "bad.json:2: at 'objcts': unknown key 'objcts' of a scene (format, objects)"},
        {"unknown component", Scene("{\"name\": \"A\", \"components\": [\n{\"type\": \"Nope\"}]}"),
         "bad.json:5: object 'A', component 'Nope': unknown component type 'Nope'"},
        {"unknown field",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\n\"sped\": 2}}]}"),
         "bad.json:5: object 'A', component 'Mover', field 'sped': unknown field 'sped' of 'Mover'"},
        {"wrong kind",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\n\"speed\": "
               "\"fast\"}}]}"),
         "bad.json:5: object 'A', component 'Mover', field 'speed': expected a number, got a string"},
        {"integer wanted",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"count\": 1.5}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'count': expected an integer, got a number"},
        {"unknown enum name",
         Scene(
             "{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"mode\": \"Walk\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'mode': unknown Mode value 'Walk' (one of Run, "
         "Fly, Spider)"},
        {"unknown enum integer",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"mode\": 7}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'mode': Mode has no value 7"},
        {"record member",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"shakes\": "
               "[\n{},\n{\"power\": true}]}}]}"),
         "bad.json:6: object 'A', component 'Mover', field 'shakes[1].power': expected a number, got true"},
        {"unknown record member",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"shakes\": "
               "[{\"powr\": 1}]}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'shakes[0].powr': unknown field 'powr' of "
         "ShakeData"},
        {"vector size",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"offset\": [1, 2, "
               "3]}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'offset': expected [x, y], got an array of 3"},
        {"bad colour",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"tint\": \"#12\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'tint': expected a colour [r, g, b, a] or "
         "\"#rrggbb\", got '#12'"},
        {"unknown reference",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\n\"follow\": 99}}]}"),
         "bad.json:5: object 'A', component 'Mover', field 'follow': no object with id 99 in this file"},
        {"reference in a list",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"group\": "
               "[1,\n 8]}}]}"),
         "bad.json:5: object 'A', component 'Mover', field 'group[1]': no object with id 8 in this file"},
        {"no fitting component",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"partner\": "
               "2}}]},\n{\"id\": 2, \"name\": \"B\", \"components\": [{\"type\": \"Marker\"}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'partner': object 'B' has no component that fits "
         "this field"},
        {"component index",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": "
               "{\"partner\": {\"object\": 1, \"index\": 1}}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'partner.index': object 'A' has no component that "
         "fits this field number 1"},
        {"reference key",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"follow\": "
               "{\"object\": 1, \"component\": \"Mover\"}}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'follow.component': a reference to an object "
         "names no component"},
        {"reference kind",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"follow\": \"B\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'follow': expected an object id or {\"object\": "
         "id, ...}, got a string"},
        {"unknown asset",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"palette\": "
               "\"Palettes/Missing\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'palette': no asset 'Palettes/Missing' "
         "({root}/assets/Palettes/Missing.json is missing)"},
        {"asset of another type",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"palette\": "
               "\"Pictures/Square\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'palette': asset 'Pictures/Square' is 'picture', "
         "not 'palette'"},
        {"asset outside the folder",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"palette\": "
               "\"../../secret\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'palette': '../../secret' is a path with '..'"},
        {"unknown template",
         Scene(
             "{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"spawn\": \"Nope\"}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'spawn': no template 'Nope' "
         "({root}/templates/Nope.json is missing)"},
        {"unknown operation",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"onDone\": "
               "[\n{\"target\": 1,\n \"operation\": \"Explode\"}]}}]}"),
         "bad.json:6: object 'A', component 'Mover', field 'onDone[0].operation': no operation 'Explode' on "
         "'Mover'"},
        {"argument of the wrong kind",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"onDone\": "
               "[{\"target\": 1, \"operation\": \"SetSpeed\", \"argument\": \"fast\"}]}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'onDone[0].operation': operation 'SetSpeed' takes "
         "a float"},
        {"missing argument",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"onDone\": "
               "[{\"target\": 1, \"operation\": \"Add\"}]}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'onDone[0].operation': operation 'Add' takes an "
         "int"},
        {"argument not wanted",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"onDone\": "
               "[{\"target\": 1, \"operation\": \"Count\", \"argument\": 1}]}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'onDone[0].operation': operation 'Count' takes no "
         "argument"},
        {"binding without operation",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": {\"onDone\": "
               "[{\"target\": 1}]}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'onDone[0]': an event binding needs an operation"},
        {"unknown object key", Scene("{\"name\": \"A\",\n\"colour\": 1}"),
         "bad.json:5: object 'A', at 'colour': unknown key 'colour' of an object (id, name, tag, layer, "
         "active, transform, components, children, template, overrides)"},
        {"duplicate id", Scene("{\"id\": 1, \"name\": \"A\"},\n{\"id\": 1, \"name\": \"B\"}"),
         "bad.json:5: object 'B', at 'id': id 1 is used twice"},
        {"layer range", Scene("{\"name\": \"A\", \"layer\": 40}"),
         "bad.json:4: object 'A', at 'layer': layer 40 is not in 0..31"},
        {"transform",
         Scene("{\"name\": \"A\", \"transform\": {\"position\": [0, 0], \"rotate\": [0, 0, 1]}}"),
         "bad.json:4: object 'A', at 'transform.rotate': unknown key 'rotate' of a transform (position, "
         "rotation, scale)"},
        {"error in a child names the child",
         Scene("{\"name\": \"A\", \"children\": [\n{\"name\": \"Kid\", \"components\": [{\"type\": "
               "\"Mover\", \"fields\": {\"loop\": 1}}]}]}"),
         "bad.json:5: object 'Kid', component 'Mover', field 'loop': expected true or false, got an integer"},
        {"instance with components", Scene("{\"template\": \"Spike\", \"components\": []}"),
         "bad.json:4: object (template 'Spike'), at 'components': an instance of a template takes overrides, "
         "not 'components'"},
        {"instance with children", Scene("{\"template\": \"Spike\", \"children\": []}"),
         "bad.json:4: object (template 'Spike'), at 'children': an instance of a template takes overrides, "
         "not 'children'"},
        {"unknown key of a component",
         Scene("{\"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"enable\": true}]}"),
         "bad.json:4: object 'A', component 'Mover', at 'enable': unknown key 'enable' of a component (type, "
         "enabled, fields)"},
        {"unknown key of an override",
         Scene("{\"template\": \"Spike\", \"overrides\": [{\"actve\": false}]}"),
         "bad.json:4: object (template 'Spike'), at 'actve': unknown key 'actve' of an override (path, tag, "
         "layer, active, transform, component, index, enabled, fields)"},
        {"unknown key of a reference",
         Scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Mover\", \"fields\": "
               "{\"follow\": {\"object\": 1, \"comp\": \"Mover\"}}}]}"),
         "bad.json:4: object 'A', component 'Mover', field 'follow.comp': unknown key 'comp' of a reference "
         "(object, path, component, index)"},
        {"override of a missing child",
         Scene("{\"template\": \"Spike\", \"overrides\": [{\"path\": \"Nope\", \"active\": false}]}"),
         "bad.json:4: object (template 'Spike'), at 'path': template 'Spike' has no object \"Nope\""},
        {"override of a missing component",
         Scene("{\"name\": \"S\", \"template\": \"Spike\", \"overrides\": [{\"path\": \"Glow\", "
               "\"component\": \"PulseTrigger\"}]}"),
         "bad.json:4: object 'S', component 'PulseTrigger': object 'Glow' of template 'Spike' has no "
         "component 'PulseTrigger'"},
        {"field overridden twice",
         Scene("{\"name\": \"S\", \"template\": \"Spike\", \"overrides\": [\n{\"component\": \"Mover\", "
               "\"fields\": {\"group\": []}},\n{\"component\": \"Mover\", \"fields\": {\"group\": []}}]}"),
         "bad.json:6: object 'S', component 'Mover', field 'group': field 'group' is overridden twice"},
        {"nesting", std::string(200, '[') + std::string(200, ']'),
         "bad.json: malformed JSON: nested deeper than 128 levels"},
    };
}

// The rows run one after another in the same engine, so an object left by one failed load is
// caught before the next row starts. ContentError is the one type caught here; anything else
// thrown ends the test as a failure.
TEST_F(ContentTest, MalformedInputsFailWithTheirMessagesAndLeaveNothing) {
    // Rows such as 'asset of another type' and 'override of a missing child' need the picture and
    // the template to exist; without them the message would be about a missing file instead.
    WriteCommonContent();
    // Present throughout, so the checks show both that a failed load removes what it made and that
    // it leaves alone what was there before.
    SceneObject* existing = harness_.engine().CreateObject("Existing");
    // The template does not count as a scene object: the loop below still expects exactly one.
    Content::Template("Spike");  // built before, so a failure cannot be blamed on building it
    for (const BadInput& bad : BadInputs()) {
        std::string expected = bad.message;
        // The root is known only at run time. "{root}" is 6 characters long and is replaced once,
        // which is enough as no row holds it twice: with a root of /tmp/c one message ends in
        // "(/tmp/c/templates/Nope.json is missing)". Rows without it stay as they are.
        if (auto p = expected.find("{root}"); p != std::string::npos) expected.replace(p, 6, root().string());
        try {
            Content::LoadSceneText(bad.text, "bad.json");
            // Reached when nothing was thrown. It does not stop the loop, but objects made by such
            // a load would then trip the ASSERT below.
            ADD_FAILURE() << bad.what << ": loaded";
        } catch (const ContentError& e) {
            // Converted to a std::string so that text is compared and not addresses. A mismatch
            // lets the loop go on, so one run can report several rows whose wording is off.
            EXPECT_EQ(std::string(e.what()), expected) << bad.what;
        }
        // ASSERT and not EXPECT: the next line reads element 0, and leftovers would make the
        // following rows fail as well.
        ASSERT_EQ(harness_.engine().objects().size(), 1u) << bad.what << " left objects behind";
        // The count alone would also hold if the load had destroyed the old object and left one of
        // its own.
        EXPECT_EQ(harness_.engine().objects()[0].get(), existing);
    }
    // Awake never ran on anything of the failed loads: the only live components are none.
    EXPECT_EQ(harness_.engine().liveComponentCount(), 0u);
}

// Meets the same broken template in three ways: asked for by name, placed in a scene, and nested
// in another template. Each must fail, so the first failure may not leave a half-built template to
// be handed out later.
TEST_F(ContentTest, TemplateFileErrorsNameTheTemplate) {
    Write("templates/Broken.json",
          "{\"format\": 1, \"root\": {\"name\": \"B\",\n\"components\": [{\"type\": \"Mover\", \"fields\": "
          "{\"follow\": 3}}]}}");
    // Has no error of its own; it fails because its child is an instance of Broken.
    Write("templates/Nested.json",
          R"({"format": 1, "root": {"name": "N", "children": [{"template": "Broken"}]}})");
    // Errors in a file that the loader opens itself start with its full path, unlike those of a
    // text passed in with a name.
    std::string file = (root() / "templates" / "Broken.json").string();
    try {
        Content::Template("Broken");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            file + ":2: object 'B', component 'Mover', field 'follow': no object with id 3 in this file");
    }
    // The scene's message leads to the template's.
    try {
        Content::LoadSceneText(Scene("{\"template\": \"Broken\"}"), "s.json");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        // The outer part gives position, object and the key 'template', then the inner message
        // follows whole, so both files can be found from it.
        EXPECT_EQ(std::string(e.what()),
                  "s.json:4: object (template 'Broken'), at 'template': " + file +
                      ":2: object 'B', component 'Mover', field 'follow': no object with id 3 in this file");
    }
    EXPECT_THROW(Content::Template("Nested"), ContentError);
    // This test creates no object of its own, so anything here would be left over from building
    // Broken or from the failed scene.
    EXPECT_TRUE(harness_.engine().objects().empty());
}

}  // namespace
}  // namespace cadence::testing
