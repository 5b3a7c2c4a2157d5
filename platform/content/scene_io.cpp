// Scene and template files: building objects from them, and writing objects back.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/content/content.h"
#include "platform/content/content_json.h"
#include "platform/core/log.h"

namespace cadence {

namespace {

// Both directions use this number: Saver writes it into the files it formats and ReadVersion
// accepts no other value. Raising it makes existing files unreadable until ReadVersion learns to
// upgrade them.
constexpr int kFormat = 1;
// Limits the recursion of BuildObject. A top-level entry has depth 0, so depth 48 still loads and
// an entry at depth 49 is refused.
constexpr int kMaxObjectDepth = 48;
// Layers run from 0 to 31; ReadCommon refuses anything else.
constexpr int kLayerCount = 32;

/// Per-engine content state: the registry in use, built templates, and which scene objects are
/// template instances (so that saving writes them as instances again).
struct ContentSystem : EngineSystem {
    // Not owned. Null until Content::Install runs for this engine, and until then
    // Content::registry falls back to the global registry.
    const Registry* registry = nullptr;
    // Cache by template path. An entry can outlive its object, so Content::Template checks that
    // the Ref still gives one and builds the tree again if it does not.
    std::unordered_map<std::string, Ref<SceneObject>> templates;
    // Paths whose files are being loaded at this moment. Content::Template refuses a path found
    // here, which turns endless recursion through a self-containing template into an error.
    std::unordered_set<std::string> building;
    struct Mark {
        Ref<SceneObject> root;
        std::string path;
    };
    // Keyed by address, which may be reused after an object dies, so a lookup has to compare the
    // Ref in the mark as well. InstancePath does that.
    std::unordered_map<const SceneObject*, Mark> instances;
    // Number of marks that survived the last purge; it sets the size at which the next one runs.
    size_t marksAtPurge = 0;

    // Records that `o` was placed from the template at `path`. Marking the same object again
    // replaces its path. The purge threshold grows with the survivors: the first purge comes once
    // 65 marks exist, and if 40 remain the next waits until there are more than 144, so the cost
    // of scanning stays small per mark.
    void MarkInstance(SceneObject& o, const std::string& path) {
        // Destroyed instances leave stale marks; drop them now and then.
        if (instances.size() > 2 * marksAtPurge + 64) {
            std::erase_if(instances, [](const auto& kv) { return !kv.second.root; });
            marksAtPurge = instances.size();
        }
        instances.insert_or_assign(&o, Mark{Ref<SceneObject>(&o), path});
    }
    // Returns null for an object that is not a template instance. The pointer leads into the map
    // entry, so it must not be kept across a later MarkInstance, which may erase or overwrite that
    // entry.
    const std::string* InstancePath(const SceneObject& o) const {
        auto it = instances.find(&o);
        // A mark whose Ref no longer gives this very object belongs to an earlier object that
        // lived at the same address.
        if (it == instances.end() || it->second.root.get() != &o) return nullptr;
        return &it->second.path;
    }
};

// Fetched from the current engine at each call, so marks and cached templates of one engine are
// not seen by another.
ContentSystem& TheSystem() {
    return Engine::Current().System<ContentSystem>();
}

// The flag, not the path, decides whether Content::Root uses this setting.
struct RootSetting {
    bool overridden = false;
    std::filesystem::path root;
};
// One setting for the whole process, unlike ContentSystem, which belongs to an engine. The
// function-local static is created on first use, so it does not depend on the order in which other
// statics are initialized.
RootSetting& TheRoot() {
    static RootSetting r;
    return r;
}

// Reads the whole file as raw bytes; binary mode keeps line endings as they are on disk. `what` is
// the start of the error message, which then adds the file name in brackets.
std::string ReadText(const std::filesystem::path& file, const std::string& what) {
    std::ifstream in(file, std::ios::binary);
    // Opening a directory as a stream can succeed on some platforms, so the stream state alone
    // does not show that there is a file to read.
    if (!in.good() || !std::filesystem::is_regular_file(file))
        throw ContentError(what + " (" + file.string() + " is missing)");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Throws unless the path is acceptable; an empty string from ContentPathProblem means no problem.
// Run this before a name from outside is joined to the content root.
void CheckPath(std::string_view path, const char* what) {
    if (std::string problem = detail::ContentPathProblem(path); !problem.empty())
        throw ContentError(std::string(what) + " '" + std::string(path) + "' is " + problem);
}

// Shared by scenes, templates and build lists. Failures go through FailAt with the offending node,
// so the caller must catch ValueError while `root` still exists and turn the node into a line
// number.
int ReadVersion(const ContentJson& root) {
    if (!root.is_object()) FailAt(root, "a content file holds an object, not " + JsonKindName(root));
    auto format = root.find("format");
    if (format == root.end()) FailAt(root, "no \"format\" version");
    int version = detail::ReadInt(*format);
    // Upgrade steps from older versions go here when the format changes; newer files are refused.
    if (version != kFormat)
        FailAt(*format, "format " + std::to_string(version) + " is not one this game reads (" +
                            std::to_string(kFormat) + ")");
    return version;
}

// Sets only the parts that are present. A template instance or an override relies on this: giving
// just a position keeps the rotation and scale that came from the template.
void ReadTransform(const ContentJson& j, Transform& t) {
    if (!j.is_object()) FailAt(j, "expected {\"position\", \"rotation\", \"scale\"}, got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "position") {
            t.SetLocalPosition(detail::ReadVec3(it.value()));
        } else if (key == "rotation") {
            t.SetLocalEulerAngles(detail::ReadVec3(it.value()));
        } else if (key == "scale") {
            Vec3 s = detail::ReadVec3(it.value());
            // A two-number scale such as [2, 3] becomes (2, 3, 1), so a flat object keeps a depth
            // factor of 1.
            if (it.value().size() == 2) s.z = 1;
            t.SetLocalScale(s);
        } else {
            FailAt(it.value(), "unknown key '" + key + "' of a transform (position, rotation, scale)");
        }
    }
}

// Walks down from `from` by names or by child indices and returns null when a step does not exist,
// leaving the message to the caller. An empty string or empty array gives `from` itself. Any other
// kind of JSON value is an error at once.
SceneObject* FindByPath(SceneObject& from, const ContentJson& path) {
    SceneObject* at = &from;
    if (path.is_string()) {
        const std::string& s = path.get_ref<const std::string&>();
        size_t start = 0;
        // For "Arm/Hand" the first pass takes characters 0 to 2 and moves start to 4, the second
        // takes "Hand" and moves start to 9, which is past the size of 8 and ends the loop.
        while (!s.empty() && start <= s.size()) {
            size_t end = s.find('/', start);
            if (end == std::string::npos) end = s.size();
            Transform* child = at->transform().Find(s.substr(start, end - start));
            if (!child) return nullptr;
            at = &child->gameObject();
            start = end + 1;
        }
        return at;
    }
    if (path.is_array()) {
        // [0, 2] means the first child, then that child's third child. An index out of range gives
        // null, like an unknown name.
        for (auto& step : path) {
            int i = detail::ReadInt(step);
            if (i < 0 || i >= at->transform().childCount()) return nullptr;
            at = &at->transform().GetChild(i)->gameObject();
        }
        return at;
    }
    FailAt(path, "a path is \"Child/Grandchild\" or child indices [0, 2], not " + JsonKindName(path));
}

// The position in the returned list is what "index" means in references and overrides. Saver and
// FileLoader both count with this function, so a change to its order or filtering changes which
// component existing files refer to.
std::vector<Component*> ComponentsNamed(const SceneObject& o, const std::string& name,
                                        bool (*accepts)(const Component&)) {
    std::vector<Component*> out;
    for (auto& c : o.components()) {
        if (accepts && !accepts(*c)) continue;
        if (!name.empty()) {
            // A component without declared type information cannot match a name, but it stays in
            // the list when no name is asked for.
            const TypeInfo* t = TypeInfo::Of(*c);
            if (!t || !t->IsA(name)) continue;
        }
        out.push_back(c.get());
    }
    return out;
}

// ---- loading ------------------------------------------------------------------------------

class FileLoader final : public ReadContext {
  public:
    // A loader serves one file: ids, queued references and created objects pile up in its members.
    // `text` is only viewed and `registry` only referred to, so both must outlive the loader.
    FileLoader(const Registry& registry, std::string label, std::string_view text, bool templateFile)
        : registry_(registry), label_(std::move(label)), text_(text), templateFile_(templateFile) {}

