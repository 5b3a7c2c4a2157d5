// Interface scenes written as content files: controls call the operations their bindings name.
#include "platform/content/content.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/ui_fixture.h"

namespace cadence::test {

/// Stands for a screen controller: records every call its bindings make.
class UiProbe : public ComponentBase<UiProbe> {
  public:
    CADENCE_TYPE(UiProbe);
    std::vector<std::string> calls;
    void LoadLevel(const std::string& scene) { calls.push_back("LoadLevel " + scene); }
    // The cast would cut off a fraction, but the slider bound to this operation has wholeNumbers
    // set, so the recorded number is the full value.
    void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(static_cast<int>(v))); }
    void StartSetColor() { calls.push_back("StartSetColor"); }
    void EndSetColor() { calls.push_back("EndSetColor"); }
    void SetRetry(bool on) { calls.push_back(std::string("SetRetry ") + (on ? "true" : "false")); }
    void Scrolling(bool scroll) { calls.push_back(std::string("Scrolling ") + (scroll ? "true" : "false")); }
    void EndSetPosition() { calls.push_back("EndSetPosition"); }
    void ShowLevelInfo(int index) { calls.push_back("ShowLevelInfo " + std::to_string(index)); }
};

// The strings are the names that "operation" entries in kScreen refer to. A binding whose name the
// target does not register makes the load throw ContentError, so a rename here has to be made in
// the scene text too.
CADENCE_COMPONENT(UiProbe, "UiProbe", Component) {
    t.Operation("LoadLevel", &UiProbe::LoadLevel);
    t.Operation("SetVolume", &UiProbe::SetVolume);
    t.Operation("StartSetColor", &UiProbe::StartSetColor);
    t.Operation("EndSetColor", &UiProbe::EndSetColor);
    t.Operation("SetRetry", &UiProbe::SetRetry);
    t.Operation("Scrolling", &UiProbe::Scrolling);
    t.Operation("EndSetPosition", &UiProbe::EndSetPosition);
    t.Operation("ShowLevelInfo", &UiProbe::ShowLevelInfo);
}

namespace {

// The registry is global and outlives each test, while SetUp runs before every one. The
// initializer of the local static runs on the first call only, so the types are added once per
// process.
void RegisterOnce() {
    static bool done = [] {
        RegisterUIComponents(Registry::Global());
        Registry::Global().Add<UiProbe>();
        return true;
    }();
    (void)done;
}

// Objects refer to each other by id: a target is either a bare id or an object with a component
// name. A binding marked "dynamic" passes on the value of the event, as the slider does with
// SetVolume, while "argument" passes a fixed value, such as "Menu". The controls do not overlap,
// because the tests pick them by canvas position: the slider covers x from -500 to 500 at y 300,
// and the toggle covers 570 to 630.
constexpr const char* kScreen = R"({
  "format": 1,
  "objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"id": 2, "name": "Controller", "components": [{"type": "UiProbe"}]},
      {"id": 3, "name": "Back", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [-600, 300], "sizeDelta": [200, 100]}},
        {"type": "Image", "fields": {"color": "#336699"}},
        {"type": "Button", "fields": {"targetGraphic": 3, "onClick": [
          {"target": {"object": 2, "component": "UiProbe"}, "operation": "LoadLevel", "argument": "Menu"}]}}]},
      {"id": 4, "name": "Red", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [1000, 40]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"maxValue": 255, "wholeNumbers": true,
          "onValueChanged": [{"target": 2, "operation": "SetVolume", "dynamic": true}],
          "onPointerDown": [{"target": 2, "operation": "StartSetColor"}],
          "onPointerUp": [{"target": 2, "operation": "EndSetColor"}]}}]},
      {"id": 5, "name": "AutoRetry", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [600, 300], "sizeDelta": [60, 60]}},
        {"type": "Image"},
        {"type": "Toggle", "fields": {"isOn": true,
          "onValueChanged": [{"target": 2, "operation": "SetRetry", "dynamic": true}]}}]},
      {"id": 6, "name": "Strip", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [800, 200]}},
        {"type": "Image"}, {"type": "RectMask"},
        {"type": "ScrollView", "fields": {"content": 7, "movementType": "Unrestricted", "inertia": false,
          "onBeginDrag": [{"target": 2, "operation": "Scrolling", "argument": true}],
          "onEndDrag": [{"target": 2, "operation": "Scrolling", "argument": false}]}}],
        "children": [
          {"id": 7, "name": "Content", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [1600, 200]}},
            {"type": "HorizontalLayoutGroup", "fields": {"spacing": 10, "padding": {"left": 5}}}]}]},
      {"id": 8, "name": "xPos", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [400, 60]}},
        {"type": "Image"},
        {"type": "TextField", "fields": {"textComponent": 9, "contentType": "DecimalNumber",
          "onEndEdit": [{"target": 2, "operation": "EndSetPosition"}]}}],
        "children": [
          {"id": 9, "name": "Text", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "TextLabel", "fields": {"fontSize": 30, "alignment": "MiddleLeft", "color": "#000000"}}]}]},
      {"id": 10, "name": "Tile", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [-600, -300], "sizeDelta": [100, 100]}},
        {"type": "Image"},
        {"type": "PointerEventReceiver", "fields": {"triggers": [
          {"eventID": "PointerClick", "callback": [{"target": 2, "operation": "ShowLevelInfo", "argument": 2}]}]}}]}
    ]}
  ]
})";

