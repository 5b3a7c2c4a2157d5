/*
 * Moves an edited level between the scene, the files of the data folder and a test-play scene.
 * Capture reads the placed objects, camera and grid settings into an EditorLevel, and Restore
 * rebuilds the scene from one; saving, loading, autosaving, exporting and test play each use one
 * or both. lastWritten_ holds the level text last saved or autosaved, and AutosaveNow compares a
 * fresh capture with it to decide whether to write. Start looks for a session file first, then an
 * autosave, then the saved level. Each Update runs the autosave timer and the keys, and LateUpdate
 * redraws the selection outline.
 */
#include "editor/editor_session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/game_loader.h"
#include "editor/block.h"
#include "editor/editor_grid.h"
#include "editor/level_redactor_camera.h"
#include "editor/level_redactor_ui_controller.h"
#include "editor/object_selector.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "platform/render/camera.h"
#include "platform/render/line_display.h"
#include "platform/render/sprite_display.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui.h"
#include "presentation/world_object.h"
#include "tools/level/level_scene.h"
#include "tools/level/level_source.h"
#include "platform/content/registry.h"

namespace cadence {

// The quoted names are separate from the C++ ones. Event bindings hold their operation as a
// string, as the comparison with "LoadLevel" further down shows, so changing a string here breaks
// the bindings that use it, while renaming a method does not.
CADENCE_COMPONENT(EditorSession, "EditorSession", Component) {
    t.Field("levelRedactor", &EditorSession::levelRedactor);
    t.Field("editorCamera", &EditorSession::editorCamera);
    t.Field("status", &EditorSession::status);
    t.Field("grid", &EditorSession::grid);
    t.Field("recoveryPanel", &EditorSession::recoveryPanel);
    t.Field("autosaveSeconds", &EditorSession::autosaveSeconds);
    t.Field("music", &EditorSession::music);
    t.Operation("Save", &EditorSession::Save);
    t.Operation("Load", &EditorSession::Load);
    t.Operation("Export", &EditorSession::Export);
    t.Operation("Recover", &EditorSession::Recover);
    t.Operation("DiscardRecovery", &EditorSession::DiscardRecovery);
    t.Operation("Menu", &EditorSession::Menu);
    t.Operation("Back", &EditorSession::Back);
    t.Operation("PlayFromCamera", &EditorSession::PlayFromCamera);
}

namespace {

// Editor level files are small; anything bigger is not one of ours.
constexpr size_t kMaxLevelFileBytes = 16u << 20;

std::filesystem::path DataFile(const char* name) { return DataFolder::File(name); }

}  // namespace

// English is the fallback twice over: when the language lookup throws, and for a language other
// than RU or DE. The log line is in English whatever the player's language.
void EditorSession::Say(const std::string& english, const std::string& russian, const std::string& german) {
    std::string language = "EN";
    try {
        language = GameLoader::GetCurrentLanguage();
    } catch (const std::exception&) {
    }
    statusText_ = language == "RU" ? russian : language == "DE" ? german : english;
    // The text is kept in statusText_ before this, so statusText() answers even with no label
    // assigned.
    if (TextLabel* label = status.get()) label->text = statusText_;
    Log::Info("editor: " + english);
}

// Each source that loads ends the search, so a session file hides an autosave, and an autosave
// hides the saved level until the author chooses.
void EditorSession::Start() {
    EditorLevel level;
    // Back from a test play: the level exactly as it was, and the view where it was.
    if (LoadFile(kEditorSessionFile, level)) {
        // The session file serves one return only. Left in place, it would be opened again on the
        // next visit, ahead of any newer save.
        std::error_code ec;
        std::filesystem::remove(DataFile(kEditorSessionFile), ec);
        if (SceneObject* panel = recoveryPanel.get()) panel->SetActive(false);
        Restore(level);
        std::string saved;
        EditorLevel onDisk;
        // The baseline is the saved level, not the one just restored, so edits made before the
        // test play still count as unsaved. With no saved level it stays empty and the next
        // autosave writes.
        if (LoadFile(kEditorLevelFile, onDisk)) lastWritten_ = EditorLevelToText(onDisk);
        return;
    }
    if (LoadFile(kEditorAutosaveFile, level)) {
        if (SceneObject* panel = recoveryPanel.get()) {
            panel->SetActive(true);
        } else {
            Restore(level);  // no panel to ask with: keep the work rather than lose it
        }
        Say("Unsaved work found", "Найдена несохранённая работа", "Ungesicherte Arbeit gefunden");
        return;
    }
    if (SceneObject* panel = recoveryPanel.get()) panel->SetActive(false);
    if (LoadFile(kEditorLevelFile, level)) {
        Restore(level);
        // The baseline is captured from the rebuilt scene, not copied from the file, so an object
        // whose template is gone does not make the untouched level look edited.
        lastWritten_ = EditorLevelToText(Capture());
    }
}

// Returns true only when out holds a fully parsed level. A missing file is an ordinary case and
// fails without a log line; the other failures are logged, and exceptions end here instead of
// reaching the caller.
bool EditorSession::LoadFile(const char* file, EditorLevel& out) {
    std::filesystem::path path;
    try {
        path = DataFile(file);
        std::error_code ec;
        // The error_code overload reports a failed lookup as "does not exist" instead of throwing.
        if (!std::filesystem::exists(path, ec)) return false;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Log::Error("editor: " + path.string() + " is not a file; left alone");
            return false;
        }
        // When the size cannot be read, this overload returns the largest uintmax_t, so such a
        // file fails the limit too. A file of exactly 16,777,216 bytes still passes.
        if (std::filesystem::file_size(path, ec) > kMaxLevelFileBytes) {
            Log::Error("editor: " + path.string() + " is larger than 16 MB; left alone");
            return false;
        }
        std::string error;
        if (!EditorLevelFromText(ReadFile(path), out, error)) {
            // Kept aside, never overwritten: the author may still want what is in it.
            const auto aside = path.string() + ".unreadable";
            // Moving the file away also frees its name, so a later save can write there without
            // touching the unreadable text.
            std::filesystem::rename(path, aside, ec);
            Log::Error("editor: " + path.string() + ": " + error + "; kept as " + aside);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("editor: ") + e.what());
        return false;
    }
}