    // Together with the next three methods this is what field codecs call back into while
    // ReadFields runs.
    const Registry& registry() const override { return registry_; }
    // References wait until the whole tree is built, since a field may name an object that comes
    // later in the file.
    void DeferReference(const RefRequest& r) override { refs_.push_back(r); }
    // An error about the asset is raised again at `node`, so the final message points to the line
    // in this file that asked for the asset.
    std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                    const ContentJson& node) override {
        try {
            return Assets::LoadTyped(path, type);
        } catch (const ContentError& e) {
            FailAt(node, e.what());
        }
    }
    // Builds the named template now, so a missing or broken one is reported while this file loads
    // instead of on first use.
    void PrepareTemplate(const std::string& path, const ContentJson& node) override {
        // One being built right now (a template naming itself) resolves when first used.
        if (TheSystem().building.count(path)) return;
        try {
            Content::Template(path);
        } catch (const ContentError& e) {
            FailAt(node, e.what());
        }
    }

    // Builds all entries, then resolves references, and only then lets the creation batch end.
    // Either the whole scene is made or, on an error, the objects created so far are destroyed.
    // The returned list holds the top-level objects, not their children.
    std::vector<SceneObject*> LoadScene() {
        // Parsing stays outside Guarded because nothing has been built yet that would need
        // cleaning up, and Parse receives the label for its own messages.
        root_ = content_json::Parse(text_, label_);
        Engine& engine = Engine::Current();
        {
            Engine::CreationBatch batch(engine);
            // Failures are cleaned up inside the batch, before it would wake anything.
            Guarded([&] {
                ReadVersion(root_);
                const ContentJson* objects = nullptr;
                for (auto it = root_.begin(); it != root_.end(); ++it) {
                    if (it.key() == "objects")
                        objects = &it.value();
                    else if (it.key() != "format")
                        FailAt(it.value(), "unknown key '" + it.key() + "' of a scene (format, objects)");
                }
                // A scene without "objects" is valid and simply adds nothing.
                if (objects) {
                    detail::CheckArray(*objects);
                    for (auto& entry : *objects) BuildObject(entry, nullptr, 0, false);
                }
                // Must come after the last BuildObject call, when ids_ is complete, and inside the
                // batch, so components do not wake with references still unset.
                ResolveReferences();
            });
        }
        std::vector<SceneObject*> out;
        for (auto& r : made_) {
            // Ending the batch may have woken components, and their code may already have
            // destroyed some of these objects; those are left out.
            if (SceneObject* o = r.get()) out.push_back(o);
        }
        return out;
    }

    // Works like LoadScene but for a single root made outside the scene, and without a creation
    // batch. Unlike "objects" in a scene, "root" is required.
    SceneObject* LoadTemplate() {
        root_ = content_json::Parse(text_, label_);
        SceneObject* result = nullptr;
        Guarded([&] {
            ReadVersion(root_);
            const ContentJson* rootObject = nullptr;
            for (auto it = root_.begin(); it != root_.end(); ++it) {
                if (it.key() == "root")
                    rootObject = &it.value();
                else if (it.key() != "format")
                    FailAt(it.value(), "unknown key '" + it.key() + "' of a template (format, root)");
            }
            if (!rootObject) FailAt(root_, "a template needs a \"root\" object");
            result = BuildObject(*rootObject, nullptr, 0, true);
            ResolveReferences();
        });
        return result;
    }

  private:
    // Runs the build and undoes it on any exception. A ValueError carries only a JSON node and a
    // reason, so it is turned here into a ContentError with file, line and object names; other
    // exceptions pass on unchanged.
    template <class F>
    void Guarded(F&& body) {
        try {
            body();
        } catch (const ValueError& e) {
            Cleanup();
            // The node points into root_, which Cleanup leaves alone, so it can still be described
            // after the objects are gone.
            throw ContentError(Describe(e.node, e.reason));
        } catch (...) {
            Cleanup();
            throw;
        }
    }

    // Only parentless objects are in made_; their children are reached through them. The Ref check
    // skips an object that has already been destroyed.
    void Cleanup() {
        for (auto& r : made_) {
            if (SceneObject* o = r.get()) Engine::Current().DestroyImmediate(o);
        }
        made_.clear();
    }

