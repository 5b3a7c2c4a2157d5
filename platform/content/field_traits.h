/*
 * Turns a C++ member type into the pair of conversions that move it between memory and content
 * JSON. Each FieldTraits specialisation gives a kind, a name, Read and Write, and simple values
 * add Get and Set for typed access through FieldValue. CodecFor<T> wraps these static functions in
 * one type-erased ValueCodec per type, so that records, arrays and components can be walked
 * through void pointers. Scalars and enums are stored at once, while references to objects and
 * components are set to null and queued on the ReadContext to be filled in later. That is why
 * memory being read into must not move before the queue is resolved.
 */
#pragma once
// How each kind of member is read from and written to content JSON. Included by registry.h.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/declare.h"

namespace cadence {

namespace detail {
/// Checked by CADENCE_COMPONENT and CADENCE_RECORD: describing a type needs the codecs below.
inline constexpr bool kFieldCodecsIncluded = true;

// The alias must name T itself. A class that merely inherits CadenceReflected from a described
// base has the base's alias, so it does not pass as described and cannot be read with the base's
// field list by mistake.
template <class T>
concept Described = requires {
    typename T::CadenceReflected;
}
&&std::is_same_v<typename T::CadenceReflected, T>;
// Matches a type whose static `fields` member is tuple-like. Described types are excluded, so a
// type never satisfies both concepts.
template <class T>
concept ListedRecord = !Described<T> && requires {
    std::tuple_size<std::remove_cvref_t<decltype(T::fields)>>::value;
};
// The null E* is never dereferenced; it only selects the CadenceEnumTable overload, which
// argument-dependent lookup can find in the enum's own namespace.
template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires {
    CadenceEnumTable(static_cast<E*>(nullptr));
};

// Shared readers (registry.cpp); each throws ValueError for a value of the wrong kind.
int ReadInt(const ContentJson& j);
float ReadFloat(const ContentJson& j);
bool ReadBool(const ContentJson& j);
std::string ReadString(const ContentJson& j);
Vec2 ReadVec2(const ContentJson& j);
Vec3 ReadVec3(const ContentJson& j);
Color ReadColor(const ContentJson& j);
ContentJson WriteVec2(Vec2 v);
ContentJson WriteVec3(Vec3 v);
ContentJson WriteColor(Color c);
int ReadEnum(const ContentJson& j, const EnumTable& table);
ContentJson WriteEnum(int value, const EnumTable& table);
void ReadRecord(const TypeInfo& type, const ContentJson& j, void* record, ReadContext& ctx);
ContentJson WriteRecord(const TypeInfo& type, const void* record, WriteContext& ctx);
void CheckArray(const ContentJson& j);
// Keeps the raw slot pointer until the reference is resolved, so the member must stay at the same
// address until then. A null `accepts` means that no component test is supplied.
void DeferReference(ReadContext& ctx, const ContentJson& j, void* slot, FieldKind kind,
                    bool (*accepts)(const Component&),
                    std::string (*assign)(void*, SceneObject&, Component*));
/// A path under a content folder ("Blocks/Block"): its string, or ValueError when it is not a
/// plain relative path (no "..", ".", empty parts, backslashes, absolute or ".json" paths).
std::string ReadAssetPath(const ContentJson& j);
/// Empty when `path` is a plain relative content path, otherwise what is wrong with it.
std::string ContentPathProblem(std::string_view path);
void ReadEvent(const ContentJson& j, Event& event, ReadContext& ctx);
ContentJson WriteEvent(const Event& event, WriteContext& ctx);

// Get and Set for types that FieldValue holds directly. No conversion takes place: Set on a float
// member with an int value returns false and leaves the member as it was.
template <class T>
struct Scalar {
    static bool Get(const T& v, FieldValue& out) {
        out = v;
        return true;
    }
    static bool Set(T& v, const FieldValue& in) {
        if (auto* p = std::get_if<T>(&in)) {
            v = *p;
            return true;
        }
        return false;
    }
};
}  // namespace detail

template <>
struct FieldTraits<int> : detail::Scalar<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string Name() { return "int"; }
    static void Read(const ContentJson& j, int& v, ReadContext&) { v = detail::ReadInt(j); }
    static ContentJson Write(const int& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<float> : detail::Scalar<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string Name() { return "float"; }
    static void Read(const ContentJson& j, float& v, ReadContext&) { v = detail::ReadFloat(j); }
    // FloatJson keeps the text short: 0.1f is saved as 0.1, where a plain widening to double would
    // give 0.10000000149011612.
    static ContentJson Write(const float& v, WriteContext&) { return FloatJson(v); }
};
template <>
struct FieldTraits<bool> : detail::Scalar<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string Name() { return "bool"; }
    static void Read(const ContentJson& j, bool& v, ReadContext&) { v = detail::ReadBool(j); }
    static ContentJson Write(const bool& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<std::string> : detail::Scalar<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string Name() { return "string"; }
    static void Read(const ContentJson& j, std::string& v, ReadContext&) { v = detail::ReadString(j); }
    static ContentJson Write(const std::string& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<Vec2> : detail::Scalar<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
    static std::string Name() { return "Vec2"; }
    static void Read(const ContentJson& j, Vec2& v, ReadContext&) { v = detail::ReadVec2(j); }
    static ContentJson Write(const Vec2& v, WriteContext&) { return detail::WriteVec2(v); }
};
template <>
struct FieldTraits<Vec3> : detail::Scalar<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static std::string Name() { return "Vec3"; }
    static void Read(const ContentJson& j, Vec3& v, ReadContext&) { v = detail::ReadVec3(j); }
    static ContentJson Write(const Vec3& v, WriteContext&) { return detail::WriteVec3(v); }
};
template <>
struct FieldTraits<Color> : detail::Scalar<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string Name() { return "Color"; }
    static void Read(const ContentJson& j, Color& v, ReadContext&) { v = detail::ReadColor(j); }
    static ContentJson Write(const Color& v, WriteContext&) { return detail::WriteColor(v); }
};