// Builds a snapshot from the live scene and changes nothing. Parts whose reference is unset keep
// EditorLevel's defaults, and without a parent transform the result has settings but no objects.
EditorLevel EditorSession::Capture() const {
    EditorLevel level;
    if (EditorGrid* g = grid.get()) {
        level.tempo = g->tempo;
        level.speed = g->speed;
    }
    if (LevelRedactorCamera* camera = editorCamera.get()) {
        const Vec3 p = camera->transform().position();
        level.camera = Vec2{p.x, p.y};
        if (auto* cam = camera->GetComponent<Camera>()) level.zoom = cam->orthographicSize;
    }
    LevelRedactor_UI_Controller* controller = levelRedactor.get();
    Transform* parent = controller ? controller->parent.get() : nullptr;
    if (!parent) return level;
    // Objects are stored in child order, and Restore places them in that same order.
    for (int i = 0; i < parent->childCount(); ++i) {
        SceneObject& object = parent->GetChild(i)->gameObject();
        // Restore destroys the old objects and places new ones in one go, and Start and Load
        // capture straight afterwards. Objects still waiting to be destroyed must not be counted
        // beside their replacements.
        if (object.destroyPending()) continue;
        auto* selector = object.GetComponent<ObjectSelector>();
        auto* world = object.GetComponent<WorldObject>();
        // The template path is what Restore rebuilds an object from, so a child without one cannot
        // be stored.
        if (!selector || !world || selector->templatePath.empty()) continue;
        EditorObjectState s;
        s.templatePath = selector->templatePath;
        const Transform& tr = world->Place();
        const Vec3 p = tr.position();
        s.position = Vec2{p.x, p.y};
        s.rotation = tr.eulerAngles().z;
        s.scale = Vec2{tr.localScale().x, tr.localScale().y};
        if (SpriteDisplay* sprite = world->Sprite()) s.color = sprite->color;
        // Only blocks carry border sides; for other objects the four flags keep their defaults.
        if (auto* block = object.GetComponent<Block>()) {
            s.top = block->Top();
            s.left = block->Left();
            s.right = block->Right();
            s.bottom = block->Bottom();
        }
        level.objects.push_back(std::move(s));
    }
    return level;
}

