// The content entry point: the root folder, the build list, the engine's scene loader, templates
// by path, and scene files read and written through the loader and the saver.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/content/content.h"
#include "platform/content/content_json.h"
#include "platform/content/scene_files.h"
#include "platform/core/content_root.h"
#include "platform/core/log.h"

namespace cadence {

namespace scene_files {

// Belongs to the current engine, so the chosen registry, built templates and instance marks are
// that engine's state rather than global.
ContentSystem& TheSystem() {
    return Engine::Current().System<ContentSystem>();
}

int ReadVersion(const ContentJson& root) {
    return content_json::ReadFormat(root, "a content file", kFormat);
}

// Both filters are optional: a null accepts lets every component through, and an empty name skips
// the type test. With a name given, a component without type information is left out. The result
// keeps the object's component order and does not own the pointers.
std::vector<Component*> ComponentsNamed(const SceneObject& o, const std::string& name,
                                        bool (*accepts)(const Component&)) {
    std::vector<Component*> out;
    for (auto& c : o.components()) {
        if (accepts && !accepts(*c)) continue;
        if (!name.empty()) {
            const TypeInfo* t = TypeInfo::Of(*c);
            if (!t || !t->IsA(name)) continue;
        }
        out.push_back(c.get());
    }
    return out;
}

}  // namespace scene_files

namespace {

using scene_files::ContentSystem;
using scene_files::ReadVersion;
using scene_files::TheSystem;

// Scene and template files of the largest levels are a few megabytes.
constexpr std::uintmax_t kContentFileLimit = 64u * 1024 * 1024;

// The text in what opens each message, and the bracketed part tells which check failed.
std::string ReadText(const std::filesystem::path& file, const std::string& what) {
    // Checked before opening: a FIFO in a file's place must not block the open.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) throw ContentError(what + " (" + file.string() + " is missing)");
    if (!std::filesystem::is_regular_file(file, ec)) throw ContentError(what + " (" + file.string() + ": not a file)");
    if (std::filesystem::file_size(file, ec) > kContentFileLimit)
        throw ContentError(what + " (" + file.string() + " is larger than 64 MiB)");
    std::ifstream in(file, std::ios::binary);
    if (!in.good()) throw ContentError(what + " (" + file.string() + " cannot be read)");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An empty problem text means the path is acceptable. Otherwise the text completes the sentence
// "... is ...".
void CheckPath(std::string_view path, const char* what) {
    if (std::string problem = detail::ContentPathProblem(path); !problem.empty())
        throw ContentError(std::string(what) + " '" + std::string(path) + "' is " + problem);
}

}  // namespace

std::filesystem::path Content::Root() {
    return ContentRoot();
}

void Content::SetRoot(std::filesystem::path root) {
    SetContentRoot(std::move(root));
    // Assets are cached by path relative to the root, so without this a record from the old root
    // would answer for the same path in the new one.
    Assets::Clear();
}

const Registry& Content::registry() {
    // The engine has no registry of its own until Install sets one, and the global one serves
    // until then.
    const Registry* r = TheSystem().registry;
    return r ? *r : Registry::Global();
}

std::vector<std::string> Content::LoadBuildList() {
    std::filesystem::path file = Root() / "build-list.json";
    std::string label = file.string();
    std::string text = ReadText(file, "no build list");
    ContentJson root = content_json::Parse(text, label);
    std::vector<std::string> names;
    try {
        ReadVersion(root);
        // Stays null when the key is absent, which is how a missing list is told apart from an
        // empty one. An empty array passes and gives no names.
        const ContentJson* scenes = nullptr;
        content_json::ReadKeys(root, "a build list (format, scenes)",
                               {{"format", nullptr}, {"scenes", &scenes}});
        if (!scenes) FailAt(root, "a build list names its \"scenes\"");
        detail::CheckArray(*scenes);
        for (auto& s : *scenes) {
            std::string name = detail::ReadAssetPath(s);
            // The list order is kept in the result, so duplicates are found by searching the names
            // gathered so far. In A, B, A the error lands on the third element and its line.
            if (std::find(names.begin(), names.end(), name) != names.end())
                FailAt(s, "scene '" + name + "' is listed twice");
            if (!std::filesystem::is_regular_file(Root() / "scenes" / (name + ".json")))
                FailAt(s, "no scene '" + name + "' (scenes/" + name + ".json is missing)");
            names.push_back(std::move(name));
        }
    } catch (const ValueError& e) {
        // Needs both the text and the parsed root, because the failing node is located in the tree
        // and then mapped back to a line. The line is left out when none is found.
        int line = content_json::LineOf(text, content_json::PathTo(root, e.node));
        throw ContentError(label + (line > 0 ? ":" + std::to_string(line) : "") + ": " + e.reason);
    }
    return names;
}

void Content::Install(const Registry& registry) {
    Engine& engine = Engine::Current();
    // Only the address is kept, so the registry must outlive its use by this engine's content
    // system.
    TheSystem().registry = &registry;
    // Captures nothing and asks for the root on each call, so a later SetRoot applies to it.
    // Content errors become a false result with a message, while other exceptions pass through to
    // the engine.
    engine.SetSceneLoader([](const std::string& name, std::string& error) {
        try {
            CheckPath(name, "scene name");
            LoadSceneFile(Root() / "scenes" / (name + ".json"));
            return true;
        } catch (const ContentError& e) {
            error = e.what();
            return false;
        }
    });
    // Answers only whether the file exists. A malformed scene still gives true and fails when
    // loaded.
    engine.SetSceneProbe([](const std::string& name) {
        try {
            CheckPath(name, "scene name");
        } catch (const ContentError&) {
            return false;
        }
        return std::filesystem::exists(Root() / "scenes" / (name + ".json"));
    });
    // A project without a build list is accepted, but a faulty list throws out of Install, after
    // the loader and probe are already set.
    if (std::filesystem::exists(Root() / "build-list.json")) engine.SetBuildList(LoadBuildList());
}

std::vector<SceneObject*> Content::LoadSceneFile(const std::filesystem::path& file) {
    std::string text = ReadText(file, "no scene file " + file.filename().string());
    return LoadSceneText(text, file.string());
}

std::vector<SceneObject*> Content::LoadSceneText(std::string_view text, const std::string& label) {
    return scene_files::LoadScene(registry(), label, text);
}

SceneObject* Content::Template(std::string_view pathView) {
    std::string path(pathView);
    ContentSystem& sys = TheSystem();
    if (auto it = sys.templates.find(path); it != sys.templates.end()) {
        // The stored reference can outlive its object. Once the template has been destroyed this
        // yields null, and the code below builds it again and replaces the entry.
        if (SceneObject* o = it->second.get()) return o;
    }
    CheckPath(path, "template path");
    // The path is in this set only while its template is being built, so meeting it here means the
    // build has led back to itself.
    if (sys.building.count(path)) throw ContentError("template '" + path + "' contains itself");
    std::filesystem::path file = Root() / "templates" / (path + ".json");
    std::string text = ReadText(file, "no template '" + path + "'");
    sys.building.insert(path);
    // Clears the mark on success and on a throw. If it stayed, each later attempt to build the
    // template would be refused as containing itself.
    struct Done {
        std::string path;
        ~Done() { TheSystem().building.erase(path); }
    } done{path};
    SceneObject* root = scene_files::LoadTemplate(registry(), file.string(), text);
    TheSystem().templates[path] = Ref<SceneObject>(root);
    return root;
}

SceneObject* Content::Instantiate(std::string_view path, Transform* parent) {
    SceneObject* original = Template(path);
    SceneObject* copy = Engine::Current().Instantiate(*original, parent, false);
    // The mark goes on the copy, not on the shared original, and ties it to the template path it
    // was made from.
    TheSystem().MarkInstance(*copy, std::string(path));
    return copy;
}

// Nothing is looked up or remembered, so each call builds a new object, even for the same text.
SceneObject* Content::BuildTemplateText(std::string_view text, const std::string& label) {
    return scene_files::LoadTemplate(registry(), label, text);
}

std::vector<std::string> Content::TemplatePaths(std::string_view folder, bool recursive) {
    if (!folder.empty()) CheckPath(folder, "template folder");
    return detail::JsonIdentitiesUnder(Root() / "templates", folder, recursive, "template");
}

std::string Content::SaveSceneText() {
    std::vector<SceneObject*> roots;
    for (auto& o : Engine::Current().objects()) {
        // Takes only top-level objects, leaving out those kept across loads and those already due
        // for destruction. A child of a skipped root is not picked up either, because it has a
        // parent.
        if (!o->transform().parent() && !o->keptOnLoad() && !o->destroyPending()) roots.push_back(o.get());
    }
    return SaveSceneText(roots);
}

std::string Content::SaveSceneText(const std::vector<SceneObject*>& roots) {
    return scene_files::SaveScene(registry(), roots);
}

void Content::SaveScene(const std::filesystem::path& file) {
    // The text is made before any file is opened, so a failure while saving objects leaves the
    // disk untouched.
    std::string text = SaveSceneText();
    std::filesystem::path temp = file;
    // Appends to the full name, giving "Level.json.saving" beside "Level.json". The same folder
    // keeps the rename within one file system.
    temp += ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered bytes out so that a write error shows in the check below. The enclosing
        // block then closes the stream before the rename, which Windows requires.
        out.flush();
        if (!out.good()) throw ContentError("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    // The previous file is still in place when the rename fails, and the temporary one is left
    // next to it.
    if (ec) throw ContentError("cannot replace " + file.string() + ": " + ec.message());
}

std::string Content::SaveTemplateText(const SceneObject& root) {
    return scene_files::SaveTemplate(registry(), root);
}

SceneObject* TemplateRef::get() const {
    // An empty reference is a normal state and gives null without a log entry. A failed load is
    // logged and also gives null, and since failures are not remembered, the next call tries and
    // may log again.
    if (path_.empty()) return nullptr;
    try {
        return Content::Template(path_);
    } catch (const ContentError& e) {
        Log::Error(std::string("template: ") + e.what());
        return nullptr;
    }
}

}  // namespace cadence
