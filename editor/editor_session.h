#pragma once
// What a level author expects of the editor beyond placing and editing: the level saved to the
// data folder and loaded again, an autosave every minute offered back after a crash, an export
// as a level source for the level builder, desktop keys (pan, zoom, undo, redo, delete) and the
// way back to the menu.
#include <string>

#include "editor/editor_level.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class EditorGrid;
class LevelRedactorCamera;
class LevelRedactor_UI_Controller;
class TextLabel;

class EditorSession : public ComponentBase<EditorSession> {
  public:
    CADENCE_TYPE(EditorSession);
    Ref<LevelRedactor_UI_Controller> levelRedactor;
    Ref<LevelRedactorCamera> editorCamera;
    Ref<TextLabel> status;           ///< one line of feedback ("Saved", "Nothing to load", ...)
    Ref<EditorGrid> grid;            ///< its tempo and speed are the level's
    Ref<SceneObject> recoveryPanel;  ///< shown at start while an autosave waits
    float autosaveSeconds = 60;      ///< real seconds between autosaves
    std::string music = "music/first-level";  ///< the track an exported level names

    /// Offers an autosave left by an earlier visit, else loads the saved level.
    void Start() override;
    void Update() override;
    /// The selection's outline follows it.
    void LateUpdate() override;

    // Bound to the editor's buttons.
    void Save();
    void Load();
    void Export();
    void Recover();
    void DiscardRecovery();
    void Menu();
    /// Escape / B: stop placing, else drop the selection, else back to the menu.
    void Back();
    /// Plays the level from the camera's x in run mode; the level's Menu comes back here with
    /// everything as it was.
    void PlayFromCamera();

    /// The play scene for a level started at startX: the level builder's scene with its way out
    /// pointing at the editor and nothing recorded as progress. False with a reason.
    static bool BuildPlayScene(const EditorLevel& level, float startX, const std::string& music, std::string& sceneText,
                               std::string& error);
    static constexpr const char* kPlaySceneName = "EditorPlay";

    /// The placed objects as a level.
    EditorLevel Capture() const;
    /// Replaces the placed objects with the level's (the history is not touched: its entries for
    /// the old objects become no-ops).
    void Restore(const EditorLevel& level);
    /// Writes the autosave now when the level changed since the last save or autosave.
    bool AutosaveNow();
    const std::string& statusText() const { return statusText_; }

  private:
    void Say(const std::string& english, const std::string& russian, const std::string& german);
    bool LoadFile(const char* file, EditorLevel& out);
    void HandleKeys();
    float sinceAutosave_ = 0;
    std::string lastWritten_;  // the level text last saved or autosaved
    std::string statusText_;
    bool panning_ = false;
    Ref<SceneObject> outline_;
};

}  // namespace cadence
