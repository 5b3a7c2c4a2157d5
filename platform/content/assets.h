#pragma once
// Asset records under content/assets: typed, loaded once per process by path and shared.
//
// A file content/assets/Materials/Glow.json holds {"format": 1, "type": "material", ...members};
// its identity is its path without the extension, "Materials/Glow", the same in every run (save
// files store it). Each layer registers its record types once at start-up:
//
//   Assets::Register<Material>("material", [](const AssetSource& s) {
//       auto m = std::make_shared<Material>();
//       m->color = s.Get<Color>("color", Color::White());
//       return m;
//   });
//   Assets::RegisterRecord<Item>("item");   // a declared record, read field by field
//
// and loads them by path, or through fields of type std::shared_ptr<Material> in content files:
//
//   std::shared_ptr<Material> glow = Assets::Load<Material>("Materials/Glow");
//   auto items = Assets::LoadAll<Item>("Catalogue", /*recursive=*/true);   // sorted by path
//
// Errors throw ContentError naming the file, line and member. ResetProcess() empties the cache
// (registered types stay).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/registry.h"

namespace cadence {

/// What a record type's loader is given: the file's JSON object and its identity.
class AssetSource {
  public:
    AssetSource(const std::string& path, const ContentJson& json, ReadContext& context)
        : path_(path), json_(json), context_(context) {}
    /// The asset's identity, e.g. "Materials/Glow".
    const std::string& path() const { return path_; }
    /// The whole file (with "format" and "type").
    const ContentJson& json() const { return json_; }
    ReadContext& context() const { return context_; }

    /// Reads the file's members into a declared record; "format" and "type" aside, an unknown
    /// member fails the load.
    template <class R>
    void ReadRecord(R& record) const {
        ReadRecordMembers(FieldTraits<R>::Info(), &record);
    }
    /// One member read as a field of type V would be; `fallback` when the member is absent.
    template <class V>
    V Get(std::string_view key, V fallback) const {
        auto it = json_.find(key);
        if (it == json_.end()) return fallback;
        CodecFor<V>().read(*it, &fallback, context_);
        return fallback;
    }
    /// Fails the load at `node` (a value inside json()).
    [[noreturn]] void Fail(const ContentJson& node, std::string reason) const {
        FailAt(node, std::move(reason));
    }

  private:
    void ReadRecordMembers(const TypeInfo& type, void* record) const;
    const std::string& path_;
    const ContentJson& json_;
    ReadContext& context_;
};

namespace detail {
/// Identities (paths below base without ".json", sorted) of the JSON files in base/folder;
/// throws ContentError naming the folder as "<what> folder" when it does not exist.
std::vector<std::string> JsonIdentitiesUnder(const std::filesystem::path& base, std::string_view folder, bool recursive,
                                             const char* what);
}  // namespace detail

class Assets {
  public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const AssetSource&)>;

    /// Registers the record type named `typeName` in files. Registering the same name again for
    /// the same C++ type replaces its loader; for another type it throws ContentError.
    template <class T, class F>
    static void Register(const std::string& typeName, F loader) {
        Loader<T> typed = std::move(loader);
        RegisterType(typeName, std::type_index(typeid(T)),
                     [typed](const AssetSource& s) -> std::shared_ptr<void> { return typed(s); });
    }
    /// A declared record type (CADENCE_RECORD, or io-style `fields`) read member by member.
    template <class R>
    static void RegisterRecord(const std::string& typeName) {
        Register<R>(typeName, [](const AssetSource& s) {
            auto r = std::make_shared<R>();
            s.ReadRecord(*r);
            return r;
        });
    }

    /// The shared record at `path` (loaded on first use). Throws ContentError when the file is
    /// missing or malformed or holds another type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadTyped(path, std::type_index(typeid(T))));
    }
    /// Every record of type T in `folder` ("" for all of content/assets), with or without its
    /// sub-folders, sorted by path. Files of other types are left out.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder, bool recursive) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : LoadFolder(folder, recursive, std::type_index(typeid(T))))
            out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
    /// The identity of a shared record, or nothing for one made in code.
    static std::optional<std::string> PathOf(const void* asset);
    template <class T>
    static std::optional<std::string> PathOf(const std::shared_ptr<T>& asset) {
        return PathOf(static_cast<const void*>(asset.get()));
    }
    /// Paths of the asset files in `folder`, sorted (for tools and pickers).
    static std::vector<std::string> List(std::string_view folder, bool recursive);
    /// Forgets every loaded record (process reset; content root change).
    static void Clear();

    // Used by the loaders behind the templates above.
    static std::shared_ptr<void> LoadTyped(std::string_view path, std::type_index type);
    static std::vector<std::shared_ptr<void>> LoadFolder(std::string_view folder, bool recursive,
                                                         std::type_index type);
    static void RegisterType(const std::string& typeName, std::type_index type,
                             std::function<std::shared_ptr<void>(const AssetSource&)> loader);
};

}  // namespace cadence
