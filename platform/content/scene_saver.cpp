// Objects written back as scene and template files: template instances as instances with their
// overrides, fields only where they differ from the type's defaults.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/content/content.h"
#include "platform/content/content_json.h"
#include "platform/content/scene_files.h"

namespace cadence::scene_files {

namespace {

// Compares component types in order, then child counts and child names, down the whole tree. The
// names of the two objects first passed in are not compared, since WriteInstance can record a
// renamed root. Inner names must match because Diff writes no name override. Diff also relies on
// this check when it walks both trees by the same component and child indices.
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

// Measures against `like`, or against the identity transform when it is null. A vector that
// differs in one number is written whole: scale (2, 1, 1) against (1, 1, 1) gives all three
// values. An empty object means nothing differs, and callers then leave the transform out.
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
    ContentJson WriteReference(const SceneObject&, const Component*, bool (*)(const Component&),
                               bool) override {
        throw ContentError("reference");
    }
    std::string AssetPath(const void*) override { throw ContentError("asset"); }
};

// Works in two passes: Number gives every object to be saved a place in where_, then WriteEntry
// builds the JSON and looks those places up. Field codecs call back into WriteReference and
// AssetPath, so the object doubles as their write context. Ids and places are never reset, so one
// Saver serves one save.
class Saver final : public WriteContext {
  public:
    explicit Saver(const Registry& registry) : registry_(registry) {}

    std::string SaveScene(const std::vector<SceneObject*>& roots) {
        // All roots are numbered before any is written, so a field in the first root can refer to
        // an object in the last.
        for (SceneObject* r : roots) Number(*r);
        ContentJson objects = ContentJson::array();
        for (SceneObject* r : roots) objects.push_back(WriteEntry(*r));
        ContentJson file = ContentJson::object();
        file["format"] = kFormat;
        file["objects"] = std::move(objects);
        return content_json::Format(file);
    }

    std::string SaveTemplate(const SceneObject& root) {
        // With asInstance false, instances_ stays empty, so template instances found inside this
        // tree are written out in full with ids of their own.
        Number(root, /*asInstance=*/false);
        ContentJson file = ContentJson::object();
        file["format"] = kFormat;
        file["root"] = WriteEntry(root);
        return content_json::Format(file);
    }

    // Has two forms: while tree_ is set, a place relative to that tree, used only for comparison;
    // otherwise the id form that goes into the file. A target outside the tree falls through to
    // the id form.
    ContentJson WriteReference(const SceneObject& object, const Component* component,
                               bool (*accepts)(const Component&), bool nameComponent) override {
        ContentJson j;
        if (tree_) {
            // Comparing an instance with its template: places inside the tree by child indices.
            if (auto steps = StepsWithin(*tree_, object)) {
                j = ContentJson::object();
                // An instance's reference to its own third child and the template's reference to
                // its own third child both become tree [2], so they compare equal. A reference to
                // the tree root gives an empty list.
                j["tree"] = *steps;
                if (component) j["component"] = IndexOf(object, component);
                return j;
            }
        }
        auto it = where_.find(&object);
        // Only numbered objects have an id to write, so a reference that leaves the saved set
        // fails the save instead of being dropped.
        if (it == where_.end())
            throw ContentError("refers to object '" + object.name + "', which is not being saved");
        const Location& loc = it->second;
        auto objectForm = [&] {
            ContentJson o = ContentJson::object();
            o["object"] = loc.id;
            if (!loc.steps.empty()) o["path"] = PathJson(*loc.entry, loc.steps);
            return o;
        };
        // An object with its own id is written as the bare number, such as 4. One inside an
        // instance has no id and becomes the instance's id plus a path, such as object 4 with path
        // "Arm/Hand".
        if (!component) return loc.steps.empty() ? ContentJson(loc.id) : objectForm();
        std::vector<Component*> fitting = ComponentsNamed(object, "", accepts);
        // The component's name can be left out when the caller does not ask for it and the
        // component is the first that fits.
        if (!nameComponent && !fitting.empty() && fitting.front() == component)
            return loc.steps.empty() ? ContentJson(loc.id) : objectForm();
        const TypeInfo* type = TypeInfo::Of(*component);
        if (!type)
            throw ContentError("refers to a component of undeclared type " +
                               std::string(typeid(*component).name()));
        j = objectForm();
        j["component"] = type->name();
        std::vector<Component*> named = ComponentsNamed(object, type->name(), accepts);
        auto pos = std::find(named.begin(), named.end(), component) - named.begin();
        // The index counts among components listed under the same name and is written only past
        // the first: the second of two gets index 1, the first gets none.
        if (pos > 0) j["index"] = pos;
        return j;
    }

