/*
 * Loads JSON asset records by path and keeps each in one process-wide store, so repeated loads
 * share the same object. LoadEntry does the central work: it answers from the cache or reads the
 * file, picks the loader by the file's "type", and stores the result by path and by address. A
 * loader that meets a nested asset comes back into LoadEntry through AssetReadContext, while the
 * store's loading chain detects cycles. Types must be registered before a file naming them is
 * loaded. The store takes no lock.
 */
#include "platform/content/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/content/content.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"

namespace cadence {

namespace detail {
std::vector<std::string> JsonIdentitiesUnder(const std::filesystem::path& base, std::string_view folder, bool recursive,
                                             const char* what) {
    // An empty folder means base itself. Identities below are still relative to base, not to this
    // folder.
    std::filesystem::path dir = folder.empty() ? base : base / std::string(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw ContentError("no " + std::string(what) + " folder '" + std::string(folder) + "' (" + dir.string() + ")");
    std::vector<std::string> out;
    auto consider = [&](const std::filesystem::directory_entry& e) {
        // The comparison is case-sensitive, so "Glow.JSON" is passed over.
        if (!e.is_regular_file() || e.path().extension() != ".json") return;
        std::filesystem::path rel = std::filesystem::relative(e.path(), base);
        // Drops only the last extension: "Materials/Glow.v2.json" becomes "Materials/Glow.v2". The
        // generic form then uses forward slashes on every platform.
        rel.replace_extension();
        out.push_back(rel.generic_string());
    };
    if (recursive) {
        for (auto& e : std::filesystem::recursive_directory_iterator(dir)) consider(e);
    } else {
        for (auto& e : std::filesystem::directory_iterator(dir)) consider(e);
    }
    // Byte order of the identities: the same on every machine and run.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace detail

namespace {

struct AssetType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<void>(const AssetSource&)> load;
};

// The value has lost its static type, so the type index beside it is what makes the later cast
// back to T valid.
struct Entry {
    std::type_index type;
    std::shared_ptr<void> value;
};

// The two type maps are inverses of each other, and paths is the reverse of cache, keyed by record
// address. Each pair has to change together.
struct Store {
    std::unordered_map<std::string, AssetType> types;
    std::unordered_map<std::type_index, std::string> typeNames;
    std::unordered_map<std::string, Entry> cache;
    std::unordered_map<const void*, std::string> paths;
    std::vector<std::string> loading;  // the chain being loaded, to refuse cycles
};

Store& TheStore() {
    static Store store;
    // Hooked on first use: a static initialiser in a static library may never run.
    static bool hooked = (RegisterProcessReset(&Assets::Clear), true);
    (void)hooked;
    return store;
}

std::string TypeLabel(std::type_index type) {
    auto& names = TheStore().typeNames;
    auto it = names.find(type);
    return it != names.end() ? "'" + it->second + "'"
                             : std::string("an unregistered type (") + type.name() + ")";
}

std::string ReadWholeFile(const std::filesystem::path& file, bool& found) {
    // Only regular files of a sane size are opened: a FIFO would block, a device never end.
    std::error_code ec;
    // The size is asked only of a regular file. If that query fails it returns the largest
    // possible value, which exceeds the limit, so the file counts as not found.
    found = std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) <= 64u * 1024 * 1024;
    if (!found) return {};
    std::ifstream in(file, std::ios::binary);
    found = in.good();
    if (!found) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds a readable position from key and index steps: "slots", 2, "icon" gives "slots[2].icon".
// The dot is left out before the first key.
std::string MemberPath(const std::vector<content_json::PathStep>& steps) {
    std::string out;
    for (auto& s : steps) {
        if (auto* k = std::get_if<std::string>(&s))
            out += (out.empty() ? "" : ".") + *k;
        else
            out += "[" + std::to_string(std::get<size_t>(s)) + "]";
    }
    return out;
}

/// Reading one asset file: nested assets load through the store, scene references are refused.
class AssetReadContext final : public ReadContext {
  public:
    const Registry& registry() const override { return Content::registry(); }
    void DeferReference(const RefRequest& r) override {
        FailAt(*r.node, "an asset record cannot refer to objects of a scene");
    }
    std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                    const ContentJson& node) override {
        try {
            return Assets::LoadTyped(path, type);
        } catch (const ContentError& e) {
            // Rethrown at the referring value, so the final message names the outer file's line
            // and member first, then the nested asset's own error.
            FailAt(node, e.what());
        }
    }
    // Checks only the path and that the file exists. The template is not parsed or built here, so
    // faults inside it do not fail the asset.
    void PrepareTemplate(const std::string& path, const ContentJson& node) override {
        std::string problem = detail::ContentPathProblem(path);
        if (!problem.empty()) FailAt(node, "'" + path + "' is " + problem);
        auto file = Content::Root() / "templates" / (path + ".json");
        if (!std::filesystem::is_regular_file(file)) FailAt(node, "no template '" + path + "'");
    }
};

std::vector<std::string> ListFolder(std::string_view folder, bool recursive) {
    if (!folder.empty()) {
        if (std::string problem = detail::ContentPathProblem(folder); !problem.empty())
            throw ContentError("asset folder '" + std::string(folder) + "' is " + problem);
    }
    return detail::JsonIdentitiesUnder(Content::Root() / "assets", folder, recursive, "asset");
}

// The returned reference stays valid while other entries are added, because the map does not move
// its elements, but Clear ends it.
const Entry& LoadEntry(std::string_view pathView) {
    Store& s = TheStore();
    std::string path(pathView);
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    if (std::string problem = detail::ContentPathProblem(path); !problem.empty())
        throw ContentError("asset path '" + path + "' is " + problem);
    // The cache cannot catch this, since an entry is added only after its load finishes. If A
    // needs B and B needs A, the second request for A finds it in the chain and stops the
    // recursion.
    if (std::find(s.loading.begin(), s.loading.end(), path) != s.loading.end())
        throw ContentError("asset '" + path + "' refers back to itself");

    std::filesystem::path file = Content::Root() / "assets" / (path + ".json");
    std::string label = file.string();
    bool found = false;
    std::string text = ReadWholeFile(file, found);
    if (!found) throw ContentError("no asset '" + path + "' (" + label + " is missing)");
    ContentJson root = content_json::Parse(text, label);

    s.loading.push_back(path);
    // Removes the path on every exit, including a throw. Otherwise a retry after a failed load
    // would be reported as a cycle.
    struct Pop {
        Store& s;
        ~Pop() { s.loading.pop_back(); }
    } pop{s};

    std::shared_ptr<void> value;
    // type_index has no default value, so void stands in until the loader is found.
    std::type_index type = typeid(void);
    try {
        content_json::ReadFormat(root, "an asset file", 1);
        auto typeKey = root.find("type");
        if (typeKey == root.end()) FailAt(root, "no \"type\"");
        std::string typeName = detail::ReadString(*typeKey);
        auto t = s.types.find(typeName);
        if (t == s.types.end()) FailAt(*typeKey, "unknown asset type '" + typeName + "'");
        AssetReadContext ctx;
        AssetSource source(path, root, ctx);
        value = t->second.load(source);
        type = t->second.type;
        if (!value) FailAt(root, "the '" + typeName + "' loader gave nothing");
    } catch (const ValueError& e) {
        // The error points at a node inside root, so its position must be worked out while root is
        // alive. Nested files have already turned their own value errors into ContentError, which
        // passes this handler unchanged.
        auto steps = content_json::PathTo(root, e.node);
        int line = content_json::LineOf(text, steps);
        std::string where = label + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
        std::string member = MemberPath(steps);
        if (!member.empty()) where += "member '" + member + "': ";
        throw ContentError(where + e.reason);
    }
    // Reached only on success, so a failed load leaves nothing behind and the next request tries
    // again. The address must be taken before value is moved into the cache.
    s.paths[value.get()] = path;
    return s.cache.emplace(path, Entry{type, std::move(value)}).first->second;
}

}  // namespace

void AssetSource::ReadRecordMembers(const TypeInfo& type, void* record) const {
    // Walks the file's members rather than the record's fields, so a field the file omits keeps
    // the value it was constructed with.
    for (auto it = json_.begin(); it != json_.end(); ++it) {
        if (it.key() == "format" || it.key() == "type") continue;
        const FieldInfo* f = type.FindField(it.key());
        if (!f) FailAt(it.value(), "unknown member '" + it.key() + "' of " + type.name());
        f->codec->read(it.value(), f->In(record), context_);
    }
}

void Assets::RegisterType(const std::string& typeName, std::type_index type,
                          std::function<std::shared_ptr<void>(const AssetSource&)> loader) {
    Store& s = TheStore();
    // Both directions are checked before either map changes, so a refused registration leaves the
    // store as it was. Records already cached are kept when a loader is replaced.
    if (auto it = s.types.find(typeName); it != s.types.end() && it->second.type != type)
        throw ContentError("asset type name '" + typeName + "' is registered for two types");
    if (auto it = s.typeNames.find(type); it != s.typeNames.end() && it->second != typeName)
        throw ContentError("asset type '" + typeName + "' is already registered as '" + it->second + "'");
    s.types.insert_or_assign(typeName, AssetType{typeName, type, std::move(loader)});
    s.typeNames.insert_or_assign(type, typeName);
}

std::shared_ptr<void> Assets::LoadTyped(std::string_view path, std::type_index type) {
    const Entry& e = LoadEntry(path);
    // The types must match exactly. A request for a base class of the stored type fails, since the
    // pointer is cast back from void without adjustment.
    if (e.type != type)
        throw ContentError("asset '" + std::string(path) + "' is " + TypeLabel(e.type) + ", not " +
                           TypeLabel(type));
    return e.value;
}

std::vector<std::shared_ptr<void>> Assets::LoadFolder(std::string_view folder, bool recursive,
                                                      std::type_index type) {
    std::vector<std::shared_ptr<void>> out;
    for (auto& path : ListFolder(folder, recursive)) {
        // Each file is loaded before its type is known, so a malformed file of another type also
        // fails the whole call.
        const Entry& e = LoadEntry(path);
        if (e.type == type) out.push_back(e.value);
    }
    return out;
}

std::vector<std::string> Assets::List(std::string_view folder, bool recursive) {
    return ListFolder(folder, recursive);
}

std::optional<std::string> Assets::PathOf(const void* asset) {
    auto& paths = TheStore().paths;
    auto it = paths.find(asset);
    if (it == paths.end()) return std::nullopt;
    return it->second;
}

// Records held elsewhere stay alive, but a later load of the same path makes a new object. The
// addresses must go along with the cache, or an unrelated object allocated at a freed address
// would inherit an old identity.
void Assets::Clear() {
    Store& s = TheStore();
    s.cache.clear();
    s.paths.clear();
}

}  // namespace cadence
