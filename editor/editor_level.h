#pragma once
// The editor's level as a file: every placed object with its template, place, turn, scale,
// colour and borders. Saved in the data folder, autosaved, and exported as a level source that
// the level builder reads.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace cadence {

struct EditorObjectState {
    std::string templatePath;  ///< the object's template under content/templates
    Vec2 position{0, 0};       ///< world units
    float rotation = 0;        ///< z angle, degrees
    Vec2 scale{1, 1};
    Color color{1, 1, 1, 1};
    bool top = false, left = false, right = false, bottom = false;  ///< block borders
};

struct EditorLevel {
    float tempo = 120;  ///< beats per minute of the track the level is made for
    float speed = 10;   ///< run speed, units per second
    std::vector<EditorObjectState> objects;
    Vec2 camera{8, 3};  ///< where the editor's view stood
    float zoom = 7;     ///< the view's half height, units
};

/// File names inside the data folder.
inline constexpr const char* kEditorLevelFile = "editor-level.json";
inline constexpr const char* kEditorAutosaveFile = "editor-autosave.json";
inline constexpr const char* kEditorExportFile = "editor-export.json";
/// The level as it stood when a test play started; the editor reopens it on the way back.
inline constexpr const char* kEditorSessionFile = "editor-session.json";

/// Objects in a level file are limited, so a damaged or hostile file cannot exhaust memory.
inline constexpr size_t kEditorMaxObjects = 20000;

std::string EditorLevelToText(const EditorLevel& level);
/// False with a reason for text that is not an editor level (bad JSON, wrong kinds, numbers out
/// of range, a template path that leaves the templates folder, too many objects).
bool EditorLevelFromText(const std::string& text, EditorLevel& out, std::string& error);

/// A level source for the level builder: blocks, spikes, pads and orbs become its pieces, an end
/// zone follows the last piece. Objects without a piece kind (portals, decoration, turned blocks)
/// are listed in `skipped`.
nlohmann::ordered_json ExportLevelSource(const EditorLevel& level, const std::string& name, const std::string& music,
                                         std::vector<std::string>& skipped);

}  // namespace cadence
