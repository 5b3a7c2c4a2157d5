// The shipped editor scene driven as an author would: by pointer and by keys; the level saved,
// loaded, autosaved and recovered, exported and built, and played from the editor.
#include <fstream>

#include "editor/editor_grid.h"
#include "editor/editor_level.h"
#include "editor/editor_session.h"
#include "editor/icone_object.h"
#include "platform/input/input.h"
#include "platform/io/file_io.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_display.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "tools/level/level_scene.h"
#include "tools/level/level_source.h"
#include "tests/editor/editor_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::EditorTest;

class EditorSceneTest : public EditorTest {
  protected:
    // Returns void because gtest's fatal assertions need that. A test may call it again after a
    // process reset, which replaces both pointers with those of the newly loaded scene.
    void Open() {
        std::string error;
        ASSERT_TRUE(engine().LoadSceneNow("Editor", error)) << error;
        h.Frames(2);
        c = engine().FindObjectOfType<LevelRedactor_UI_Controller>();
        session = engine().FindObjectOfType<EditorSession>();
        ASSERT_NE(c, nullptr);
        ASSERT_NE(session, nullptr);
    }
    // The mean of the four corners is the centre of the control, also when its rectangle is
    // rotated or scaled.
    Vec2 ScreenOf(SceneObject* o) {
        Vec2 corners[4];
        auto* rect = o->GetComponent<RectTransform>();
        EXPECT_TRUE(rect && rect->GetScreenCorners(corners)) << o->name;
        return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    }
    // Uses the camera as it stands now, so the point has to be computed again after the view pans
    // or zooms.
    Vec2 ScreenOfWorld(Vec2 world) {
        const Vec3 s = c->cam->WorldToScreenPoint(Vec3{world.x, world.y, 0});
        return Vec2{s.x, s.y};
    }
    // Press and release fall into separate frames, so the input code sees each as its own event.
    void Click(Vec2 screen) {
        Input::InjectPointerDown(screen);
        h.Frame();
        Input::InjectPointerUp(screen);
        h.Frame();
    }
    // Control goes down before the key and comes up after it, so the key never appears without its
    // modifier.
    void Press(Key k, bool ctrl = false) {
        if (ctrl) Input::InjectKey(Key::Control, true);
        Input::InjectKey(k, true);
        h.Frame();
        Input::InjectKey(k, false);
        if (ctrl) Input::InjectKey(Key::Control, false);
        h.Frame();
    }
    // A destroyed object can remain a child until the frame finishes, so objects waiting for
    // destruction are left out.
    int Placed() {
        int n = 0;
        for (int i = 0; i < c->parent->childCount(); ++i)
            if (!c->parent->GetChild(i)->gameObject().destroyPending()) ++n;
        return n;
    }
    LevelRedactor_UI_Controller* c = nullptr;
    EditorSession* session = nullptr;
};

TEST_F(EditorSceneTest, PlaceColourUndoRedoSaveAndLoadByPointer) {
    Open();
    ASSERT_EQ(c->iconeObjects().size(), 30u) << "a full first page of blocks";
    Click(ScreenOf(&c->iconeObjects()[3]->gameObject()));
    EXPECT_TRUE(c->isRedact());
    EXPECT_EQ(c->currentIconeObject(), 3);
    // These points already lie on the half-unit grid, so snapping leaves them where they were
    // clicked.
    for (Vec2 at : {Vec2{4, 1}, Vec2{5, 1}, Vec2{6, 2}}) Click(ScreenOfWorld(at));
    ASSERT_EQ(Placed(), 3);
    WorldObject* last = c->GetWorldObject();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Place().position(), (Vec3{6, 2, 0}));
    EXPECT_TRUE(c->blockObjectWindow->activeInHierarchy());

    // Colour the last one through the red slider, as a drag from down to up would.
    c->StartSetColor();
    // SetValue raises the change event, and no handler is called by hand here: the scene's own
    // binding has to carry the slider's value to the block.
    c->rSlider->SetValue(0);
    c->EndSetColor();
    EXPECT_NEAR(last->Sprite()->color.r, 0, 1e-6);

    Press(Key::Z, true);  // the colour back
    // This holds only while the block behind the fourth icon has some red of its own; choose
    // another icon with care.
    EXPECT_NE(last->Sprite()->color.r, 0);
    Press(Key::Z, true);  // the third block's selection
    Press(Key::Y, true);  // selection again
    // The redo must bring back the third block, because the green edit below and the later Delete
    // act on the current selection.
    EXPECT_EQ(c->GetWorldObject(), last);
    c->StartSetColor();
    c->gSlider->SetValue(10);
    c->EndSetColor();

    // The text form covers the whole captured level, so one string comparison later checks every
    // saved property.
    const std::string before = EditorLevelToText(session->Capture());
    Click(ScreenOf(engine().Find("Save")));
    EXPECT_TRUE(FileExists(DataFolder::File(kEditorLevelFile)));

    // Changed afterwards, then loaded: the saved level comes back.
    Press(Key::Delete);
    h.Frame();
    // Delete removed the selected third block and left two, so the loaded level can be told from
    // the current one.
    EXPECT_EQ(Placed(), 2);
    Click(ScreenOf(engine().Find("Load")));
    h.Frame();
    // Three and not five: loading replaces what stands in the scene and does not add to it.
    EXPECT_EQ(Placed(), 3);
    EXPECT_EQ(EditorLevelToText(session->Capture()), before);
}

