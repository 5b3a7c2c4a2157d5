// Scene and template files read into objects: every failure names file, line, object and field,
// and leaves nothing behind.
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/content/content.h"
#include "platform/content/content_json.h"
#include "platform/content/scene_files.h"

namespace cadence::scene_files {

namespace {

// Roots start at depth 0 and the test is "greater than", so depth 48 still loads and depth 49
// fails. This also bounds the recursion of BuildObject.
constexpr int kMaxObjectDepth = 48;
constexpr int kLayerCount = 32;

// A key that is left out keeps its pointer null and the transform keeps the value it had. For an
// instance or an override that is the value copied from the template, so a file can move an object
// without restating its rotation or scale.
void ReadTransform(const ContentJson& j, Transform& t) {
    if (!j.is_object()) FailAt(j, "expected {\"position\", \"rotation\", \"scale\"}, got " + JsonKindName(j));
    const ContentJson *position = nullptr, *rotation = nullptr, *scale = nullptr;
    content_json::ReadKeys(j, "a transform (position, rotation, scale)",
                           {{"position", &position}, {"rotation", &rotation}, {"scale", &scale}});
    if (position) t.SetLocalPosition(detail::ReadVec3(*position));
    if (rotation) t.SetLocalEulerAngles(detail::ReadVec3(*rotation));
    if (scale) {
        Vec3 s = detail::ReadVec3(*scale);
        // A flat scale such as [2, 3] becomes (2, 3, 1), so two numbers leave depth at its natural
        // size whatever ReadVec3 puts in z.
        if (scale->size() == 2) s.z = 1;
        t.SetLocalScale(s);
    }
}

// Walks down from the given object one child per step, by name or by index. A step with no match
// returns null, which the callers turn into an error naming the path; a path of the wrong JSON
// kind fails here. An empty string or an empty array takes no step and gives the starting object
// itself.
SceneObject* FindByPath(SceneObject& from, const ContentJson& path) {
    SceneObject* at = &from;
    if (path.is_string()) {
        const std::string& s = path.get_ref<const std::string&>();
        size_t start = 0;
        // For "A/B" the first pass takes [0, 1) and moves start to 2, the second takes [2, 3) and
        // moves start to 4, past the size of 3, which ends the loop. Because start may equal the
        // size, "A/" makes one more lookup, with an empty name.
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
        for (auto& step : path) {
            int i = detail::ReadInt(step);
            // Checked before GetChild, so a negative index or one past the last child counts as
            // "not found" and not as an access out of range.
            if (i < 0 || i >= at->transform().childCount()) return nullptr;
            at = &at->transform().GetChild(i)->gameObject();
        }
        return at;
    }
    FailAt(path, "a path is \"Child/Grandchild\" or child indices [0, 2], not " + JsonKindName(path));
}

// Loads one file and is then done: ids, queued references and override marks pile up across the
// load and are not reset for another. Objects are built first and references are filled in
// afterwards. It is also the ReadContext handed to the field codecs, which is how they queue
// references and load assets while a component is being read.
class FileLoader final : public ReadContext {
  public:
    FileLoader(const Registry& registry, std::string label, std::string_view text, bool templateFile)
        : registry_(registry), label_(std::move(label)), text_(text), templateFile_(templateFile) {}

    const Registry& registry() const override { return registry_; }
    // The target may stand further down in the file, so the request is copied and waits for
    // ResolveReferences. Its slot points into a component and its node into root_, so both must
    // stay in place until then.
    void DeferReference(const RefRequest& r) override { refs_.push_back(r); }
    // An error inside the asset is raised again at the node that names it, so the report gives the
    // file and line of the reference, with the asset's own message as the reason.
    std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                    const ContentJson& node) override {
        try {
            return Assets::LoadTyped(path, type);
        } catch (const ContentError& e) {
            FailAt(node, e.what());
        }
    }
    // Loads the template while the referring field is read and drops the result, so that a broken
    // template fails this load, at this node, and not at some later use.
    void PrepareTemplate(const std::string& path, const ContentJson& node) override {
        // One being built right now (a template naming itself) resolves when first used.
        if (TheSystem().building.count(path)) return;
        try {
            Content::Template(path);
        } catch (const ContentError& e) {
            FailAt(node, e.what());
        }
    }