/// Enums by name (written) or by integer (read too).
template <detail::DeclaredEnum E>
struct FieldTraits<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    // Shared by Name, Read, Write and Set, and also handed out as the codec's enumTable.
    static const EnumTable& Table() { return CadenceEnumTable(static_cast<E*>(nullptr)); }
    static std::string Name() { return Table().name(); }
    static void Read(const ContentJson& j, E& v, ReadContext&) {
        // ReadEnum returns only values listed in the table, so the cast never produces an
        // undeclared enumerator.
        v = static_cast<E>(detail::ReadEnum(j, Table()));
    }
    static ContentJson Write(const E& v, WriteContext&) {
        return detail::WriteEnum(static_cast<int>(v), Table());
    }
    // Enums travel through FieldValue as their int value, not as their name.
    static bool Get(const E& v, FieldValue& out) {
        out = static_cast<int>(v);
        return true;
    }
    // Refuses an int that the table does not list, just as Read does. With entries 0 and 1,
    // setting 2 returns false and v keeps its value.
    static bool Set(E& v, const FieldValue& in) {
        auto* p = std::get_if<int>(&in);
        if (!p || !Table().FindValue(*p)) return false;
        v = static_cast<E>(*p);
        return true;
    }
};

/// Declared records (nested plain data): a JSON object of their fields.
template <class R>
requires(detail::Described<R> || detail::ListedRecord<R>) &&
    (!std::is_base_of_v<Component, R>)struct FieldTraits<R> {
    static constexpr FieldKind kind = FieldKind::Record;
    // Both ways of declaring a record end in a TypeInfo, so reading and writing need not know
    // which was used. Components are kept out by the constraint above, as they are held by
    // reference and not as nested data.
    static const TypeInfo& Info() {
        if constexpr (detail::Described<R>)
            return TypeAccess::InfoOf<R>();
        else
            return TypeAccess::ListedRecord<R>();
    }
    static std::string Name() { return Info().name(); }
    // Members whose keys are absent from the object keep what v already held, because ReadRecord
    // visits the JSON keys and not the field list.
    static void Read(const ContentJson& j, R& v, ReadContext& ctx) { detail::ReadRecord(Info(), j, &v, ctx); }
    static ContentJson Write(const R& v, WriteContext& ctx) { return detail::WriteRecord(Info(), &v, ctx); }
};