    // Creates one entry and, by recursion, its children. `templateRoot` is true only for the root
    // of a template file, which is made with CreateTemplate; the children are created under its
    // transform in the ordinary way.
    SceneObject* BuildObject(const ContentJson& j, Transform* parent, int depth, bool templateRoot) {
        if (!j.is_object()) FailAt(j, "expected an object entry, got " + JsonKindName(j));
        if (depth > kMaxObjectDepth)
            FailAt(j, "objects nested deeper than " + std::to_string(kMaxObjectDepth));
        // Decided before the keys are read, because a template instance allows a different set of
        // keys than a plain object.
        if (j.contains("template")) {
            if (templateFile_) FailAt(j["template"], "a template cannot place another template");
            return BuildInstance(j, parent);
        }
        const ContentJson *id = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                          *transform = nullptr, *components = nullptr, *children = nullptr;
        // Values are collected first and applied afterwards, so the order of keys in the file has
        // no effect. Unknown keys fail here, before the object is created, which catches
        // misspelled names.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const ContentJson* v = &it.value();
            if (k == "id")
                id = v;
            else if (k == "name")
                name = v;
            else if (k == "tag")
                tag = v;
            else if (k == "layer")
                layer = v;
            else if (k == "active")
                active = v;
            else if (k == "transform")
                transform = v;
            else if (k == "components")
                components = v;
            else if (k == "children")
                children = v;
            else
                FailAt(*v,
                       "unknown key '" + k +
                           "' of an object (id, name, tag, layer, active, transform, components, children, "
                           "template, overrides)");
        }
        std::string objectName = name ? detail::ReadString(*name) : "Object";
        Engine& engine = Engine::Current();
        SceneObject* o =
            templateRoot ? engine.CreateTemplate(objectName) : engine.CreateObject(objectName, parent);
        // Recorded right after creation, so that a failure in any later step still finds the
        // object to clean up.
        if (!parent) made_.emplace_back(o);
        ReadCommon(o, id, tag, layer, active, transform);
        if (components) {
            detail::CheckArray(*components);
            for (auto& c : *components) ReadComponent(c, *o);
        }
        if (children) {
            detail::CheckArray(*children);
            for (auto& c : *children) BuildObject(c, &o->transform(), depth + 1, false);
        }
        return o;
    }

    // Applies the settings that plain objects, instances and overrides share. A null pointer means
    // the key was absent and the present value stays, which is how an instance keeps what its
    // template says.
    void ReadCommon(SceneObject* o, const ContentJson* id, const ContentJson* tag, const ContentJson* layer,
                    const ContentJson* active, const ContentJson* transform) {
        if (id) {
            int value = detail::ReadInt(*id);
            // Ids are unique across the whole file, whatever the nesting, because references look
            // them up in this one map.
            if (!ids_.emplace(value, o).second) FailAt(*id, "id " + std::to_string(value) + " is used twice");
        }
        if (tag) {
            o->tag = detail::ReadString(*tag);
            if (o->tag.empty()) FailAt(*tag, "a tag is not empty");
        }
        if (layer) {
            o->layer = detail::ReadInt(*layer);
            if (o->layer < 0 || o->layer >= kLayerCount)
                FailAt(*layer, "layer " + std::to_string(o->layer) + " is not in 0.." +
                                   std::to_string(kLayerCount - 1));
        }
        if (active) o->SetActive(detail::ReadBool(*active));
        if (transform) ReadTransform(*transform, o->transform());
    }

