#pragma once
// What headers need to declare content types (CADENCE_ENUM, events, template references, the
// registry), with JSON named through the forward header. Source files that describe types
// (CADENCE_COMPONENT, CADENCE_RECORD) include platform/content/registry.h, which adds the codecs.
//
// One declaration per component or record type: its editor-set fields and the operations that
// user-interface controls may call. The same declaration drives loading, saving and editing.
//
// A component (header: CADENCE_TYPE(JumpBoost); in the class body; then in jump_boost.cpp):
//
//   CADENCE_COMPONENT(JumpBoost, "JumpBoost", Boost) {      // Boost: the declared base, or Component
//       t.Field("jumpHeight", &JumpBoost::jumpHeight);
//       t.Field("timeToJumpApex", &JumpBoost::timeToJumpApex);
//       t.Operation("Jump", &JumpBoost::Jump);             // void(), or one bool/int/float/string
//   }
//
// A plain record nested in components (CameraShakeData, catalogue items) is declared the same way
// with CADENCE_RECORD(CameraShakeData, "CameraShakeData") { t.Field(...); }. Records that already
// list `static constexpr auto fields` for platform/io's JSON are understood as they are.
//
// An enum declares its names once, at namespace scope in its header, beside the enum:
//
//   enum class GameMode { Run = 0, Fly = 1, Spider = 2, Rotator = 3 };
//   CADENCE_ENUM(GameMode, {"Run", 0}, {"Fly", 1}, {"Spider", 2}, {"Rotator", 3});
//
// Concrete types are then registered by name in ONE function per layer, e.g.
//
//   void RegisterPlatformComponents(Registry& r) { r.Add<SpriteDisplay>(); r.Add<BoxCollider>(); }
//
// (no static initialisers: a static library's unreferenced object files never run theirs).
//
// Field member types: int, float, bool, std::string, declared enums, Vec2, Vec3, Color,
// std::vector of any of these, declared records, Ref<SceneObject>, Ref<Transform>, Ref<C> for a
// component type C, std::shared_ptr<A> / std::shared_ptr<const A> for a registered asset type A
// (platform/content/assets.h), TemplateRef, Event. Other types plug in by specialising
// FieldTraits<T> (see below).

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace cadence {

/// JSON as content files hold it: members keep their written order.
using ContentJson = nlohmann::ordered_json;

/// A content file that cannot be loaded or saved. what() reads
/// "<file>:<line>: object '<name>', component '<type>', field '<path>': <reason>" with the parts
/// that apply.
class ContentError : public std::runtime_error {
  public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

/// A value that does not fit its field; thrown by codecs and turned into a ContentError with
/// file, line, object and field by the loader.
struct ValueError {
    const ContentJson* node;
    std::string reason;
};
/// Throws ValueError for `node`.
[[noreturn]] void FailAt(const ContentJson& node, std::string reason);
/// "a string", "an integer", ... for messages.
std::string JsonKindName(const ContentJson& value);

enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Enum,
    Vec2,
    Vec3,
    Color,
    Array,
    Record,
    ObjectRef,
    TransformRef,
    ComponentRef,
    Asset,
    Template,
    Event,
    Custom
};

/// A field's value for the editor's property access (enums as their integer).
using FieldValue = std::variant<bool, int, float, std::string, Vec2, Vec3, Color>;
/// The argument an event binding passes: none, or one bool, int, float or string.
using EventArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

// ---- enums ------------------------------------------------------------------------------------

struct EnumEntry {
    const char* name;
    int value;
};

/// The names of an enum's values, declared once by CADENCE_ENUM.
class EnumTable {
  public:
    EnumTable(const char* typeName, std::initializer_list<EnumEntry> entries)
        : name_(typeName), entries_(entries) {}
    const char* name() const { return name_; }
    const std::vector<EnumEntry>& entries() const { return entries_; }
    /// nullptr when no value has that name / no name has that value.
    const EnumEntry* FindName(std::string_view name) const;
    const EnumEntry* FindValue(int value) const;

  private:
    const char* name_;
    std::vector<EnumEntry> entries_;
};

/// At namespace scope beside the enum (found through the enum's namespace).
#define CADENCE_ENUM(E, ...)                                                   \
    [[maybe_unused]] inline const ::cadence::EnumTable& CadenceEnumTable(E*) { \
        static const ::cadence::EnumTable table(#E, {__VA_ARGS__});            \
        return table;                                                          \
    }                                                                          \
    static_assert(true)

// ---- reading and writing contexts (implemented by the loaders) ---------------------------------

/// A reference waiting for every object of the file to exist.
struct RefRequest {
    void* slot = nullptr;                    ///< the Ref<T>, or the EventBinding, being filled
    const ContentJson* node = nullptr;       ///< its JSON: an id, or {"object", "path", "component", "index"}
    const ContentJson* errorNode = nullptr;  ///< where assign's errors point (node when null)
    FieldKind kind = FieldKind::ObjectRef;   ///< ObjectRef, TransformRef, ComponentRef or Event
    /// Component kinds: whether this component can fill the slot (its C++ type fits).
    bool (*accepts)(const Component&) = nullptr;
    /// Fills the slot; returns an error message, empty when done.
    std::string (*assign)(void* slot, SceneObject& object, Component* component) = nullptr;
};

class Registry;

class ReadContext {
  public:
    virtual ~ReadContext() = default;
    virtual const Registry& registry() const = 0;
    /// Queues a reference; resolved after all objects of the file exist.
    virtual void DeferReference(const RefRequest& request) = 0;
    /// The shared asset of that exact type at `path` (loaded once per process); throws ValueError.
    virtual std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                            const ContentJson& node) = 0;
    /// Checks (and builds, unless it is being built right now) the template at `path`; throws ValueError.
    virtual void PrepareTemplate(const std::string& path, const ContentJson& node) = 0;
};

class WriteContext {
  public:
    virtual ~WriteContext() = default;
    /// JSON naming `object`, or its `component` among those `accepts` lets fill the field (with
    /// nameComponent the component's type is always written). Throws ContentError for a target
    /// outside what is being saved.
    virtual ContentJson WriteReference(const SceneObject& object, const Component* component,
                                       bool (*accepts)(const Component&), bool nameComponent) = 0;
    /// The path of a shared asset; throws ContentError for one not loaded from a file.
    virtual std::string AssetPath(const void* asset) = 0;
};

// ---- value codecs -----------------------------------------------------------------------------

/// How one C++ member type is read, written and edited (type-erased, one per type).
struct ValueCodec {
    FieldKind kind = FieldKind::Custom;
    /// For messages and the editor: "float", "GameMode", "array of Vec2".
    std::string (*typeName)() = nullptr;
    void (*read)(const ContentJson& j, void* value, ReadContext& ctx) = nullptr;
    ContentJson (*write)(const void* value, WriteContext& ctx) = nullptr;
    /// Editor access; false when the value has no FieldValue form or the alternative is wrong.
    bool (*get)(const void* value, FieldValue& out) = nullptr;
    bool (*set)(void* value, const FieldValue& in) = nullptr;
    const EnumTable& (*enumTable)() = nullptr;  ///< Enum
    const TypeInfo& (*record)() = nullptr;      ///< Record
    const ValueCodec& (*element)() = nullptr;   ///< Array
};

/// Specialise for a type of your own: kind, Name(), Read(j, T&, ReadContext&) (throw via FailAt),
/// Write(const T&, WriteContext&), optionally Get/Set with FieldValue.
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
const ValueCodec& CodecFor();

/// JSON number for a float in its shortest text that reads back the same (0.1f saves as 0.1).
ContentJson FloatJson(float value);

// ---- type descriptions ------------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    const ValueCodec* codec = nullptr;
    /// Address of the member inside an owner (a Component* for components, the record itself otherwise).
    void* In(void* owner) const { return address(*this, owner); }
    const void* In(const void* owner) const { return address(*this, const_cast<void*>(owner)); }

    void* (*address)(const FieldInfo&, void* owner) = nullptr;
    alignas(std::max_align_t) unsigned char member[16] = {};
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    void Invoke(Component& target, const EventArg& argument) const { invoke(*this, target, argument); }

    void (*invoke)(const OperationInfo&, Component&, const EventArg&) = nullptr;
    alignas(std::max_align_t) unsigned char function[32] = {};
};