// Elements go through the codec of E, so vectors of records, references or other vectors work by
// nesting.
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::Array;
    static std::string Name() { return "array of " + CodecFor<E>().typeName(); }
    static void Read(const ContentJson& j, std::vector<E>& v, ReadContext& ctx) {
        detail::CheckArray(j);
        // Filled in place: queued references point into this buffer, which is not resized again.
        v.clear();
        // Clearing first makes each element start from its default instead of from old content:
        // reading 3 items over a vector of 5 leaves 3 fresh elements, and record keys left out of
        // an item get the record's defaults.
        v.resize(j.size());
        const ValueCodec& codec = CodecFor<E>();
        for (size_t i = 0; i < j.size(); ++i) {
            // std::vector<bool> packs its bits and has no bool to point at, so the value goes
            // through a local. This works because the bool reader stores its result at once and
            // never queues the address.
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                codec.read(j[i], &b, ctx);
                v[i] = b;
            } else {
                codec.read(j[i], &v[i], ctx);
            }
        }
    }
    static ContentJson Write(const std::vector<E>& v, WriteContext& ctx) {
        ContentJson out = ContentJson::array();
        const ValueCodec& codec = CodecFor<E>();
        for (size_t i = 0; i < v.size(); ++i) {
            // The packed bit is copied out first, since the codec needs the address of a real
            // bool.
            if constexpr (std::is_same_v<E, bool>) {
                bool b = v[i];
                out.push_back(codec.write(&b, ctx));
            } else {
                out.push_back(codec.write(&v[i], ctx));
            }
        }
        return out;
    }
};

// A reference to a whole object. Read only queues the request; Assign is called later with the
// slot and the object found.
template <>
struct FieldTraits<Ref<SceneObject>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static std::string Name() { return "Ref<SceneObject>"; }
    static std::string Assign(void* slot, SceneObject& o, Component*) {
        *static_cast<Ref<SceneObject>*>(slot) = Ref<SceneObject>(&o);
        return {};
    }
    // The slot is nulled before queuing, so an old target never survives: JSON null leaves it
    // empty, and anything else stays empty until Assign runs.
    static void Read(const ContentJson& j, Ref<SceneObject>& v, ReadContext& ctx) {
        v = nullptr;
        if (!j.is_null()) detail::DeferReference(ctx, j, &v, kind, nullptr, &Assign);
    }
    static ContentJson Write(const Ref<SceneObject>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return ctx.WriteReference(*v, nullptr, nullptr, false);
    }
};

// A transform is saved as a reference to the object that owns it, and Assign takes that object's
// transform again on load.
template <>
struct FieldTraits<Ref<Transform>> {
    static constexpr FieldKind kind = FieldKind::TransformRef;
    static std::string Name() { return "Ref<Transform>"; }
    static std::string Assign(void* slot, SceneObject& o, Component*) {
        *static_cast<Ref<Transform>*>(slot) = Ref<Transform>(&o.transform());
        return {};
    }
    static void Read(const ContentJson& j, Ref<Transform>& v, ReadContext& ctx) {
        v = nullptr;
        if (!j.is_null()) detail::DeferReference(ctx, j, &v, kind, nullptr, &Assign);
    }
    static ContentJson Write(const Ref<Transform>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return ctx.WriteReference(v->gameObject(), nullptr, nullptr, false);
    }
};

/// A component of the same file: the first on the named object whose type fits C.
template <class C>
requires std::is_base_of_v<Component, C>
struct FieldTraits<Ref<C>> {
    static constexpr FieldKind kind = FieldKind::ComponentRef;
    static std::string Name() { return "component reference"; }
    // The dynamic_cast lets classes derived from C fit too, so a reference to a base type can be
    // met by any of its subclasses.
    static bool Accepts(const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }
    // Expects a component that passed Accepts. The cast is repeated because the request carries
    // only a Component pointer, and it would give a null pointer for another type.
    static std::string Assign(void* slot, SceneObject&, Component* c) {
        *static_cast<Ref<C>*>(slot) = Ref<C>(dynamic_cast<C*>(c));
        return {};
    }
    static void Read(const ContentJson& j, Ref<C>& v, ReadContext& ctx) {
        v = nullptr;
        if (!j.is_null()) detail::DeferReference(ctx, j, &v, kind, &Accepts, &Assign);
    }
    // The component itself and Accepts go along with its object, so the context can tell which of
    // the object's components is meant by the same test that is used on reading.
    static ContentJson Write(const Ref<C>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return ctx.WriteReference(v->gameObject(), v.get(), &Accepts, false);
    }
};