    // Creates one component from its registered type and fills its fields. Fields that are not
    // mentioned keep the value a new component has, which is why Saver may leave out defaults.
    void ReadComponent(const ContentJson& j, SceneObject& o) {
        if (!j.is_object()) FailAt(j, "expected a component {\"type\", \"fields\"}, got " + JsonKindName(j));
        const ContentJson *type = nullptr, *enabled = nullptr, *fields = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type")
                type = &it.value();
            else if (it.key() == "enabled")
                enabled = &it.value();
            else if (it.key() == "fields")
                fields = &it.value();
            else
                FailAt(it.value(), "unknown key '" + it.key() + "' of a component (type, enabled, fields)");
        }
        if (!type) FailAt(j, "a component needs a \"type\"");
        std::string typeName = detail::ReadString(*type);
        const TypeInfo* info = registry_.Find(typeName);
        if (!info) FailAt(*type, "unknown component type '" + typeName + "'");
        std::unique_ptr<Component> made = info->Create();
        // Attach takes ownership of the unique_ptr, so the plain pointer is taken first. The
        // component's address does not change in the move, and queued references into its fields
        // depend on that.
        Component* c = made.get();
        // Done before Attach, so the object receives the component already in its enabled or
        // disabled state.
        if (enabled) c->SetEnabled(detail::ReadBool(*enabled));
        o.Attach(std::move(made));
        if (fields) ReadFields(*info, *fields, *c, false);
    }

    // Each value is read by the field's codec straight into the component's memory. `overriding`
    // is set for template overrides, where several entries may address the same component, so a
    // field could otherwise be written more than once.
    void ReadFields(const TypeInfo& type, const ContentJson& j, Component& c, bool overriding) {
        if (!j.is_object()) FailAt(j, "expected an object of field values, got " + JsonKindName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = type.FindField(it.key());
            if (!f) FailAt(it.value(), "unknown field '" + it.key() + "' of '" + type.name() + "'");
            // References queued for a field point into its value; a second write would move it.
            if (overriding && !overridden_.emplace(&c, f).second)
                FailAt(it.value(), "field '" + it.key() + "' is overridden twice");
            f->codec->read(it.value(), f->In(static_cast<void*>(&c)), *this);
        }
    }

    // Copies the template, then applies what the file says on top of it, in the order name, common
    // settings, overrides. The template itself is not changed.
    SceneObject* BuildInstance(const ContentJson& j, Transform* parent) {
        const ContentJson *id = nullptr, *path = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr,
                          *active = nullptr, *transform = nullptr, *overrides = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const ContentJson* v = &it.value();
            if (k == "id")
                id = v;
            else if (k == "template")
                path = v;
            else if (k == "name")
                name = v;
            else if (k == "tag")
                tag = v;
            else if (k == "layer")
                layer = v;
            else if (k == "active")
                active = v;
            else if (k == "transform")
                transform = v;
            else if (k == "overrides")
                overrides = v;
            else if (k == "components" || k == "children")
                FailAt(*v, "an instance of a template takes overrides, not '" + k + "'");
            else
                FailAt(*v, "unknown key '" + k +
                               "' of a template instance (id, template, name, tag, layer, active, transform, "
                               "overrides)");
        }
        std::string templatePath = detail::ReadAssetPath(*path);
        SceneObject* original = nullptr;
        try {
            original = Content::Template(templatePath);
        } catch (const ContentError& e) {
            // The template's own message already names its file and line; raising it again at this
            // node adds the place that uses the template.
            FailAt(*path, e.what());
        }
        Engine& engine = Engine::Current();
        SceneObject* o = engine.Instantiate(*original, parent, false);
        if (!parent) made_.emplace_back(o);
        // Without this mark a later save would write the copy out in full and lose its link to the
        // template.
        TheSystem().MarkInstance(*o, templatePath);
        if (name) o->name = detail::ReadString(*name);
        ReadCommon(o, id, tag, layer, active, transform);
        if (overrides) {
            detail::CheckArray(*overrides);
            for (auto& e : *overrides) ApplyOverride(e, *o, templatePath);
        }
        return o;
    }

    // One entry changes one object of the instance and, if "component" is given, one component of
    // it. Changes to two components of the same object therefore need two entries.
    void ApplyOverride(const ContentJson& j, SceneObject& instance, const std::string& templatePath) {
        if (!j.is_object()) FailAt(j, "expected an override {\"path\", ...}, got " + JsonKindName(j));
        const ContentJson *path = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                          *transform = nullptr, *component = nullptr, *index = nullptr, *enabled = nullptr,
                          *fields = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const ContentJson* v = &it.value();
            if (k == "path")
                path = v;
            else if (k == "tag")
                tag = v;
            else if (k == "layer")
                layer = v;
            else if (k == "active")
                active = v;
            else if (k == "transform")
                transform = v;
            else if (k == "component")
                component = v;
            else if (k == "index")
                index = v;
            else if (k == "enabled")
                enabled = v;
            else if (k == "fields")
                fields = v;
            else
                FailAt(
                    *v,
                    "unknown key '" + k +
                        "' of an override (path, tag, layer, active, transform, component, index, enabled, "
                        "fields)");
        }
        // Without a path the entry applies to the instance's root. So a null target can only come
        // from a given path, and the message below may use *path.
        SceneObject* target = path ? FindByPath(instance, *path) : &instance;
        if (!target) FailAt(*path, "template '" + templatePath + "' has no object " + path->dump());
        // No id is passed: objects inside an instance have none and are referred to by the
        // instance's id plus a path.
        ReadCommon(target, nullptr, tag, layer, active, transform);
        if (!component) {
            if (index || enabled || fields) FailAt(j, "an override of a component names its \"component\"");
            return;
        }
        std::string typeName = detail::ReadString(*component);
        // "index" chooses among the components that match the name, counting from 0, not among all
        // components of the object. With two matches, index 1 is the second.
        int k = index ? detail::ReadInt(*index) : 0;
        std::vector<Component*> matching = ComponentsNamed(*target, typeName, nullptr);
        if (k < 0 || k >= static_cast<int>(matching.size()))
            FailAt(index ? *index : *component, "object '" + target->name + "' of template '" + templatePath +
                                                    "' has no component '" + typeName + "'" +
                                                    (k ? " number " + std::to_string(k) : ""));
        Component& c = *matching[static_cast<size_t>(k)];
        if (enabled) c.SetEnabled(detail::ReadBool(*enabled));
        // Fields are looked up on the component's own type, not on the name in the file, since IsA
        // decided the match and the two names may differ.
        if (fields) ReadFields(*TypeInfo::Of(c), *fields, c, true);
    }

    void ResolveReferences() {
        for (size_t i = 0; i < refs_.size(); ++i) Resolve(refs_[i]);
        refs_.clear();
    }

    // Turns a queued request into a pointer. The node is either a bare id, such as 7, or an object
    // with "object" and optionally "path", "component" and "index". The id chooses an entry of
    // this file, the path walks down from it, and the rest chooses the component.
    void Resolve(const RefRequest& r) {
        const ContentJson& j = *r.node;
        const ContentJson *idNode = &j, *path = nullptr, *component = nullptr, *index = nullptr;
        if (j.is_object()) {
            idNode = nullptr;
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& k = it.key();
                if (k == "object")
                    idNode = &it.value();
                else if (k == "path")
                    path = &it.value();
                else if (k == "component")
                    component = &it.value();
                else if (k == "index")
                    index = &it.value();
                else
                    FailAt(it.value(),
                           "unknown key '" + k + "' of a reference (object, path, component, index)");
            }
            if (!idNode) FailAt(j, "a reference names its \"object\" by id");
        } else if (!j.is_number()) {
            FailAt(j, "expected an object id or {\"object\": id, ...}, got " + JsonKindName(j));
        }
        int id = detail::ReadInt(*idNode);
        auto found = ids_.find(id);
        // The map holds only this file's ids, so a reference cannot reach objects that were in the
        // scene before.
        if (found == ids_.end()) FailAt(*idNode, "no object with id " + std::to_string(id) + " in this file");
        SceneObject* o = found->second;
        if (path) {
            o = FindByPath(*o, *path);
            if (!o) FailAt(*path, "object " + std::to_string(id) + " has no object " + path->dump());
        }
        std::string error;
        if (r.kind == FieldKind::ObjectRef || r.kind == FieldKind::TransformRef) {
            if (component || index)
                FailAt(component ? *component : *index, "a reference to an object names no component");
            error = r.assign(r.slot, *o, nullptr);
        } else {
            std::string typeName = component ? detail::ReadString(*component) : std::string();
            int k = index ? detail::ReadInt(*index) : 0;
            // An empty name lets any component through that the field accepts, so a bare id means
            // the first fitting one. Saver shortens references under the same rule.
            std::vector<Component*> matching = ComponentsNamed(*o, typeName, r.accepts);
            if (k < 0 || k >= static_cast<int>(matching.size())) {
                std::string what = typeName.empty() ? "no component that fits this field"
                                                    : "no component '" + typeName + "'";
                FailAt(index ? *index : (component ? *component : *idNode),
                       "object '" + o->name + "' has " + what + (k ? " number " + std::to_string(k) : ""));
            }
            error = r.assign(r.slot, *o, matching[static_cast<size_t>(k)]);
        }
        // assign reports a refusal as text; an empty string means the reference was stored.
        if (!error.empty()) FailAt(r.errorNode ? *r.errorNode : j, error);
    }

    // "<file>:<line>: object 'A', component 'B', field 'c.d[2]': reason"
    std::string Describe(const ContentJson* node, const std::string& reason) const {
        auto steps = content_json::PathTo(root_, node);
        int line = content_json::LineOf(text_, steps);
        const ContentJson* at = &root_;
        const ContentJson* object = nullptr;
        const ContentJson* component = nullptr;
        std::string rest;
        bool inFields = false;
        std::string lastKey;
        for (auto& step : steps) {
            const ContentJson* next = nullptr;
            if (auto* key = std::get_if<std::string>(&step)) {
                next = &at->at(*key);
                // From here on all keys belong to the field's value, so names such as "children"
                // or "components" inside it are not mistaken for the file's structure.
                if (!inFields && component && *key == "fields") {
                    inFields = true;
                    rest.clear();
                } else if (at == &root_ && *key == "root") {
                    object = next;
                    rest.clear();
                } else {
                    rest += (rest.empty() ? "" : ".") + *key;
                }
                lastKey = *key;
            } else {
                size_t i = std::get<size_t>(step);
                next = &at->at(i);
                if (!inFields && (lastKey == "objects" || lastKey == "children")) {
                    object = next;
                    component = nullptr;
                    rest.clear();
                } else if (!inFields && (lastKey == "components" || lastKey == "overrides")) {
                    component = next;
                    rest.clear();
                } else {
                    rest += "[" + std::to_string(i) + "]";
                }
                lastKey.clear();
            }
            at = next;
        }
        std::string out = label_ + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
        if (object) {
            // On a JSON value that is not an object, find gives end(), so an entry of the wrong
            // kind is described as an unnamed object.
            auto name = object->find("name");
            auto tmpl = object->find("template");
            auto id = object->find("id");
            if (name != object->end() && name->is_string())
                out += "object '" + name->get<std::string>() + "'";
            else if (tmpl != object->end() && tmpl->is_string())
                out += "object (template '" + tmpl->get<std::string>() + "')";
            else if (id != object->end())
                out += "object with id " + id->dump();
            else
                out += "an unnamed object";
            out += ", ";
        }
        if (component && component->is_object()) {
            auto type = component->find("type");
            if (type == component->end()) type = component->find("component");
            if (type != component->end() && type->is_string())
                out += "component '" + type->get<std::string>() + "', ";
        }
        // The key naming the component is already said by "component '...'".
        if (!inFields && component && (rest == "type" || rest == "component")) rest.clear();
        if (!rest.empty()) out += std::string(inFields ? "field '" : "at '") + rest + "', ";
        // The parts each end in a comma and a space; the last such pair becomes a colon before the
        // reason. If no part was added, the text already ends in the colon after the label.
        if (out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0)
            out.replace(out.size() - 2, 2, ": ");
        return out + reason;
    }

    const Registry& registry_;
    std::string label_;
    // A view of the caller's text, kept because Describe needs it to find line numbers.
    std::string_view text_;
    bool templateFile_;
    // Queued references and errors hold pointers to nodes in this tree, so it must not be changed
    // between parsing and the end of ResolveReferences.
    ContentJson root_;
    std::unordered_map<int, SceneObject*> ids_;
    std::vector<RefRequest> refs_;
    // Refs rather than plain pointers, because an object may be destroyed before LoadScene or
    // Cleanup goes through the list.
    std::vector<Ref<SceneObject>> made_;
    // The standard library has no hash for a pair, so the two addresses are combined here.
    struct PairHash {
        size_t operator()(const std::pair<const Component*, const FieldInfo*>& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    // Component and field pairs already set by an override of this file; ReadFields refuses a
    // second write.
    std::unordered_set<std::pair<const Component*, const FieldInfo*>, PairHash> overridden_;
};

// ---- saving -------------------------------------------------------------------------------

bool SameShape(const SceneObject& a, const SceneObject& b) {
    if (a.components().size() != b.components().size()) return false;
    for (size_t i = 0; i < a.components().size(); ++i) {
        const Component& ca = *a.components()[i];
        const Component& cb = *b.components()[i];
        if (typeid(ca) != typeid(cb)) return false;
    }
    const Transform& ta = a.transform();
    const Transform& tb = b.transform();
    if (ta.childCount() != tb.childCount()) return false;
    for (int i = 0; i < ta.childCount(); ++i) {
        const SceneObject& ca = ta.GetChild(i)->gameObject();
        const SceneObject& cb = tb.GetChild(i)->gameObject();
        if (ca.name != cb.name || !SameShape(ca, cb)) return false;
    }
    return true;
}

// Writes only the parts that differ from `like`, or from position 0, rotation 0 and scale 1 when
// it is null. What is written is the full local value, not the difference: position (5, 0, 0)
// against a template's (2, 0, 0) gives 5, not 3.
ContentJson TransformJson(const Transform& t, const Transform* like) {
    ContentJson j = ContentJson::object();
    Vec3 p = like ? like->localPosition() : Vec3{0, 0, 0};
    Vec3 r = like ? like->localEulerAngles() : Vec3{0, 0, 0};
    Vec3 s = like ? like->localScale() : Vec3{1, 1, 1};
    if (t.localPosition() != p) j["position"] = detail::WriteVec3(t.localPosition());
    if (t.localEulerAngles() != r) j["rotation"] = detail::WriteVec3(t.localEulerAngles());
    if (t.localScale() != s) j["scale"] = detail::WriteVec3(t.localScale());
    return j;
}

/// Writes what is given; refuses references and assets (used for a type's default values).
class NoReferences final : public WriteContext {
  public:
    // The text of these two errors is not shown to anyone: Defaults catches them and records that
    // the field has no default to compare with.
    ContentJson WriteReference(const SceneObject&, const Component*, bool (*)(const Component&),
                               bool) override {
        throw ContentError("reference");
    }
    std::string AssetPath(const void*) override { throw ContentError("asset"); }
};

class Saver final : public WriteContext {
  public:
    explicit Saver(const Registry& registry) : registry_(registry) {}

    // All roots are numbered before the first is written, because a field in the first root may
    // refer to an object under the last one and needs its id. A Saver is meant for one file, since
    // ids go on counting in its members.
    std::string SaveScene(const std::vector<SceneObject*>& roots) {
        for (SceneObject* r : roots) Number(*r);
        ContentJson objects = ContentJson::array();
        for (SceneObject* r : roots) objects.push_back(WriteEntry(*r));
        ContentJson file = ContentJson::object();
        file["format"] = kFormat;
        file["objects"] = std::move(objects);
        return content_json::Format(file);
    }

    std::string SaveTemplate(const SceneObject& root) {
        // A template file may not place other templates, so nested instances are numbered and
        // written as plain objects.
        Number(root, /*asInstance=*/false);
        ContentJson file = ContentJson::object();
        file["format"] = kFormat;
        file["root"] = WriteEntry(root);
        return content_json::Format(file);
    }

    // Works in two modes. While Normalized has set tree_, objects inside that tree are written as
    // positions, for comparison only. Otherwise the result is the form that FileLoader::Resolve
    // reads, as short as it can be: a bare id, or an object with path, component and index where
    // needed.
    ContentJson WriteReference(const SceneObject& object, const Component* component,
                               bool (*accepts)(const Component&), bool nameComponent) override {
        ContentJson j;
        if (tree_) {
            // Comparing an instance with its template: places inside the tree by child indices.
            if (auto steps = StepsWithin(*tree_, object)) {
                j = ContentJson::object();
                j["tree"] = *steps;
                if (component) j["component"] = IndexOf(object, component);
                return j;
            }
        }
        auto it = where_.find(&object);
        // Objects outside the saved roots have no id that the file could use, so the save fails
        // instead of dropping the reference.
        if (it == where_.end())
            throw ContentError("refers to object '" + object.name + "', which is not being saved");
        const Location& loc = it->second;
        auto objectForm = [&] {
            ContentJson o = ContentJson::object();
            o["object"] = loc.id;
            if (!loc.steps.empty()) o["path"] = PathJson(*loc.entry, loc.steps);
            return o;
        };
        if (!component) return loc.steps.empty() ? ContentJson(loc.id) : objectForm();
        // The first component that the field accepts is what a bare id resolves to on loading, so
        // it needs no name unless the caller asks for one.
        std::vector<Component*> fitting = ComponentsNamed(object, "", accepts);
        if (!nameComponent && !fitting.empty() && fitting.front() == component)
            return loc.steps.empty() ? ContentJson(loc.id) : objectForm();
        const TypeInfo* type = TypeInfo::Of(*component);
        if (!type)
            throw ContentError("refers to a component of undeclared type " +
                               std::string(typeid(*component).name()));
        j = objectForm();
        j["component"] = type->name();
        // Counted with the same name and filter that Resolve uses, so the index leads back to this
        // component. Index 0 is left out because it is the default.
        std::vector<Component*> named = ComponentsNamed(object, type->name(), accepts);
        auto pos = std::find(named.begin(), named.end(), component) - named.begin();
        if (pos > 0) j["index"] = pos;
        return j;
    }

    std::string AssetPath(const void* asset) override {
        if (auto path = Assets::PathOf(asset)) return *path;
        throw ContentError("refers to an asset made in code, which has no path");
    }

  private:
    // How to name an object in the file. An entry with its own id has no steps; an object inside
    // an instance has the id of the instance's root and the way down from there.
    struct Location {
        int id;
        std::vector<int> steps;  // child indices from the numbered entry
        const SceneObject* entry;
    };
    struct InstanceOf {
        const SceneObject* original;
        std::string path;
    };

    // Gives ids in depth-first order, starting at 1, and decides here which objects are written as
    // template instances. WriteEntry only follows that decision, so numbering and output agree on
    // which objects have an id of their own.
    void Number(const SceneObject& o, bool asInstance = true) {
        where_[&o] = Location{nextId_++, {}, &o};
        if (asInstance) {
            if (const std::string* path = TheSystem().InstancePath(o)) {
                SceneObject* original = nullptr;
                try {
                    // A template that can no longer be loaded does not stop the save; the object
                    // is then numbered and written as a plain one.
                    original = Content::Template(*path);
                } catch (const ContentError&) {
                }
                // An instance changed in shape since it was placed is written out in full.
                if (original && SameShape(o, *original)) {
                    instances_[&o] = InstanceOf{original, *path};
                    NumberInside(o, o, {});
                    return;
                }
            }
        }
        const Transform& t = o.transform();
        for (int i = 0; i < t.childCount(); ++i) Number(t.GetChild(i)->gameObject(), asInstance);
    }

    // The parts of an instance have no entry in the file, so they share its id and are told apart
    // by steps. The second child of the first child gets [0, 1].
    void NumberInside(const SceneObject& entry, const SceneObject& o, std::vector<int> steps) {
        const Transform& t = o.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            const SceneObject& child = t.GetChild(i)->gameObject();
            std::vector<int> s = steps;
            s.push_back(i);
            where_[&child] = Location{where_[&entry].id, s, &entry};
            NumberInside(entry, child, s);
        }
    }

    // Climbs from `o` to the root and collects sibling indices, which are then reversed to read
    // from the top down. The root itself gives an empty list, which differs from nullopt, meaning
    // that `o` is outside the tree.
    static std::optional<std::vector<int>> StepsWithin(const SceneObject& root, const SceneObject& o) {
        std::vector<int> steps;
        const Transform* t = &o.transform();
        while (t && t != &root.transform()) {
            steps.push_back(t->GetSiblingIndex());
            t = t->parent();
        }
        if (!t) return std::nullopt;
        std::reverse(steps.begin(), steps.end());
        return steps;
    }

    static int IndexOf(const SceneObject& o, const Component* c) {
        auto& cs = o.components();
        for (size_t i = 0; i < cs.size(); ++i) {
            if (cs[i].get() == c) return static_cast<int>(i);
        }
        return -1;
    }

    /// Names where they are unique among siblings, else child indices.
    static ContentJson PathJson(const SceneObject& entry, const std::vector<int>& steps) {
        std::string names;
        const SceneObject* at = &entry;
        bool byName = true;
        for (int i : steps) {
            const Transform& t = at->transform();
            const SceneObject& child = t.GetChild(i)->gameObject();
            // Find must lead back to this same child; with two siblings of the same name it can do
            // so for only one of them. A name with a slash would be split on loading.
            if (child.name.empty() || child.name.find('/') != std::string::npos ||
                t.Find(child.name) != &child.transform()) {
                byName = false;
                break;
            }
            names += (names.empty() ? "" : "/") + child.name;
            at = &child;
        }
        if (byName) return names;
        ContentJson arr = ContentJson::array();
        // One unsuitable name switches the whole path to indices, since FindByPath reads either a
        // string or an array of numbers, not a mixture.
        for (int i : steps) arr.push_back(i);
        return arr;
    }

    // Leaves out values that a freshly loaded object has anyway, such as layer 0 or an active
    // state, to keep files short. Id and name are written even so.
    ContentJson WriteEntry(const SceneObject& o) {
        if (auto it = instances_.find(&o); it != instances_.end()) return WriteInstance(o, it->second);
        ContentJson j = ContentJson::object();
        j["id"] = where_.at(&o).id;
        j["name"] = o.name;
        if (o.tag != "Untagged") j["tag"] = o.tag;
        if (o.layer != 0) j["layer"] = o.layer;
        if (!o.activeSelf()) j["active"] = false;
        ContentJson t = TransformJson(o.transform(), nullptr);
        if (!t.empty()) j["transform"] = std::move(t);
        ContentJson comps = ContentJson::array();
        for (auto& c : o.components()) comps.push_back(WriteComponent(o, *c));
        if (!comps.empty()) j["components"] = std::move(comps);
        ContentJson kids = ContentJson::array();
        const Transform& tr = o.transform();
        for (int i = 0; i < tr.childCount(); ++i) kids.push_back(WriteEntry(tr.GetChild(i)->gameObject()));
        if (!kids.empty()) j["children"] = std::move(kids);
        return j;
    }

    // The loader finds types by name in the registry, so a component whose type is not there would
    // give a file that cannot be loaded. Failing at save time names the object concerned.
    const TypeInfo& SavableType(const SceneObject& o, const Component& c) {
        const TypeInfo* type = TypeInfo::Of(c);
        if (!type)
            throw ContentError("object '" + o.name + "': component of C++ type " + typeid(c).name() +
                               " has no declared type");
        if (!registry_.Contains(*type))
            throw ContentError("object '" + o.name + "': component type '" + type->name() +
                               "' is not registered");
        return *type;
    }

    // Writes a value as it goes into the file and adds object, component and field names to an
    // error. The codec calls back into WriteReference, so tree_ must be null here for references
    // to come out with real ids.
    ContentJson FieldJson(const SceneObject& o, const TypeInfo& type, const FieldInfo& f,
                          const Component& c) {
        try {
            return f.codec->write(f.In(static_cast<const void*>(&c)), *this);
        } catch (const ContentError& e) {
            throw ContentError("object '" + o.name + "', component '" + type.name() + "', field '" + f.name +
                               "': " + e.what());
        }
    }

    ContentJson WriteComponent(const SceneObject& o, const Component& c) {
        const TypeInfo& type = SavableType(o, c);
        ContentJson j = ContentJson::object();
        j["type"] = type.name();
        if (!c.enabled()) j["enabled"] = false;
        const auto& defaults = Defaults(type);
        ContentJson fields = ContentJson::object();
        for (size_t i = 0; i < type.fields().size(); ++i) {
            const FieldInfo& f = type.fields()[i];
            ContentJson v = FieldJson(o, type, f, c);
            // A field without a known default is written in any case; otherwise only a value that
            // differs from a new component's goes into the file.
            if (!defaults[i] || *defaults[i] != v) fields[f.name] = std::move(v);
        }
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    /// What a new component of the type holds, field by field (none where it cannot be written).
    const std::vector<std::optional<ContentJson>>& Defaults(const TypeInfo& type) {
        auto it = defaults_.find(&type);
        if (it != defaults_.end()) return it->second;
        std::vector<std::optional<ContentJson>> values;
        std::unique_ptr<Component> fresh = type.Create();
        NoReferences plain;
        for (auto& f : type.fields()) {
            try {
                values.emplace_back(f.codec->write(f.In(static_cast<const void*>(fresh.get())), plain));
            } catch (const ContentError&) {
                values.emplace_back(std::nullopt);
            }
        }
        return defaults_.emplace(&type, std::move(values)).first->second;
    }

    // Writes the template path and only what differs from the template. The root's own settings go
    // into the entry itself; Diff adds those of inner objects and of all components as overrides.
    ContentJson WriteInstance(const SceneObject& o, const InstanceOf& inst) {
        const SceneObject& t = *inst.original;
        ContentJson j = ContentJson::object();
        j["id"] = where_.at(&o).id;
        j["template"] = inst.path;
        if (o.name != t.name) j["name"] = o.name;
        if (o.tag != t.tag) j["tag"] = o.tag;
        if (o.layer != t.layer) j["layer"] = o.layer;
        if (o.activeSelf() != t.activeSelf()) j["active"] = o.activeSelf();
        ContentJson tr = TransformJson(o.transform(), &t.transform());
        if (!tr.empty()) j["transform"] = std::move(tr);
        ContentJson overrides = ContentJson::array();
        Diff(o, o, t, t, {}, overrides);
        if (!overrides.empty()) j["overrides"] = std::move(overrides);
        return j;
    }

    // Writes a field in a form that can be compared between an instance and its template. If a
    // template's component points to its own second child and the copy's to the copy's second
    // child, both give "tree": [1] and count as equal, although the pointers differ.
    ContentJson Normalized(const SceneObject& treeRoot, const FieldInfo& f, const Component& c) {
        const SceneObject* outer = tree_;
        tree_ = &treeRoot;
        // Puts the previous tree_ back on return and also when the codec throws, so later
        // references are written with ids again.
        struct Restore {
            const SceneObject*& slot;
            const SceneObject* value;
            ~Restore() { slot = value; }
        } restore{tree_, outer};
        try {
            return f.codec->write(f.In(static_cast<const void*>(&c)), *this);
        } catch (const ContentError&) {
            // A marker instead of an error: if only the instance's value cannot be written, the
            // two sides differ, and the FieldJson call in Diff then fails with the full names.
            return ContentJson("<unwritable>");
        }
    }

    // Walks both trees in step. It may only be called when SameShape held, because components and
    // children are taken by the same index from each side without further checks.
    void Diff(const SceneObject& instRoot, const SceneObject& inst, const SceneObject& tmplRoot,
              const SceneObject& tmpl, const std::vector<int>& steps, ContentJson& out) {
        ContentJson pathJson = steps.empty() ? ContentJson() : PathJson(instRoot, steps);
        // The root's tag, layer, active state and transform are already in the instance entry, so
        // only inner objects get an override of this kind.
        if (!steps.empty()) {
            ContentJson e = ContentJson::object();
            e["path"] = pathJson;
            if (inst.tag != tmpl.tag) e["tag"] = inst.tag;
            if (inst.layer != tmpl.layer) e["layer"] = inst.layer;
            if (inst.activeSelf() != tmpl.activeSelf()) e["active"] = inst.activeSelf();
            ContentJson tr = TransformJson(inst.transform(), &tmpl.transform());
            if (!tr.empty()) e["transform"] = std::move(tr);
            // The path is there from the start, so a size of 1 means that nothing differs.
            if (e.size() > 1) out.push_back(std::move(e));
        }
        for (size_t k = 0; k < inst.components().size(); ++k) {
            const Component& ci = *inst.components()[k];
            const Component& ct = *tmpl.components()[k];
            const TypeInfo& type = SavableType(inst, ci);
            ContentJson fields = ContentJson::object();
            for (auto& f : type.fields()) {
                // The comparison uses the tree form, but the value stored is written again by
                // FieldJson, with ids that the loader understands.
                if (Normalized(instRoot, f, ci) != Normalized(tmplRoot, f, ct))
                    fields[f.name] = FieldJson(inst, type, f, ci);
            }
            if (fields.empty() && ci.enabled() == ct.enabled()) continue;
            ContentJson e = ContentJson::object();
            if (!steps.empty()) e["path"] = pathJson;
            e["component"] = type.name();
            std::vector<Component*> same = ComponentsNamed(inst, type.name(), nullptr);
            // Counted as ApplyOverride counts: with two components that match this name, the
            // second is written with index 1.
            auto pos = std::find(same.begin(), same.end(), &ci) - same.begin();
            if (pos > 0) e["index"] = pos;
            if (ci.enabled() != ct.enabled()) e["enabled"] = ci.enabled();
            if (!fields.empty()) e["fields"] = std::move(fields);
            out.push_back(std::move(e));
        }
        for (int i = 0; i < inst.transform().childCount(); ++i) {
            std::vector<int> s = steps;
            s.push_back(i);
            Diff(instRoot, inst.transform().GetChild(i)->gameObject(), tmplRoot,
                 tmpl.transform().GetChild(i)->gameObject(), s, out);
        }
    }

    const Registry& registry_;
    int nextId_ = 1;
    std::unordered_map<const SceneObject*, Location> where_;
    std::unordered_map<const SceneObject*, InstanceOf> instances_;
    std::unordered_map<const TypeInfo*, std::vector<std::optional<ContentJson>>> defaults_;
    // Null except while Normalized runs; it switches WriteReference to positions within this tree.
    const SceneObject* tree_ = nullptr;
};

}  // namespace