    std::string AssetPath(const void* asset) override {
        if (auto path = Assets::PathOf(asset)) return *path;
        throw ContentError("refers to an asset made in code, which has no path");
    }

  private:
    struct Location {
        int id;
        // Empty when the object has an id of its own.
        std::vector<int> steps;  // child indices from the numbered entry
        const SceneObject* entry;
    };
    struct InstanceOf {
        const SceneObject* original;
        std::string path;
    };

    // Gives ids in depth-first order, parent before children. A matching instance uses one id for
    // its whole tree: a root holding an instance and then a plain child gives 1, 2 and 3, however
    // many objects the instance contains.
    void Number(const SceneObject& o, bool asInstance = true) {
        where_[&o] = Location{nextId_++, {}, &o};
        if (asInstance) {
            if (const std::string* path = TheSystem().InstancePath(o)) {
                SceneObject* original = nullptr;
                // A template that cannot be loaded does not stop the save; original stays null and
                // the object is numbered and written as an ordinary one.
                try {
                    original = Content::Template(*path);
                } catch (const ContentError&) {
                }
                // An instance changed in shape since it was placed is written out in full.
                if (original && SameShape(o, *original)) {
                    instances_[&o] = InstanceOf{original, *path};
                    // Objects inside are placed relative to this one, and the return skips
                    // ordinary numbering for them. InstancePath is not asked about them, so a
                    // nested instance is covered by the outer one's overrides.
                    NumberInside(o, o, {});
                    return;
                }
            }
        }
        const Transform& t = o.transform();
        for (int i = 0; i < t.childCount(); ++i) Number(t.GetChild(i)->gameObject(), asInstance);
    }

    // Records each descendant under the entry's id with its child indices from there: the second
    // child of the first child gets steps 0, 1. The entry must already be in where_, because its
    // id is read from there.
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

