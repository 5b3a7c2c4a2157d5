#pragma once
// What the scene loader, the scene saver and the content entry point share; not for use outside
// platform/content.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/content/content_json.h"
#include "platform/content/declare.h"
#include "platform/core/engine.h"

namespace cadence::scene_files {

inline constexpr int kFormat = 1;

/// Per-engine content state: the registry in use, built templates, and which scene objects are
/// template instances (so that saving writes them as instances again).
struct ContentSystem : EngineSystem {
    const Registry* registry = nullptr;
    std::unordered_map<std::string, Ref<SceneObject>> templates;
    std::unordered_set<std::string> building;
    struct Mark {
        Ref<SceneObject> root;
        std::string path;
    };
    std::unordered_map<const SceneObject*, Mark> instances;
    size_t marksAtPurge = 0;

    void MarkInstance(SceneObject& o, const std::string& path) {
        // Destroyed instances leave stale marks; drop them now and then.
        if (instances.size() > 2 * marksAtPurge + 64) {
            std::erase_if(instances, [](const auto& kv) { return !kv.second.root; });
            marksAtPurge = instances.size();
        }
        instances.insert_or_assign(&o, Mark{Ref<SceneObject>(&o), path});
    }
    const std::string* InstancePath(const SceneObject& o) const {
        auto it = instances.find(&o);
        if (it == instances.end() || it->second.root.get() != &o) return nullptr;
        return &it->second.path;
    }
};

/// The current engine's content state.
ContentSystem& TheSystem();

/// The "format" version of a content file's top object; fails unless it is one this game reads.
int ReadVersion(const ContentJson& root);

/// Components of `o` of type `name` (any type when empty) that `accepts` takes (all when null), in order.
std::vector<Component*> ComponentsNamed(const SceneObject& o, const std::string& name,
                                        bool (*accepts)(const Component&));

/// Builds the objects of a scene file into the current scene; `label` names it in messages.
std::vector<SceneObject*> LoadScene(const Registry& registry, const std::string& label,
                                    std::string_view text);
/// Builds a template file's tree (outside the scene).
SceneObject* LoadTemplate(const Registry& registry, const std::string& label, std::string_view text);

/// These root objects as a scene file.
std::string SaveScene(const Registry& registry, const std::vector<SceneObject*>& roots);
/// A template's tree as a template file.
std::string SaveTemplate(const Registry& registry, const SceneObject& root);

}  // namespace cadence::scene_files