TEST_F(EditorSceneTest, KeysPanZoomAndLeavePlacing) {
    Open();
    Camera* cam = c->cam.get();
    const float x0 = cam->transform().position().x;
    Input::InjectKey(Key::D, true);
    h.RunSeconds(0.5f);
    Input::InjectKey(Key::D, false);
    h.Frame();
    // The bound is loose on purpose; it proves a clear movement without fixing the speed of the
    // pan.
    EXPECT_GT(cam->transform().position().x, x0 + 0.5f);
    // The arrows pan too: in the editor they are the view's, not the focus's.
    const float y0 = cam->transform().position().y;
    Input::InjectKey(Key::Up, true);
    h.RunSeconds(0.5f);
    Input::InjectKey(Key::Up, false);
    h.Frame();
    EXPECT_GT(cam->transform().position().y, y0 + 0.5f);
    EXPECT_EQ(UI::selected(), nullptr) << "no control took the focus";
    const float size = cam->orthographicSize;
    // The pointer is moved over the level before the wheel turns, so the wheel is meant for the
    // view.
    Input::InjectPointerMove(ScreenOfWorld({10, 3}));
    Input::InjectWheel(2);
    h.Frame();
    // A smaller orthographic size shows less of the world, which is a closer view.
    EXPECT_LT(cam->orthographicSize, size) << "the wheel away zooms in";
    // Chooses a palette entry, so that Escape has a placing mode to leave.
    c->SelectObject(0);
    Press(Key::Escape);
    EXPECT_FALSE(c->isRedact());
}

TEST_F(EditorSceneTest, TheGridDrawsBeatLinesOfTheLevelsTempo) {
    Open();
    auto* grid = engine().FindObjectOfType<EditorGrid>();
    ASSERT_NE(grid, nullptr);
    // 120 beats per minute is 0.5 seconds a beat, and at 10 units a second that is 5 units.
    EXPECT_FLOAT_EQ(grid->BeatLength(), 5) << "speed 10 at 120 beats per minute";
    EXPECT_GT(grid->beatLineCount(), 4);
}

TEST_F(EditorSceneTest, AnAutosaveIsOfferedAfterACrashAndRecovered) {
    Open();
    c->SelectObject(0);
    c->CreateObjectAt({2, 0});
    c->CreateObjectAt({3, 0});
    ASSERT_TRUE(session->AutosaveNow());
    // Taken as text before the reset, because the session and its objects do not outlive it.
    const std::string work = EditorLevelToText(session->Capture());
    // The process dies here: nothing else is written. A new start offers the autosave.
    ResetProcess();
    // The same folder is set again, since the autosave of the first run lies there. Folder and
    // content must both be in place before the scene opens.
    DataFolder::Set(dataDir_);
    testing::InstallEditorContent();
    Open();
    ASSERT_NE(session->recoveryPanel.get(), nullptr);
    EXPECT_TRUE(session->recoveryPanel->activeSelf());
    // The autosave is only offered: until Recover is clicked the level stays empty.
    EXPECT_EQ(Placed(), 0);
    Click(ScreenOf(engine().Find("Recover")));
    h.Frame();
    EXPECT_FALSE(session->recoveryPanel->activeSelf());
    EXPECT_EQ(EditorLevelToText(session->Capture()), work);
}

TEST_F(EditorSceneTest, AnExportedLevelBuildsAndPlays) {
    Open();
    c->SelectObject(0);
    c->CreateObjectAt({20, 0.5f});  // a block on the ground
    c->SwitchTab(static_cast<int>(Tab::Spikes));
    // After the tab switch, index 0 counts within the Spikes tab and no longer means the first
    // block.
    c->SelectObject(0);              // the spike
    c->CreateObjectAt({40, 0.5f});
    session->Export();
    const std::string text = ReadFile(DataFolder::File(kEditorExportFile));
    const level::LevelSource source = level::ParseLevelSource(text, "export");
    // Two objects were placed; the export adds the end zone itself.
    ASSERT_EQ(source.pieces.size(), 3u) << "block, spike and the end zone";
    const auto kit = level::ParseLevelKit(ReadFile(Content::Root() / "levels" / "kit.json"), "kit");
    // The exported text is run through the level tools' own parser and builder, so a change to
    // either format shows up here.
    EXPECT_NO_THROW(level::BuildLevelSceneText(source, kit));
}