    // Climbs from the object towards the root, so the indices come out deepest first and are
    // reversed. Running out of parents means the object lies outside the tree and gives nullopt,
    // while the root itself gives an empty list.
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
            // A name serves as a step only if it is not empty, has no slash that would split it in
            // two, and Find leads back to this very child. Of two siblings with the same name, at
            // most one can pass.
            if (child.name.empty() || child.name.find('/') != std::string::npos ||
                t.Find(child.name) != &child.transform()) {
                byName = false;
                break;
            }
            names += (names.empty() ? "" : "/") + child.name;
            at = &child;
        }
        // One unusable name turns the whole path into indices; the two kinds are never mixed.
        if (byName) return names;
        ContentJson arr = ContentJson::array();
        for (int i : steps) arr.push_back(i);
        return arr;
    }

    // Needs Number to have run, since `at` throws for an object without a place. Values equal to
    // the fallbacks tested here, such as layer 0 or active, are left out, so a reader of the file
    // must assume the same ones.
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

    // Throws for a component with no declared or registered type, so the save fails rather than
    // losing the component silently.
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

    ContentJson FieldJson(const SceneObject& o, const TypeInfo& type, const FieldInfo& f,
                          const Component& c) {
        try {
            // Passing this Saver as the context lets the codec resolve references and asset paths;
            // the catch below adds the object, component and field to the message.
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
            // Compares the JSON forms, not the C++ values. A field whose default could not be
            // written has nothing to compare with and is always written.
            if (!defaults[i] || *defaults[i] != v) fields[f.name] = std::move(v);
        }
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    /// What a new component of the type holds, field by field (none where it cannot be written).
    const std::vector<std::optional<ContentJson>>& Defaults(const TypeInfo& type) {
        // Worked out once per type and kept for the rest of the save, as it takes creating a
        // component.
        auto it = defaults_.find(&type);
        if (it != defaults_.end()) return it->second;
        std::vector<std::optional<ContentJson>> values;
        std::unique_ptr<Component> fresh = type.Create();
        NoReferences plain;
        for (auto& f : type.fields()) {
            try {
                values.emplace_back(f.codec->write(f.In(static_cast<const void*>(fresh.get())), plain));
            } catch (const ContentError&) {
                // The empty slot keeps this list in step with type.fields(), which WriteComponent
                // reads by the same index.
                values.emplace_back(std::nullopt);
            }
        }
        return defaults_.emplace(&type, std::move(values)).first->second;
    }

    // Here the baseline is the template, not the general fallbacks. That is why active is written
    // with its value: an active instance of an inactive template needs an explicit true. The
    // root's own differences go directly into this entry, and Diff collects the component
    // differences and everything deeper.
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

    // Writes a field for comparison only, with references inside treeRoot given as positions, so
    // that an instance and its template can match although their objects differ.
    ContentJson Normalized(const SceneObject& treeRoot, const FieldInfo& f, const Component& c) {
        const SceneObject* outer = tree_;
        tree_ = &treeRoot;
        // Puts tree_ back even when the codec throws. Left set, it would make the later FieldJson
        // call write tree positions into the file in place of ids.
        struct Restore {
            const SceneObject*& slot;
            const SceneObject* value;
            ~Restore() { slot = value; }
        } restore{tree_, outer};
        try {
            return f.codec->write(f.In(static_cast<const void*>(&c)), *this);
        } catch (const ContentError&) {
            // Stands in for a value that cannot be written. If only the instance's side fails, the
            // two differ, and Diff then calls FieldJson, which raises the error with its full
            // context.
            return ContentJson("<unwritable>");
        }
    }

    // Walks both trees in parallel, appending an object's own differences, then its components',
    // then its children's. It indexes the template with the instance's counts, so SameShape must
    // have held for the pair. Empty steps mean the instance root, whose name, tag, layer, active
    // state and transform WriteInstance has already handled.
    void Diff(const SceneObject& instRoot, const SceneObject& inst, const SceneObject& tmplRoot,
              const SceneObject& tmpl, const std::vector<int>& steps, ContentJson& out) {
        ContentJson pathJson = steps.empty() ? ContentJson() : PathJson(instRoot, steps);
        if (!steps.empty()) {
            ContentJson e = ContentJson::object();
            e["path"] = pathJson;
            if (inst.tag != tmpl.tag) e["tag"] = inst.tag;
            if (inst.layer != tmpl.layer) e["layer"] = inst.layer;
            if (inst.activeSelf() != tmpl.activeSelf()) e["active"] = inst.activeSelf();
            ContentJson tr = TransformJson(inst.transform(), &tmpl.transform());
            if (!tr.empty()) e["transform"] = std::move(tr);
            // The path is always present, so a size of 1 means nothing differed.
            if (e.size() > 1) out.push_back(std::move(e));
        }
        for (size_t k = 0; k < inst.components().size(); ++k) {
            const Component& ci = *inst.components()[k];
            const Component& ct = *tmpl.components()[k];
            const TypeInfo& type = SavableType(inst, ci);
            ContentJson fields = ContentJson::object();
            for (auto& f : type.fields()) {
                // The normalized forms only decide whether the field differs; the value stored
                // comes from FieldJson, with real ids.
                if (Normalized(instRoot, f, ci) != Normalized(tmplRoot, f, ct))
                    fields[f.name] = FieldJson(inst, type, f, ci);
            }
            if (fields.empty() && ci.enabled() == ct.enabled()) continue;
            ContentJson e = ContentJson::object();
            if (!steps.empty()) e["path"] = pathJson;
            e["component"] = type.name();
            std::vector<Component*> same = ComponentsNamed(inst, type.name(), nullptr);
            auto pos = std::find(same.begin(), same.end(), &ci) - same.begin();
            // Tells apart several components of one type on the same object: no index means the
            // first, 1 the second.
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
    // Keyed by address, so the objects must stay alive and in place until the save is done.
    std::unordered_map<const SceneObject*, Location> where_;
    // Holds only the top object of each instance that still has its template's shape; being listed
    // here is what makes WriteEntry choose the instance form.
    std::unordered_map<const SceneObject*, InstanceOf> instances_;
    std::unordered_map<const TypeInfo*, std::vector<std::optional<ContentJson>>> defaults_;
    // Set only while Normalized runs; null means references are written for the file.
    const SceneObject* tree_ = nullptr;
};

}  // namespace

// Each call uses a new Saver, so ids start from 1 in every file. A ContentError from any object
// ends the call with no text returned.
std::string SaveScene(const Registry& registry, const std::vector<SceneObject*>& roots) {
    Saver saver(registry);
    return saver.SaveScene(roots);
}

std::string SaveTemplate(const Registry& registry, const SceneObject& root) {
    Saver saver(registry);
    return saver.SaveTemplate(root);
}

}  // namespace cadence::scene_files