    // Returns the root objects in file order; children are reached through their parents. Parsing
    // stands outside Guarded because nothing has been created yet that would need cleaning up.
    std::vector<SceneObject*> LoadScene() {
        root_ = content_json::Parse(text_, label_);
        Engine& engine = Engine::Current();
        {
            // The batch must enclose both building and ResolveReferences: objects wake when it
            // closes, and by then their references have to be set.
            Engine::CreationBatch batch(engine);
            // Failures are cleaned up inside the batch, before it would wake anything.
            Guarded([&] {
                ReadVersion(root_);
                const ContentJson* objects = nullptr;
                content_json::ReadKeys(root_, "a scene (format, objects)",
                                       {{"format", nullptr}, {"objects", &objects}});
                // A scene without "objects" is valid and gives an empty result.
                if (objects) {
                    detail::CheckArray(*objects);
                    for (auto& entry : *objects) BuildObject(entry, nullptr, 0, false);
                }
                ResolveReferences();
            });
        }
        // Gathered after the batch has closed, when objects have already woken. One that is gone
        // by then reads as null from its Ref and is left out.
        std::vector<SceneObject*> out;
        for (auto& r : made_) {
            if (SceneObject* o = r.get()) out.push_back(o);
        }
        return out;
    }

    // Unlike a scene, a template needs exactly one root, and a missing one is an error. The result
    // is never null on return, since a failure leaves through an exception.
    SceneObject* LoadTemplate() {
        root_ = content_json::Parse(text_, label_);
        SceneObject* result = nullptr;
        Guarded([&] {
            ReadVersion(root_);
            const ContentJson* rootObject = nullptr;
            content_json::ReadKeys(root_, "a template (format, root)",
                                   {{"format", nullptr}, {"root", &rootObject}});
            if (!rootObject) FailAt(root_, "a template needs a \"root\" object");
            result = BuildObject(*rootObject, nullptr, 0, true);
            ResolveReferences();
        });
        return result;
    }

  private:
    // Runs a load step so that a failure first destroys what was built. A ValueError knows just
    // its node and reason, so Describe adds file, line, object and field; it can still do so after
    // Cleanup, which leaves root_ and text_ alone. Other exceptions go on unchanged.
    template <class F>
    void Guarded(F&& body) {
        try {
            body();
        } catch (const ValueError& e) {
            Cleanup();
            throw ContentError(Describe(e.node, e.reason));
        } catch (...) {
            Cleanup();
            throw;
        }
    }

    // made_ lists objects without a parent, so descendants are left to go with their root. An
    // object that is already gone reads as null and is skipped.
    void Cleanup() {
        for (auto& r : made_) {
            if (SceneObject* o = r.get()) Engine::Current().DestroyImmediate(o);
        }
        made_.clear();
    }