// Replaces the scene's content with the level. Without a controller it returns before touching
// anything. It leaves lastWritten_ alone, so each caller decides what counts as saved.
void EditorSession::Restore(const EditorLevel& level) {
    LevelRedactor_UI_Controller* controller = levelRedactor.get();
    if (!controller) return;
    // The selection goes first, so that neither the property window nor the outline keeps hold of
    // an object destroyed below.
    controller->DeselectObject();
    if (Transform* parent = controller->parent.get()) {
        // Runs from the last child to the first, so a child leaving the list does not shift the
        // ones still to be visited.
        for (int i = parent->childCount() - 1; i >= 0; --i) {
            SceneObject& object = parent->GetChild(i)->gameObject();
            if (auto* world = object.GetComponent<WorldObject>()) {
                world->DestroyObject();  // a block takes its border piece along
            } else {
                Engine::Current().Destroy(&object);
            }
        }
    }
    if (EditorGrid* g = grid.get()) {
        g->tempo = level.tempo;
        g->speed = level.speed;
    }
    if (LevelRedactorCamera* camera = editorCamera.get()) {
        Transform& tr = camera->transform();
        // Only x and y belong to the level; z stays as the camera has it.
        tr.SetPosition(Vec3{level.camera.x, level.camera.y, tr.position().z});
        if (auto* cam = camera->GetComponent<Camera>()) cam->orthographicSize = level.zoom;
    }
    for (const EditorObjectState& s : level.objects) {
        // PlaceTemplate, unlike CreateObjectAt, records no undo entry, selects nothing and does
        // not need placing mode. It does snap to the grid, which is why the position is set again
        // below.
        WorldObject* placed = controller->PlaceTemplate(TemplateRef(s.templatePath), s.position);
        if (!placed) {
            Log::Error("editor: no template '" + s.templatePath + "'; that object is left out");
            continue;
        }
        placed->SetPosition(s.position);  // exact, not snapped: what was saved
        placed->SetRotation(s.rotation);
        placed->SetScale(s.scale.x, s.scale.y);
        // The qualified call runs WorldObject's own SetColor even if the object's class overrides
        // it.
        placed->WorldObject::SetColor(s.color);
        if (auto* block = placed->Object().GetComponent<Block>()) block->SetupBorder(s.top, s.left, s.right, s.bottom);
    }
}

// Writes the level, then drops the autosave, then moves the baseline. A write that throws skips
// the rest, so the autosave file and the baseline stay as they were.
void EditorSession::Save() {
    try {
        // The text is made once, so what lands in the file and what AutosaveNow later compares
        // against are identical.
        const std::string text = EditorLevelToText(Capture());
        WriteFileAtomic(DataFile(kEditorLevelFile), text);
        std::error_code ec;
        std::filesystem::remove(DataFile(kEditorAutosaveFile), ec);
        lastWritten_ = text;
        Say("Saved", "Сохранено", "Gespeichert");
    } catch (const std::exception& e) {
        Log::Error(std::string("editor: save failed: ") + e.what());
        Say("Could not save", "Не удалось сохранить", "Speichern fehlgeschlagen");
    }
}

// Replaces the scene with the saved level; when none can be read, the scene stays as it is.
void EditorSession::Load() {
    EditorLevel level;
    if (!LoadFile(kEditorLevelFile, level)) {
        Say("Nothing saved yet", "Нет сохранённого уровня", "Noch nichts gespeichert");
        return;
    }
    Restore(level);
    // The loaded state becomes the baseline, so the next autosave writes only after a change.
    lastWritten_ = EditorLevelToText(Capture());
    Say("Loaded", "Загружено", "Geladen");
}