/// What a component or record type declares: name, base, fields (base's first), operations.
class TypeInfo {
  public:
    TypeInfo(std::string name, std::type_index type, bool isComponent)
        : name_(std::move(name)), type_(type), isComponent_(isComponent) {}
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const TypeInfo* base() const { return base_; }
    bool isComponent() const { return isComponent_; }
    /// This type or one of its declared bases is called `name`.
    bool IsA(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
    /// A new default component; nullptr for abstract types and records.
    std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
    bool creatable() const { return create_ != nullptr; }

    /// The description of a component's dynamic type, when that type has been described.
    static const TypeInfo* Of(const Component& component);

  private:
    friend struct TypeAccess;
    template <class T>
    friend class TypeBuilder;
    void AddField(FieldInfo field);
    void AddOperation(OperationInfo op);

    std::string name_;
    std::type_index type_;
    bool isComponent_;
    const TypeInfo* base_ = nullptr;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::unique_ptr<Component> (*create_)() = nullptr;
};

namespace detail {
template <class Root, class T, class M>
void* MemberAddress(const FieldInfo& f, void* owner) {
    M T::*member;
    std::memcpy(&member, f.member, sizeof member);
    return &(static_cast<T*>(static_cast<Root*>(owner))->*member);
}
template <class T>
inline constexpr bool kDependentFalse = false;
template <class F>
struct OperationSig;
template <class R, class C>
struct OperationSig<R (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class R, class C>
struct OperationSig<R (C::*)() const> {
    using Class = C;
    using Arg = void;
};
template <class R, class C, class A>
struct OperationSig<R (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};
template <class R, class C, class A>
struct OperationSig<R (C::*)(A) const> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};
template <class A>
constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_void_v<A>)
        return ArgKind::None;
    else if constexpr (std::is_same_v<A, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>)
        return ArgKind::String;
    else
        static_assert(kDependentFalse<A>,
                      "an operation takes nothing or one bool, int, float or std::string");
}
template <class T, class F>
void InvokeOperation(const OperationInfo& op, Component& target, const EventArg& argument) {
    F fn;
    std::memcpy(&fn, op.function, sizeof fn);
    using Sig = OperationSig<F>;
    auto& self = static_cast<typename Sig::Class&>(static_cast<T&>(target));
    if constexpr (std::is_void_v<typename Sig::Arg>) {
        (self.*fn)();
    } else {
        (self.*fn)(std::get<typename Sig::Arg>(argument));
    }
}
}  // namespace detail