class ContentUiTest : public UiFixture {
  protected:
    // The types have to be registered before a test loads kScreen. The fixture's SetUp has to run
    // before canvasObject is used.
    void SetUp() override {
        RegisterOnce();
        UiFixture::SetUp();
        canvasObject->SetActive(false);  // the fixture's own canvas stays out of the way
    }
};

TEST_F(ContentUiTest, ControlsOfALoadedScreenCallTheOperationsTheirBindingsName) {
    auto roots = Content::LoadSceneText(kScreen, "screen.json");
    // An ASSERT rather than an EXPECT, since the next line reads roots[0] and must not run on an
    // empty list.
    ASSERT_EQ(roots.size(), 1u);
    auto* probe = roots[0]->GetComponentInChildren<UiProbe>();
    ASSERT_TRUE(probe);
    Frame();

    Click({-600, 300});  // the button
    Down({-250, 300});   // the slider: a quarter of 255 is 63.75, whole: 64
    Move({0, 300});      // halfway: 127.5 rounds to the even 128
    Up({0, 300});
    Click({600, 300});  // the toggle goes off
    Down({0, 0});       // the strip: dragged 100 units to the left
    Move({-50, 0});
    Move({-100, 0});
    Up({-100, 0});
    Click({-600, -300});  // the tile's receiver
    // The click has to come before the text, because a field takes typing only while it has the
    // focus.
    Click({0, -300});     // the field: focus, type, end the edit with Return
    Input::InjectText("1.5");
    Frame();
    Input::InjectKey(Key::Return, true);
    Frame();
    // The order counts as much as the entries. A press sets the slider's value before it reports
    // the pointer down, so "SetVolume 64" stands ahead of "StartSetColor". The strip reports one
    // start and one end although the pointer moved twice.
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"LoadLevel Menu", "SetVolume 64", "StartSetColor", "SetVolume 128",
                                        "EndSetColor", "SetRetry false", "Scrolling true", "Scrolling false",
                                        "ShowLevelInfo 2", "EndSetPosition"}));
    auto* content =
        roots[0]->transform().Find("Strip")->Find("Content")->gameObject().GetComponent<RectTransform>();
    // The move to -50 starts the drag and the move to -100 shifts the content by the remaining 50.
    // Inertia is off in the scene, so the frames that run after the release do not carry it
    // further.
    EXPECT_NEAR(content->anchoredPosition.x, -50, 1e-3f) << "the drag began 50 units after the press";
    auto* field = roots[0]->transform().Find("xPos")->gameObject().GetComponent<TextField>();
    EXPECT_EQ(field->text, "1.5");
}

TEST_F(ContentUiTest, ABindingToAnOperationTheTargetDoesNotHaveFailsTheLoad) {
    std::string bad = kScreen;
    const std::string from = "\"operation\": \"LoadLevel\"";
    // The searched text must occur in kScreen exactly as spelled, spaces included: if find
    // returned npos, replace would throw std::out_of_range and the test would stop before the
    // load.
    bad.replace(bad.find(from), from.size(), "\"operation\": \"LoadLevle\"");
    try {
        Content::LoadSceneText(bad, "screen.json");
        // Without this line a load that wrongly succeeds would skip the catch block and its
        // checks.
        FAIL() << "the load should fail";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        // The message has to lead an author to the mistake: the file, the event that holds the
        // binding and the misspelled name.
        EXPECT_NE(what.find("screen.json"), std::string::npos) << what;
        EXPECT_NE(what.find("onClick"), std::string::npos) << what;
        EXPECT_NE(what.find("LoadLevle"), std::string::npos) << what;
    }
    EXPECT_EQ(Engine::Current().Find("Back"), nullptr) << "nothing of the failed load stays";
}

TEST_F(ContentUiTest, ScreensSaveAndLoadBackWithTheirBindings) {
    auto roots = Content::LoadSceneText(kScreen, "screen.json");
    const std::string saved = Content::SaveSceneText(roots);
    EXPECT_NE(saved.find("\"onClick\""), std::string::npos);
    EXPECT_NE(saved.find("\"ShowLevelInfo\""), std::string::npos);
    // The first screen goes before its copy is loaded, otherwise two sets of controls would lie at
    // the same positions and compete for the clicks. The pointers in `roots` are dead after this
    // loop.
    for (SceneObject* r : roots) Engine::Current().DestroyImmediate(r);
    auto again = Content::LoadSceneText(saved, "saved.json");
    auto* probe = again[0]->GetComponentInChildren<UiProbe>();
    ASSERT_TRUE(probe);
    Frame();
    // These two clicks cover both target forms and two argument types: the button names object and
    // component and passes a string, the tile gives a bare id and passes a number.
    Click({-600, 300});
    Click({-600, -300});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"LoadLevel Menu", "ShowLevelInfo 2"}));
}

}  // namespace
}  // namespace cadence::test