// Writes the level in the level builder's format to a file of its own. The saved level, the
// autosave and the baseline are not involved, so an export does not count as a save.
void EditorSession::Export() {
    std::vector<std::string> skipped;
    const auto source = ExportLevelSource(Capture(), "EditorLevel", music, skipped);
    try {
        // dump(2) indents by two spaces, which keeps the exported source readable.
        WriteFileAtomic(DataFile(kEditorExportFile), source.dump(2) + "\n");
        for (const std::string& s : skipped) Log::Info("editor: not exported: " + s);
        if (skipped.empty()) {
            Say("Exported as a level source", "Экспортировано", "Exportiert");
        } else {
            Say("Exported; " + std::to_string(skipped.size()) + " objects left out",
                "Экспортировано; пропущено: " + std::to_string(skipped.size()),
                "Exportiert; " + std::to_string(skipped.size()) + " ausgelassen");
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("editor: export failed: ") + e.what());
        Say("Could not export", "Не удалось экспортировать", "Export fehlgeschlagen");
    }
}

void EditorSession::Recover() {
    EditorLevel level;
    // The autosave file stays on disk after being restored, so the work still has a copy until
    // Save removes it.
    if (LoadFile(kEditorAutosaveFile, level)) Restore(level);
    if (SceneObject* panel = recoveryPanel.get()) panel->SetActive(false);
    lastWritten_.clear();  // recovered work is unsaved until Save
    Say("Recovered", "Восстановлено", "Wiederhergestellt");
}

// Deletes the autosave and opens the saved level in its place. Deleting a file that is already
// gone is not an error, and without a saved level the scene is left unchanged.
void EditorSession::DiscardRecovery() {
    std::error_code ec;
    try {
        std::filesystem::remove(DataFile(kEditorAutosaveFile), ec);
    } catch (const std::exception&) {
    }
    if (SceneObject* panel = recoveryPanel.get()) panel->SetActive(false);
    EditorLevel level;
    if (LoadFile(kEditorLevelFile, level)) {
        Restore(level);
        lastWritten_ = EditorLevelToText(Capture());
    }
}

// True means a file was written. False covers both an unchanged level and a failed write; after a
// failure the baseline is kept, so the next call tries again.
bool EditorSession::AutosaveNow() {
    const std::string text = EditorLevelToText(Capture());
    if (text == lastWritten_) return false;
    try {
        WriteFileAtomic(DataFile(kEditorAutosaveFile), text);
        lastWritten_ = text;
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("editor: autosave failed: ") + e.what());
        return false;
    }
}

void EditorSession::Menu() {
    // Unsaved work goes to the autosave, offered back next time.
    AutosaveNow();
    Engine::Current().LoadScene("Menu");
}

void EditorSession::Update() {
    // Unscaled time makes the interval real seconds, whatever the game's time scale.
    sinceAutosave_ += Engine::Current().time().unscaledDeltaTime;
    if (sinceAutosave_ >= autosaveSeconds) {
        // Reset to zero before the attempt, so one long frame leads to a single autosave and a
        // failed one waits a full interval before the next.
        sinceAutosave_ = 0;
        AutosaveNow();
    }
    HandleKeys();
}