/// Collects the fields and operations of T inside CADENCE_COMPONENT / CADENCE_RECORD.
template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// An editor-set field, saved and loaded under `name`. The member may belong to a base of T.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to this type or a base");
        using Root = std::conditional_t<std::is_base_of_v<Component, T>, Component, T>;
        M T::*own = member;
        static_assert(sizeof own <= sizeof(FieldInfo::member));
        FieldInfo f;
        f.name = name;
        f.codec = &CodecFor<M>();
        f.address = &detail::MemberAddress<Root, T, M>;
        std::memcpy(f.member, &own, sizeof own);
        info_.AddField(std::move(f));
        return *this;
    }

    /// An operation user-interface controls and event bindings may call by name.
    template <class F>
    TypeBuilder& Operation(const char* name, F function) {
        static_assert(std::is_base_of_v<Component, T>, "only components have operations");
        using Sig = detail::OperationSig<F>;
        static_assert(std::is_base_of_v<typename Sig::Class, T>,
                      "the operation must belong to this type or a base");
        static_assert(sizeof function <= sizeof(OperationInfo::function));
        OperationInfo op;
        op.name = name;
        op.arg = detail::ArgKindOf<typename Sig::Arg>();
        op.invoke = &detail::InvokeOperation<T, F>;
        std::memcpy(op.function, &function, sizeof function);
        info_.AddOperation(std::move(op));
        return *this;
    }

  private:
    TypeInfo& info_;
};

/// Builds and keeps type descriptions (process lifetime).
struct TypeAccess {
    /// T carries CADENCE_TYPE(T) itself (not only a base); checked here, where private members are visible.
    template <class T>
    static constexpr bool kDescribed = requires {
        typename T::CadenceReflected;
        requires std::is_same_v<typename T::CadenceReflected, T>;
    };

    template <class T>
    static const TypeInfo& InfoOf() {
        static_assert(std::is_same_v<typename T::CadenceReflected, T>,
                      "the type lacks CADENCE_TYPE(T) in its own class body");
        return T::CadenceTypeInfo();
    }