// ---- Content ------------------------------------------------------------------------------

std::filesystem::path Content::Root() {
    // The order is the root given to SetRoot, then CADENCE_CONTENT_DIR, then the content folder of
    // the source tree. An empty variable counts as unset. Nothing is cached, so a change takes
    // effect at the next call.
    RootSetting& r = TheRoot();
    if (r.overridden) return r.root;
    if (const char* env = std::getenv("CADENCE_CONTENT_DIR"); env && *env) return env;
    return std::filesystem::path(CADENCE_SOURCE_DIR) / "content";
}

void Content::SetRoot(std::filesystem::path root) {
    // An empty path withdraws the setting, and Root goes back to the environment variable or the
    // source tree. The flag is computed before the path is moved from.
    bool overridden = !root.empty();
    TheRoot() = RootSetting{overridden, std::move(root)};
    Assets::Clear();
}

const Registry& Content::registry() {
    const Registry* r = TheSystem().registry;
    return r ? *r : Registry::Global();
}

// Returns scene names in file order. It refuses a name listed twice or one without a scene file,
// so a mistake shows when the list is read and not when the scene is first opened.
std::vector<std::string> Content::LoadBuildList() {
    std::filesystem::path file = Root() / "build-list.json";
    std::string label = file.string();
    std::string text = ReadText(file, "no build list");
    ContentJson root = content_json::Parse(text, label);
    std::vector<std::string> names;
    try {
        ReadVersion(root);
        const ContentJson* scenes = nullptr;
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() == "scenes")
                scenes = &it.value();
            else if (it.key() != "format")
                FailAt(it.value(), "unknown key '" + it.key() + "' of a build list (format, scenes)");
        }
        if (!scenes) FailAt(root, "a build list names its \"scenes\"");
        detail::CheckArray(*scenes);
        for (auto& s : *scenes) {
            std::string name = detail::ReadAssetPath(s);
            if (std::find(names.begin(), names.end(), name) != names.end())
                FailAt(s, "scene '" + name + "' is listed twice");
            if (!std::filesystem::is_regular_file(Root() / "scenes" / (name + ".json")))
                FailAt(s, "no scene '" + name + "' (scenes/" + name + ".json is missing)");
            names.push_back(std::move(name));
        }
    } catch (const ValueError& e) {
        // The same node-to-line step as in FileLoader::Describe, without object names, as a build
        // list has none.
        int line = content_json::LineOf(text, content_json::PathTo(root, e.node));
        throw ContentError(label + (line > 0 ? ":" + std::to_string(line) : "") + ": " + e.reason);
    }
    return names;
}