    // Builds one entry and then its children, depth first. The parent is null for a root. An entry
    // with "template" becomes an instance instead, which has its own set of keys.
    SceneObject* BuildObject(const ContentJson& j, Transform* parent, int depth, bool templateRoot) {
        if (!j.is_object()) FailAt(j, "expected an object entry, got " + JsonKindName(j));
        if (depth > kMaxObjectDepth)
            FailAt(j, "objects nested deeper than " + std::to_string(kMaxObjectDepth));
        if (j.contains("template")) {
            // This keeps templates one level deep: a scene may place them, but a template file
            // cannot build on another.
            if (templateFile_) FailAt(j["template"], "a template cannot place another template");
            return BuildInstance(j, parent);
        }
        const ContentJson *id = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                          *transform = nullptr, *components = nullptr, *children = nullptr;
        content_json::ReadKeys(j,
                               "an object (id, name, tag, layer, active, transform, components, children, "
                               "template, overrides)",
                               {{"id", &id},
                                {"name", &name},
                                {"tag", &tag},
                                {"layer", &layer},
                                {"active", &active},
                                {"transform", &transform},
                                {"components", &components},
                                {"children", &children}});
        std::string objectName = name ? detail::ReadString(*name) : "Object";
        Engine& engine = Engine::Current();
        SceneObject* o =
            templateRoot ? engine.CreateTemplate(objectName) : engine.CreateObject(objectName, parent);
        // Recorded straight after creation, before any further key is read, so that a bad value
        // below still finds the object in Cleanup. A child needs no entry because it hangs under a
        // recorded root.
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

    // Shared by plain objects, instances and overrides. A null pointer means the key was absent
    // and leaves the current value alone, which is what lets an override change a single property.
    void ReadCommon(SceneObject* o, const ContentJson* id, const ContentJson* tag, const ContentJson* layer,
                    const ContentJson* active, const ContentJson* transform) {
        if (id) {
            int value = detail::ReadInt(*id);
            // Ids are unique within one file, and emplace refuses the second use without replacing
            // the first. Just the ids written in this file are entered, so a part inside an
            // instance is referred to by the id of the instance plus a path.
            if (!ids_.emplace(value, o).second) FailAt(*id, "id " + std::to_string(value) + " is used twice");
        }
        if (tag) {
            o->tag = detail::ReadString(*tag);
            if (o->tag.empty()) FailAt(*tag, "a tag is not empty");
        }
        if (layer) {
            // Stored before it is checked, which does no harm: the failure destroys the object.
            // Layer 31 passes and layer 32 is refused as "not in 0..31".
            o->layer = detail::ReadInt(*layer);
            if (o->layer < 0 || o->layer >= kLayerCount)
                FailAt(*layer, "layer " + std::to_string(o->layer) + " is not in 0.." +
                                   std::to_string(kLayerCount - 1));
        }
        if (active) o->SetActive(detail::ReadBool(*active));
        if (transform) ReadTransform(*transform, o->transform());
    }

    void ReadComponent(const ContentJson& j, SceneObject& o) {
        if (!j.is_object()) FailAt(j, "expected a component {\"type\", \"fields\"}, got " + JsonKindName(j));
        const ContentJson *type = nullptr, *enabled = nullptr, *fields = nullptr;
        content_json::ReadKeys(j, "a component (type, enabled, fields)",
                               {{"type", &type}, {"enabled", &enabled}, {"fields", &fields}});
        if (!type) FailAt(j, "a component needs a \"type\"");
        std::string typeName = detail::ReadString(*type);
        const TypeInfo* info = registry_.Find(typeName);
        if (!info) FailAt(*type, "unknown component type '" + typeName + "'");
        std::unique_ptr<Component> made = info->Create();
        // The pointer is taken before the move below empties made. It stays usable because Attach
        // takes over the ownership while the component itself stays where it is.
        Component* c = made.get();
        if (enabled) c->SetEnabled(detail::ReadBool(*enabled));
        o.Attach(std::move(made));
        if (fields) ReadFields(*info, *fields, *c, false);
    }

    // Looks up each JSON key in the type's description and lets that field's codec write the value
    // straight into the component. Fields not mentioned keep what they hold: the defaults of a new
    // component, or the template's values in an override.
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

    // Copies a template into the scene and then lays the entry's own values over the copy. The
    // order matters: overrides come last, so an entry with layer 3 and a pathless override with
    // layer 5 ends on layer 5.
    SceneObject* BuildInstance(const ContentJson& j, Transform* parent) {
        const ContentJson *id = nullptr, *path = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr,
                          *active = nullptr, *transform = nullptr, *overrides = nullptr;
        // The two keys paired with this text are legal for a plain object, so a writer may well
        // try them here; they get this hint towards "overrides".
        constexpr std::string_view kTakesOverrides = "an instance of a template takes overrides, not";
        content_json::ReadKeys(
            j, "a template instance (id, template, name, tag, layer, active, transform, overrides)",
            {{"id", &id},
             {"template", &path},
             {"name", &name},
             {"tag", &tag},
             {"layer", &layer},
             {"active", &active},
             {"transform", &transform},
             {"overrides", &overrides}},
            {{"components", kTakesOverrides}, {"children", kTakesOverrides}});
        // path is not null here, because BuildObject comes this way just when the entry has a
        // "template" key.
        std::string templatePath = detail::ReadAssetPath(*path);
        SceneObject* original = nullptr;
        try {
            original = Content::Template(templatePath);
        } catch (const ContentError& e) {
            // Raised again at the "template" value, so the report points to the place in this file
            // that asked for the template and keeps the inner message as the reason.
            FailAt(*path, e.what());
        }
        Engine& engine = Engine::Current();
        SceneObject* o = engine.Instantiate(*original, parent, false);
        if (!parent) made_.emplace_back(o);
        TheSystem().MarkInstance(*o, templatePath);
        // An absent name keeps the one Instantiate gave the copy. The name is handled here and not
        // in ReadCommon because BuildObject already passes it at creation.
        if (name) o->name = detail::ReadString(*name);
        ReadCommon(o, id, tag, layer, active, transform);
        if (overrides) {
            detail::CheckArray(*overrides);
            for (auto& e : *overrides) ApplyOverride(e, *o, templatePath);
        }
        return o;
    }

    // Changes one object inside an instance, and at most one of its components. Without "path" the
    // target is the root of the instance. Tag, layer, active and transform go to the object;
    // enabled and fields go to the component picked by type name and index.
    void ApplyOverride(const ContentJson& j, SceneObject& instance, const std::string& templatePath) {
        if (!j.is_object()) FailAt(j, "expected an override {\"path\", ...}, got " + JsonKindName(j));
        const ContentJson *path = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                          *transform = nullptr, *component = nullptr, *index = nullptr, *enabled = nullptr,
                          *fields = nullptr;
        content_json::ReadKeys(
            j, "an override (path, tag, layer, active, transform, component, index, enabled, fields)",
            {{"path", &path},
             {"tag", &tag},
             {"layer", &layer},
             {"active", &active},
             {"transform", &transform},
             {"component", &component},
             {"index", &index},
             {"enabled", &enabled},
             {"fields", &fields}});
        SceneObject* target = path ? FindByPath(instance, *path) : &instance;
        // target can be null just when a path was given, so reading *path here is sound.
        if (!target) FailAt(*path, "template '" + templatePath + "' has no object " + path->dump());
        ReadCommon(target, nullptr, tag, layer, active, transform);
        if (!component) {
            // Without this check, "fields" with no "component" would be dropped silently.
            if (index || enabled || fields) FailAt(j, "an override of a component names its \"component\"");
            return;
        }
        std::string typeName = detail::ReadString(*component);
        // The index counts among the components of that name on the target, not among all its
        // components. With two of them, index 1 picks the second; with one, it fails as "number
        // 1". The default of 0 is left out of the message.
        int k = index ? detail::ReadInt(*index) : 0;
        std::vector<Component*> matching = ComponentsNamed(*target, typeName, nullptr);
        if (k < 0 || k >= static_cast<int>(matching.size()))
            FailAt(index ? *index : *component, "object '" + target->name + "' of template '" + templatePath +
                                                    "' has no component '" + typeName + "'" +
                                                    (k ? " number " + std::to_string(k) : ""));
        Component& c = *matching[static_cast<size_t>(k)];
        if (enabled) c.SetEnabled(detail::ReadBool(*enabled));
        // Passing true turns on the check for a field overridden twice.
        if (fields) ReadFields(*TypeInfo::Of(c), *fields, c, true);
    }

    // Must run once the whole file is built, when ids_ is complete, and inside Guarded, so that a
    // dangling id undoes the load.
    void ResolveReferences() {
        for (size_t i = 0; i < refs_.size(); ++i) Resolve(refs_[i]);
        refs_.clear();
    }

    // Fills one queued reference. A bare number such as 7 means the object with that id; the long
    // form {"object": 7, "path": "Arm/Hand", "index": 1} starts at that object, walks the path and
    // then picks among the components found there.
    void Resolve(const RefRequest& r) {
        const ContentJson& j = *r.node;
        // idNode starts as the whole value, which suits the bare number. The long form resets it
        // to null first, so that a missing "object" key is noticed.
        const ContentJson *idNode = &j, *path = nullptr, *component = nullptr, *index = nullptr;
        if (j.is_object()) {
            idNode = nullptr;
            content_json::ReadKeys(
                j, "a reference (object, path, component, index)",
                {{"object", &idNode}, {"path", &path}, {"component", &component}, {"index", &index}});
            if (!idNode) FailAt(j, "a reference names its \"object\" by id");
        } else if (!j.is_number()) {
            FailAt(j, "expected an object id or {\"object\": id, ...}, got " + JsonKindName(j));
        }
        int id = detail::ReadInt(*idNode);
        auto found = ids_.find(id);
        if (found == ids_.end()) FailAt(*idNode, "no object with id " + std::to_string(id) + " in this file");
        SceneObject* o = found->second;
        if (path) {
            o = FindByPath(*o, *path);
            if (!o) FailAt(*path, "object " + std::to_string(id) + " has no object " + path->dump());
        }
        std::string error;
        // These kinds point to the object as a whole, so assign gets no component, and a
        // "component" or "index" key is refused instead of ignored.
        if (r.kind == FieldKind::ObjectRef || r.kind == FieldKind::TransformRef) {
            if (component || index)
                FailAt(component ? *component : *index, "a reference to an object names no component");
            error = r.assign(r.slot, *o, nullptr);
        } else {
            std::string typeName = component ? detail::ReadString(*component) : std::string();
            int k = index ? detail::ReadInt(*index) : 0;
            // Without a type name, r.accepts decides which components fit, and the index picks
            // among those; with neither key the first fitting one is taken.
            std::vector<Component*> matching = ComponentsNamed(*o, typeName, r.accepts);
            if (k < 0 || k >= static_cast<int>(matching.size())) {
                std::string what = typeName.empty() ? "no component that fits this field"
                                                    : "no component '" + typeName + "'";
                // The error is placed on the most specific key that was written: the index, else
                // the component, else the id.
                FailAt(index ? *index : (component ? *component : *idNode),
                       "object '" + o->name + "' has " + what + (k ? " number " + std::to_string(k) : ""));
            }
            error = r.assign(r.slot, *o, matching[static_cast<size_t>(k)]);
        }
        // assign reports a refusal as text, and an empty string means success. errorNode, when
        // set, gives a better place for the error than the reference itself.
        if (!error.empty()) FailAt(r.errorNode ? *r.errorNode : j, error);
    }

    // "<file>:<line>: object 'A', component 'B', field 'c.d[2]': reason"
    std::string Describe(const ContentJson* node, const std::string& reason) const {
        // The steps lead from root_ to the failing value, as keys and array indices, and serve
        // twice: to find the line in the text and to name the object, component and field below.
        auto steps = content_json::PathTo(root_, node);
        int line = content_json::LineOf(text_, steps);
        // The walk keeps the innermost object and component passed, and rest holds the trail since
        // the last of them. For objects, 2, components, 0, fields, speed, object is entry 2,
        // component is entry 0 and rest ends as "speed".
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
                // Once set, inFields stays set, so keys inside a field's value that happen to be
                // called "children" or "fields" are treated as part of the value.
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
                    // A new object entry makes an earlier component irrelevant.
                    component = nullptr;
                    rest.clear();
                } else if (!inFields && (lastKey == "components" || lastKey == "overrides")) {
                    // An override entry stands in for the component, which is why the type is
                    // looked up under "component" as well as "type" further down.
                    component = next;
                    rest.clear();
                } else {
                    rest += "[" + std::to_string(i) + "]";
                }
                // Cleared so that a second index right after this one, as in a nested array, is
                // not taken for another object or component entry.
                lastKey.clear();
            }
            at = next;
        }
        std::string out = label_ + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
        if (object) {
            // The best label available is used: the name, then the template path, then the id.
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
        // The parts above end in a comma, and the last one becomes a colon before the reason:
        // "object 'Lamp', " turns into "object 'Lamp': ". With no parts, the text already ends in
        // the colon after the label.
        if (out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0)
            out.replace(out.size() - 2, 2, ": ");
        return out + reason;
    }

