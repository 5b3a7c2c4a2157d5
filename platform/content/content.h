#pragma once
// Loading and saving scenes and templates, and hooking them into the engine.
//
// Content lives under one root folder: scenes/<name>.json, templates/<path>.json,
// assets/<path>.json and build-list.json (formats: docs/content-format.md). The root is what
// SetRoot gives, else the search of platform/core/content_root.h (CADENCE_CONTENT_DIR, the
// installed folder beside the program, the build tree's content).
//
//   Content::Install();                      // engine loads scenes from files, build list applied
//   Engine::Current().LoadScene("Menu");     // reads scenes/Menu.json at the end of the frame
//   SceneObject* crate = Content::Instantiate("Props/Crate");   // templates/Props/Crate.json
//
// Every failure throws ContentError (or returns it, for the engine's loader) naming the file,
// line, object and field; a failed load leaves nothing behind in the scene.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/declare.h"
#include "platform/core/engine.h"

namespace cadence {

class Content {
  public:
    /// The content root folder.
    static std::filesystem::path Root();
    /// Overrides the root (empty: back to the search); empties the asset cache.
    static void SetRoot(std::filesystem::path root);

    /// Makes the current engine load scene names from scenes/<name>.json with `registry`, and
    /// applies build-list.json (when present) to its build list. Throws ContentError for a
    /// malformed build list or one naming a scene without a file.
    static void Install(const Registry& registry = Registry::Global());
    /// The registry the current engine's loads use (Install's, else the global one).
    static const Registry& registry();
    /// Scene names of build-list.json, in order; throws ContentError.
    static std::vector<std::string> LoadBuildList();

    /// Adds the objects of a scene file to the current scene; returns its root objects.
    /// Awake and OnEnable run once every reference is set (at the end of the outermost
    /// creation batch). Throws ContentError.
    static std::vector<SceneObject*> LoadSceneFile(const std::filesystem::path& file);
    /// The same from text; `label` names it in messages.
    static std::vector<SceneObject*> LoadSceneText(std::string_view text, const std::string& label);

    /// The template at `path` (templates/<path>.json), built once per engine. Throws ContentError.
    static SceneObject* Template(std::string_view path);
    /// A copy of that template in the scene (Awake runs now, or when the enclosing batch ends).
    static SceneObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    /// Builds a template from text without caching it (tools, tests). Throws ContentError.
    static SceneObject* BuildTemplateText(std::string_view text, const std::string& label);
    /// Template paths in a folder of templates/, sorted.
    static std::vector<std::string> TemplatePaths(std::string_view folder, bool recursive);

    /// The current scene's root objects (those not kept across loads) in the file format.
    static std::string SaveSceneText();
    /// These root objects (and everything under them) as a scene file. Throws ContentError when
    /// something cannot be written: an undeclared or unregistered component, a reference to an
    /// object outside them, an asset made in code.
    static std::string SaveSceneText(const std::vector<SceneObject*>& roots);
    /// SaveSceneText() written to `file` atomically enough for tools (whole file replaced).
    static void SaveScene(const std::filesystem::path& file);
    /// A template's tree as a template file.
    static std::string SaveTemplateText(const SceneObject& root);
};

}  // namespace cadence