// Reads the keys for one frame. Without a controller it returns at once, so panning and zooming
// stop as well.
void EditorSession::HandleKeys() {
    LevelRedactor_UI_Controller* controller = levelRedactor.get();
    if (!controller) return;
    // A focused text field owns the keyboard.
    if (SceneObject* selected = UI::selected()) {
        if (auto* field = selected->GetComponent<TextField>(); field && field->isFocused()) return;
    }
    const bool ctrl = Input::GetKey(Key::Control);
    if (ctrl && Input::GetKeyDown(Key::Z)) {
        if (Input::GetKey(Key::Shift))
            controller->Redo();
        else
            controller->Undo();
    }
    if (ctrl && Input::GetKeyDown(Key::Y)) controller->Redo();
    if (Input::GetKeyDown(Key::Delete)) controller->RemoveObject();
    if (ctrl && Input::GetKeyDown(Key::S)) Save();

    // Panning by keys goes through the camera's own ramp, as the joystick does.
    if (LevelRedactorCamera* camera = editorCamera.get()) {
        Vec3 v{0, 0, 0};
        // A, D, W and S double as shortcut letters. Without this test Ctrl+S would save and also
        // pan the view down. Pressing Ctrl during a pan leaves v at zero, which ends the pan
        // below.
        if (!ctrl) {
            if (Input::GetKey(Key::Left) || Input::GetKey(Key::A)) v.x -= 1;
            if (Input::GetKey(Key::Right) || Input::GetKey(Key::D)) v.x += 1;
            if (Input::GetKey(Key::Up) || Input::GetKey(Key::W)) v.y += 1;
            if (Input::GetKey(Key::Down) || Input::GetKey(Key::S)) v.y -= 1;
        }
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        if (length > 0) {
            // Gives diagonals the same speed as straight moves: right and up together give (1, 1),
            // of length 1.41, which becomes about (0.71, 0.71). Opposite keys cancel to zero and
            // count as no key.
            v = v * (1.0f / length);
            // Press puts the speed back to its minimum, so it may run only on the first frame of a
            // pan. Later frames use Drag, which changes the direction and lets the speed keep
            // growing.
            if (!panning_) camera->Press(v);
            else camera->Drag(v);
            panning_ = true;
        } else if (panning_) {
            // Runs only when the keys began the pan; otherwise every frame without a key would cut
            // off a joystick drag.
            camera->Release();
            panning_ = false;
        }
        const float wheel = Input::wheelDelta();
        if (wheel != 0 && !UI::IsPointerOverInterface()) {
            // Each wheel step multiplies the view size by 0.88, so a size of 10 becomes 8.8 on +1
            // and about 11.4 on -1. A step in and a step out cancel unless the limits of 2 and 40
            // cut in.
            if (auto* cam = camera->GetComponent<Camera>())
                cam->orthographicSize = std::clamp(cam->orthographicSize * std::pow(0.88f, wheel), 2.0f, 40.0f);
        }
    }
}

// Undoes one layer per call. Stopping placement keeps the selection, so with both active the first
// call stops placing, the second deselects and the third leaves for the menu.
void EditorSession::Back() {
    LevelRedactor_UI_Controller* controller = levelRedactor.get();
    if (controller && controller->isRedact()) {
        controller->StopPlacing();
    } else if (controller && controller->GetWorldObject()) {
        controller->DeselectObject();
    } else {
        Menu();
    }
}

void EditorSession::LateUpdate() {
    LevelRedactor_UI_Controller* controller = levelRedactor.get();
    WorldObject* selected = controller ? controller->GetWorldObject() : nullptr;
    SpriteDisplay* sprite = selected ? selected->Sprite() : nullptr;
    // The outline object is made on first use and then reused; losing the selection only empties
    // its points.
    if (!outline_) {
        SceneObject* o = Engine::Current().CreateObject("Selection outline");
        auto* line = o->AddComponent<LineDisplay>();
        line->loop = true;
        line->width = 0.08f;
        line->color = Color{1, 1, 1, 0.9f};
        line->sortingLayer = "Foreground";
        outline_ = o;
    }
    auto* line = outline_->GetComponent<LineDisplay>();
    // A non-null sprite implies a non-null selection, so the second test may dereference selected.
    if (!sprite || selected->Object().destroyPending()) {
        line->points.clear();
        return;
    }
    // The picture's corners as placed, a little outside so the outline never hides an edge.
    const Rect2 r = sprite->LocalRect();
    // The margin is added in the sprite's local space, before this transform, so it turns and
    // scales with the object: 0.06 becomes 0.12 at scale 2.
    const Affine toWorld = sprite->transform().localToWorld();
    const float m = 0.06f;
    // The corners go round the rectangle from bottom left. Another order would draw the diagonals,
    // and the line's loop flag supplies the fourth side.
    line->SetPositions({toWorld.Point(Vec3{r.xMin() - m, r.yMin() - m, 0}), toWorld.Point(Vec3{r.xMax() + m, r.yMin() - m, 0}),
                        toWorld.Point(Vec3{r.xMax() + m, r.yMax() + m, 0}), toWorld.Point(Vec3{r.xMin() - m, r.yMax() + m, 0})});
}

}  // namespace cadence