// Connects the current engine to content files: how to load a scene by name, how to ask whether
// one exists, and the build list if there is one. The registry is kept by pointer, so it must live
// as long as this engine uses it.
void Content::Install(const Registry& registry) {
    Engine& engine = Engine::Current();
    TheSystem().registry = &registry;
    // The engine expects false and a message instead of an exception, so content errors are
    // converted here. Other exceptions pass through.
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
    // Only asks whether the file exists. A name that fails the path check gives false, and a
    // broken scene file still gives true.
    engine.SetSceneProbe([](const std::string& name) {
        try {
            CheckPath(name, "scene name");
        } catch (const ContentError&) {
            return false;
        }
        return std::filesystem::exists(Root() / "scenes" / (name + ".json"));
    });
    // The build list is optional, but one that exists and is wrong makes Install throw.
    if (std::filesystem::exists(Root() / "build-list.json")) engine.SetBuildList(LoadBuildList());
}

std::vector<SceneObject*> Content::LoadSceneFile(const std::filesystem::path& file) {
    std::string text = ReadText(file, "no scene file " + file.filename().string());
    return LoadSceneText(text, file.string());
}

std::vector<SceneObject*> Content::LoadSceneText(std::string_view text, const std::string& label) {
    FileLoader loader(registry(), label, text, false);
    return loader.LoadScene();
}