TEST_F(EditorSceneTest, PlayingFromTheEditorComesBackWithNothingLost) {
    Open();
    c->SelectObject(0);
    c->CreateObjectAt({12, 0.5f});
    c->CreateObjectAt({13, 0.5f});
    const std::string work = EditorLevelToText(session->Capture());
    std::string scene, error;
    // The play scene is first built directly, so that its text can be searched before the editor
    // really switches to it.
    ASSERT_TRUE(EditorSession::BuildPlayScene(session->Capture(), 0, session->music, scene, error)) << error;
    EXPECT_EQ(scene.find(R"("levelDataItem":"levels/)"), std::string::npos) << "a test play records nothing";
    session->PlayFromCamera();
    // The switch to the play scene takes effect in the next frame, so the active scene is checked
    // only afterwards.
    h.Frame();
    ASSERT_EQ(engine().activeScene().name, EditorSession::kPlaySceneName);
    h.RunSeconds(1.0f);
    ASSERT_NE(engine().FindWithTag("Player"), nullptr);
    int exits = 0;
    for (auto& o : engine().objects()) {
        for (auto* button : o->GetComponents<Button>()) {
            for (const EventBinding& b : button->onClick.bindings) {
                // Buttons may carry other operations; only those that load a level count as exits,
                // and each of them must name the editor.
                if (b.operation != "LoadLevel") continue;
                ++exits;
                EXPECT_EQ(std::get<std::string>(b.argument), "Editor") << o->name;
            }
        }
    }
    EXPECT_GE(exits, 2) << "the pause and end panels lead back to the editor";
    engine().LoadScene("Editor");  // what the level's Menu button does there
    h.Frames(2);
    // The scene change destroyed the old controller and session, so both pointers must be fetched
    // again before use.
    c = engine().FindObjectOfType<LevelRedactor_UI_Controller>();
    session = engine().FindObjectOfType<EditorSession>();
    EXPECT_EQ(EditorLevelToText(session->Capture()), work);
    // Once the editor is back with its level, no session file may remain in the data folder.
    EXPECT_FALSE(FileExists(DataFolder::File(kEditorSessionFile)));
}

TEST_F(EditorTest, DamagedOrHostileLevelFilesAreRefusedWithAReason) {
    // The reason is only a part of the expected message, so the wording around it may change.
    struct Case {
        const char* text;
        const char* reason;
    };
    // Past the first case the JSON itself is well formed and one thing is wrong in each: the
    // version, a missing list, a tempo or coordinate far out of range, a template path leading out
    // of the content, a colour channel of 2, or one border flag instead of the full set. The
    // message must name the field, with its index in the list.
    const Case cases[] = {
        {"garbage!!", "malformed JSON"},
        {R"({"format": 2, "objects": []})", "unknown format"},
        {R"({"format": 1})", "objects: must be a list"},
        {R"({"format": 1, "tempo": 1e9, "objects": []})", "tempo"},
        {R"({"format": 1, "objects": [{"template": "../../etc/passwd"}]})", "objects[0].template"},
        {R"({"format": 1, "objects": [{"template": "editor/blocks/panel-cyan", "position": [1e30, 0]}]})",
         "objects[0].position"},
        {R"({"format": 1, "objects": [{"template": "editor/blocks/panel-cyan", "color": [2, 0, 0, 1]}]})",
         "objects[0].color"},
        {R"({"format": 1, "objects": [{"template": "editor/blocks/panel-cyan", "borders": [true]}]})",
         "objects[0].borders"},
    };
    for (const Case& k : cases) {
        // Level and error are new for each case, so a message from an earlier one cannot satisfy
        // the check.
        EditorLevel level;
        std::string error;
        EXPECT_FALSE(EditorLevelFromText(k.text, level, error)) << k.text;
        EXPECT_NE(error.find(k.reason), std::string::npos) << k.text << " -> " << error;
    }
}

TEST_F(EditorSceneTest, AnUnreadableSavedLevelIsKeptAsideAndTheEditorOpensEmpty) {
    // Written before the scene opens, because the saved level is read during opening.
    WriteFileAtomic(DataFolder::File(kEditorLevelFile), "garbage!!");
    Open();
    EXPECT_EQ(Placed(), 0);
    // The bad file is kept under a name of its own, so the next save cannot overwrite it.
    EXPECT_TRUE(FileExists(DataFolder::File(std::string(kEditorLevelFile) + ".unreadable")));
}

}  // namespace
}  // namespace cadence