namespace cadence {

namespace {

// A test play records no progress and pays nothing.
void DropLevelRecord(nlohmann::ordered_json& node) {
    if (node.is_object()) {
        auto item = node.find("levelDataItem");
        // The key stays with a null value, so the object keeps its shape while the loop below
        // walks it.
        if (item != node.end()) *item = nullptr;  // a test play records no progress, pays nothing
        for (auto& [key, value] : node.items()) DropLevelRecord(value);
    } else if (node.is_array()) {
        for (auto& value : node) DropLevelRecord(value);
    }
}

// The level's panels lead back to the editor, whichever screen they name.
void PointExitsAtEditor(Transform& t) {
    for (auto* button : t.gameObject().GetComponents<Button>()) {
        for (EventBinding& b : button->onClick.bindings) {
            // Only LoadLevel bindings are retargeted; a button's other bindings keep their effect.
            if (b.operation == "LoadLevel") b.argument = EventArg{std::string("Editor")};
        }
    }
    for (int i = 0; i < t.childCount(); ++i) PointExitsAtEditor(*t.GetChild(i));
}

}  // namespace

// Turns a level into scene text without touching the running scene or any file it reads. On
// failure it returns false with error set and leaves sceneText alone.
bool EditorSession::BuildPlayScene(const EditorLevel& level, float startX, const std::string& music,
                                   std::string& sceneText, std::string& error) {
    std::vector<std::string> skipped;
    auto source = ExportLevelSource(level, kPlaySceneName, music, skipped);
    // Added to the exported source before it is parsed, so the builder sees the chosen start as
    // part of the level.
    source["startX"] = startX;
    try {
        const auto kitPath = Content::Root() / "levels" / "kit.json";
        const level::LevelKit kit = level::ParseLevelKit(ReadFile(kitPath), kitPath.string());
        // The source goes out as text and back through the parser, so a test play meets the same
        // checks as a level source read from text.
        const level::LevelSource parsed = level::ParseLevelSource(source.dump(), "editor level");
        auto scene = level::BuildLevelScene(parsed, kit);
        DropLevelRecord(scene);
        sceneText = scene.dump();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Builds the play scene, stores the way back, then switches scenes. The order matters: a level
// that cannot be built leaves no session file behind, and a failed write keeps the author in the
// editor.
void EditorSession::PlayFromCamera() {
    const EditorLevel level = Capture();
    // Whole units, with halves going away from zero: 12.4 starts at 12, 12.5 at 13 and -2.5 at -3.
    const float startX = std::round(level.camera.x);
    std::string text, error;
    if (!BuildPlayScene(level, startX, music, text, error)) {
        Log::Error("editor: cannot play: " + error);
        Say("Cannot play this level", "Уровень не запускается", "Level nicht spielbar");
        return;
    }
    try {
        // This is the same snapshot the scene was built from, and Start restores it on return.
        WriteFileAtomic(DataFile(kEditorSessionFile), EditorLevelToText(level));
    } catch (const std::exception& e) {
        Log::Error(std::string("editor: cannot keep the level for the way back: ") + e.what());
        Say("Could not save", "Не удалось сохранить", "Speichern fehlgeschlagen");
        return;
    }
    Engine& engine = Engine::Current();
    // The text is captured by value because the builder outlives this call and its local
    // variables.
    engine.RegisterSceneBuilder(kPlaySceneName, [text](const std::string& name, std::string& err) {
        try {
            for (SceneObject* root : Content::LoadSceneText(text, name)) PointExitsAtEditor(root->transform());
            return true;
        } catch (const std::exception& e) {
            err = e.what();
            return false;
        }
    });
    engine.LoadScene(kPlaySceneName);
}

}  // namespace cadence