// Returns the cached tree or builds it. Failures are not stored, so a later call reads the file
// again. The cache is searched before the path is checked, which is enough because only paths that
// passed the check are ever stored.
SceneObject* Content::Template(std::string_view pathView) {
    std::string path(pathView);
    ContentSystem& sys = TheSystem();
    if (auto it = sys.templates.find(path); it != sys.templates.end()) {
        if (SceneObject* o = it->second.get()) return o;
    }
    CheckPath(path, "template path");
    if (sys.building.count(path)) throw ContentError("template '" + path + "' contains itself");
    std::filesystem::path file = Root() / "templates" / (path + ".json");
    std::string text = ReadText(file, "no template '" + path + "'");
    sys.building.insert(path);
    // Removes the path from `building` however the function ends. If a failed load left it there,
    // later calls would wrongly report that the template contains itself.
    struct Done {
        std::string path;
        ~Done() { TheSystem().building.erase(path); }
    } done{path};
    FileLoader loader(registry(), file.string(), text, true);
    SceneObject* root = loader.LoadTemplate();
    TheSystem().templates[path] = Ref<SceneObject>(root);
    return root;
}

// The code counterpart of a "template" entry in a scene: the copy is marked in the same way, so
// saving writes it as an instance. Errors from loading the template reach the caller.
SceneObject* Content::Instantiate(std::string_view path, Transform* parent) {
    SceneObject* original = Template(path);
    SceneObject* copy = Engine::Current().Instantiate(*original, parent, false);
    TheSystem().MarkInstance(*copy, std::string(path));
    return copy;
}