/// A shared asset by its path under content/assets (its identity across runs).
template <class A>
struct FieldTraits<std::shared_ptr<A>> {
    using Stored = std::remove_const_t<A>;
    static constexpr FieldKind kind = FieldKind::Asset;
    static std::string Name() { return "asset"; }
    // Unlike references, an asset is loaded during the read itself. A path that fails
    // ReadAssetPath throws before v is touched.
    static void Read(const ContentJson& j, std::shared_ptr<A>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // The static cast checks nothing, so LoadAsset has to return an object of the type named
        // by the type_index. Loading goes through the non-const type, so shared_ptr<const A> and
        // shared_ptr<A> ask for the same asset type.
        v = std::static_pointer_cast<Stored>(
            ctx.LoadAsset(std::type_index(typeid(Stored)), detail::ReadAssetPath(j), j));
    }
    static ContentJson Write(const std::shared_ptr<A>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        // The path is found from the object's address, so an equal copy of an asset does not stand
        // for the asset itself.
        return ctx.AssetPath(static_cast<const void*>(v.get()));
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::Template;
    static std::string Name() { return "template"; }
    static void Read(const ContentJson& j, TemplateRef& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = TemplateRef();
            return;
        }
        std::string path = detail::ReadAssetPath(j);
        // Runs before v is assigned, so if it throws, the member keeps its old reference. It also
        // has to come before the path is moved from.
        ctx.PrepareTemplate(path, j);
        v = TemplateRef(std::move(path));
    }
    static ContentJson Write(const TemplateRef& v, WriteContext&) {
        if (!v) return nullptr;
        return v.path();
    }
};

/// [{"target": <component reference>, "operation": "Name", "argument": value, "dynamic": false}, ...]
template <>
struct FieldTraits<Event> {
    static constexpr FieldKind kind = FieldKind::Event;
    static std::string Name() { return "event"; }
    static void Read(const ContentJson& j, Event& v, ReadContext& ctx) { detail::ReadEvent(j, v, ctx); }
    static ContentJson Write(const Event& v, WriteContext& ctx) { return detail::WriteEvent(v, ctx); }
};

namespace detail {
// True for scalars and enums. The other kinds have no Get, so their codecs leave get and set
// empty, and GetField and SetField return false for them.
template <class T>
concept HasGet = requires(const T& v, FieldValue& out) {
    FieldTraits<T>::Get(v, out);
};
template <class T>
concept HasTraits = requires {
    FieldTraits<T>::kind;
};
}  // namespace detail

// One codec per type, built on first use and alive until the program ends, so its address can be
// kept. The void pointers passed to it must point to a real T, as nothing checks them.
template <class T>
const ValueCodec& CodecFor() {
    static_assert(detail::HasTraits<T>,
                  "no content form for this member type: declare the enum with CADENCE_ENUM, the record "
                  "with CADENCE_TYPE/CADENCE_RECORD, or specialise FieldTraits");
    static const ValueCodec codec = [] {
        using Tr = FieldTraits<T>;
        ValueCodec c;
        c.kind = Tr::kind;
        c.typeName = &Tr::Name;
        // Captures nothing, so it converts to a plain function pointer; T lives on only in the
        // cast inside.
        c.read = [](const ContentJson& j, void* v, ReadContext& ctx) {
            Tr::Read(j, *static_cast<T*>(v), ctx);
        };
        c.write = [](const void* v, WriteContext& ctx) -> ContentJson {
            return Tr::Write(*static_cast<const T*>(v), ctx);
        };
        if constexpr (detail::HasGet<T>) {
            c.get = [](const void* v, FieldValue& out) { return Tr::Get(*static_cast<const T*>(v), out); };
            c.set = [](void* v, const FieldValue& in) { return Tr::Set(*static_cast<T*>(v), in); };
        }
        if constexpr (Tr::kind == FieldKind::Enum) c.enumTable = &Tr::Table;
        if constexpr (Tr::kind == FieldKind::Record) c.record = &Tr::Info;
        // Stores the function and does not call it, so no other codec is built while this static
        // is being initialised. A record that holds a vector of its own type therefore does not
        // re-enter its own initialisation.
        if constexpr (Tr::kind == FieldKind::Array) c.element = &CodecFor<typename T::value_type>;
        return c;
    }();
    return codec;
}

}  // namespace cadence