    template <class T, class Base>
    static const TypeInfo& BuildComponent(const char* name) {
        static_assert(std::is_base_of_v<Component, T>, "CADENCE_COMPONENT is for components");
        static_assert(std::is_base_of_v<Base, T>, "the named base is not a base of the type");
        auto info = std::make_unique<TypeInfo>(name, std::type_index(typeid(T)), true);
        if constexpr (!std::is_same_v<Base, Component>) {
            const TypeInfo& base = InfoOf<Base>();
            info->base_ = &base;
            info->fields_ = base.fields_;
            info->operations_ = base.operations_;
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->create_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        TypeBuilder<T> builder(*info);
        T::CadenceDescribe(builder);
        return Keep(std::move(info));
    }

    template <class T>
    static const TypeInfo& BuildRecord(const char* name) {
        static_assert(!std::is_base_of_v<Component, T>, "CADENCE_RECORD is for plain records");
        static_assert(std::is_default_constructible_v<T>, "records are default constructible");
        auto info = std::make_unique<TypeInfo>(name, std::type_index(typeid(T)), false);
        TypeBuilder<T> builder(*info);
        T::CadenceDescribe(builder);
        return Keep(std::move(info));
    }

    /// Records listing `static constexpr auto fields = std::tuple{json::Field{"name", &R::m}, ...}`.
    template <class T>
    static const TypeInfo& ListedRecord() {
        static const TypeInfo* info = [] {
            auto made = std::make_unique<TypeInfo>(typeid(T).name(), std::type_index(typeid(T)), false);
            TypeBuilder<T> builder(*made);
            std::apply([&](const auto&... f) { (builder.Field(f.name, f.member), ...); }, T::fields);
            return &Keep(std::move(made));
        }();
        return *info;
    }

  private:
    static const TypeInfo& Keep(std::unique_ptr<TypeInfo> info);
};

/// Defines T's description; the body that follows gets `t`, a TypeBuilder<T>&.
// Both need the codecs: a source file describing types includes platform/content/registry.h.
#define CADENCE_COMPONENT(T, NAME, BASE)                                                               \
    static_assert(::cadence::detail::kFieldCodecsIncluded, "include platform/content/registry.h");    \
    const ::cadence::TypeInfo& T::CadenceTypeInfo() {                                                  \
        static const ::cadence::TypeInfo& info = ::cadence::TypeAccess::BuildComponent<T, BASE>(NAME); \
        return info;                                                                                   \
    }                                                                                                  \
    void T::CadenceDescribe([[maybe_unused]] ::cadence::TypeBuilder<T>& t)

#define CADENCE_RECORD(T, NAME)                                                               \
    static_assert(::cadence::detail::kFieldCodecsIncluded, "include platform/content/registry.h"); \
    const ::cadence::TypeInfo& T::CadenceTypeInfo() {                                         \
        static const ::cadence::TypeInfo& info = ::cadence::TypeAccess::BuildRecord<T>(NAME); \
        return info;                                                                          \
    }                                                                                         \
    void T::CadenceDescribe([[maybe_unused]] ::cadence::TypeBuilder<T>& t)

// ---- the registry -----------------------------------------------------------------------------

/// Component types that content files may name. One per process for the game (Global()),
/// filled once at start-up by each layer's Register...Components function.
class Registry {
  public:
    static Registry& Global();

    /// Registers T under its declared name; throws ContentError when the name is taken.
    template <class T>
    void Add() {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered by name");
        static_assert(!std::is_abstract_v<T>,
                      "abstract types are declared (for their fields) but not registered");
        Add(TypeAccess::InfoOf<T>());
    }
    void Add(const TypeInfo& type);
    /// nullptr when no type has that name.
    const TypeInfo* Find(std::string_view name) const;
    bool Contains(const TypeInfo& type) const;
    const std::vector<const TypeInfo*>& types() const { return ordered_; }

  private:
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::vector<const TypeInfo*> ordered_;
};

// ---- editor property access -------------------------------------------------------------------

/// The value of a field by name (scalar kinds, enums as integers); false when there is no such
/// field or it has no FieldValue form.
bool GetField(const Component& component, std::string_view field, FieldValue& out);
/// Sets a field by name; false when there is no such field or the value is of the wrong kind.
bool SetField(Component& component, std::string_view field, const FieldValue& value);

// ---- template references and event bindings ---------------------------------------------------

/// A reference to an object template by path under content/templates (e.g. "Blocks/Block").
class TemplateRef {
  public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    /// The template's root, built on first use and kept by the engine; nullptr when empty or
    /// when the file cannot be loaded (logged).
    SceneObject* get() const;
    explicit operator bool() const { return !path_.empty(); }
    bool operator==(const TemplateRef& o) const { return path_ == o.path_; }

  private:
    std::string path_;
};

/// One authored call: the target component's operation with at most one argument. With
/// `dynamic` the caller's value (a slider's, a toggle's) is passed instead of `argument`.
struct EventBinding {
    Ref<Component> target;
    std::string operation;
    EventArg argument;
    bool dynamic = false;

    /// Calls it; false (and a logged line) when the target is gone, has no such operation or
    /// the argument does not fit. A destroyed target is skipped quietly.
    bool Invoke(const EventArg& value = {}) const;
};

/// An authored list of calls (a button's click, a death notification) plus listeners added in
/// code. Copies (instantiation) carry the bindings, not the code listeners.
class Event {
  public:
    std::vector<EventBinding> bindings;

    Event() = default;
    Event(const Event& o) : bindings(o.bindings) {}
    Event& operator=(const Event& o) {
        bindings = o.bindings;
        return *this;
    }
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Calls the bindings in order, then the listeners; `value` goes to dynamic bindings.
    void Invoke(const EventArg& value = {}) const;

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace cadence