// Builds from text without touching the cache, so two calls give two separate trees.
SceneObject* Content::BuildTemplateText(std::string_view text, const std::string& label) {
    FileLoader loader(registry(), label, text, true);
    return loader.LoadTemplate();
}

std::vector<std::string> Content::TemplatePaths(std::string_view folder, bool recursive) {
    if (!folder.empty()) CheckPath(folder, "template folder");
    return detail::JsonIdentitiesUnder(Root() / "templates", folder, recursive, "template");
}

// Saves what belongs to the current scene. Objects with a parent come along with their root, while
// objects kept across scene loads or about to be destroyed are left out. A saved field that refers
// to one of those makes the save fail.
std::string Content::SaveSceneText() {
    std::vector<SceneObject*> roots;
    for (auto& o : Engine::Current().objects()) {
        if (!o->transform().parent() && !o->keptOnLoad() && !o->destroyPending()) roots.push_back(o.get());
    }
    return SaveSceneText(roots);
}

std::string Content::SaveSceneText(const std::vector<SceneObject*>& roots) {
    Saver saver(registry());
    return saver.SaveScene(roots);
}

void Content::SaveScene(const std::filesystem::path& file) {
    // Composed in full before any file is opened, so a scene that cannot be saved leaves the
    // existing file as it was.
    std::string text = SaveSceneText();
    std::filesystem::path temp = file;
    // "level.json" is first written as "level.json.saving" in the same folder and then renamed
    // over the old file, so an interrupted write does not leave a half-written scene under the
    // real name.
    temp += ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered output may fail only when it reaches the disk, so it is flushed before the
        // state is checked. The stream closes at the end of the block, before the rename, since
        // some platforms do not rename an open file.
        out.flush();
        if (!out.good()) throw ContentError("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) throw ContentError("cannot replace " + file.string() + ": " + ec.message());
}

std::string Content::SaveTemplateText(const SceneObject& root) {
    Saver saver(registry());
    return saver.SaveTemplate(root);
}

// Looks the template up at each call instead of keeping a pointer, so a tree that was destroyed is
// built again. An empty path quietly gives null; a failed load is logged and also gives null, so
// callers must check the result.
SceneObject* TemplateRef::get() const {
    if (path_.empty()) return nullptr;
    try {
        return Content::Template(path_);
    } catch (const ContentError& e) {
        Log::Error(std::string("template: ") + e.what());
        return nullptr;
    }
}

}  // namespace cadence