    const Registry& registry_;
    std::string label_;
    // A view, not a copy: the caller's text must outlive the load, since line numbers are looked
    // up in it when something fails.
    std::string_view text_;
    bool templateFile_;
    // Queued references and errors hold pointers to nodes in here, so it must not change after
    // parsing.
    ContentJson root_;
    std::unordered_map<int, SceneObject*> ids_;
    std::vector<RefRequest> refs_;
    // Held as Ref and not as plain pointers, so that an object destroyed in the meantime reads as
    // null in Cleanup and LoadScene.
    std::vector<Ref<SceneObject>> made_;
    // The standard library has no hash for pairs. The factor 31 makes the order of the two
    // pointers count.
    struct PairHash {
        size_t operator()(const std::pair<const Component*, const FieldInfo*>& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_set<std::pair<const Component*, const FieldInfo*>, PairHash> overridden_;
};

}  // namespace

// The loader lives for this one call, so the view of the text needs to last no longer than that.
// Passing false lets entries place templates.
std::vector<SceneObject*> LoadScene(const Registry& registry, const std::string& label,
                                    std::string_view text) {
    FileLoader loader(registry, label, text, false);
    return loader.LoadScene();
}

SceneObject* LoadTemplate(const Registry& registry, const std::string& label, std::string_view text) {
    FileLoader loader(registry, label, text, true);
    return loader.LoadTemplate();
}

}  // namespace cadence::scene_files
