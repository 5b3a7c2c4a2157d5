/*
 * Holds the runtime side of content reflection: the tables of types, operations and enum names,
 * the JSON value readers and writers, and the binding and calling of events. Type descriptions are
 * kept once per C++ type, and the Registry adds lookup by name for components that can be created.
 * Reading looks up each JSON key as a field and hands its value to that field's codec, and a bad
 * value throws ValueError with the offending node. References and event targets are only queued
 * during a read, and AssignBinding checks an event's operation once its component is known.
 * Writing walks the same field lists in the other direction.
 */
#include "platform/content/registry.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/core/log.h"

namespace cadence {

// Never returns; readers such as ReadInt end on this call without a return statement. The error
// holds a pointer to the node, so pass a node of the document being read and not a temporary.
void FailAt(const ContentJson& node, std::string reason) {
    throw ValueError{&node, std::move(reason)};
}

// Gives the words that follow "got" in messages. A float is "a number" and not "an integer", so
// 2.5 in an int field reads "expected an integer, got a number".
std::string JsonKindName(const ContentJson& v) {
    switch (v.type()) {
        case ContentJson::value_t::null:
            return "null";
        case ContentJson::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case ContentJson::value_t::number_integer:
        case ContentJson::value_t::number_unsigned:
            return "an integer";
        case ContentJson::value_t::number_float:
            return "a number";
        case ContentJson::value_t::string:
            return "a string";
        case ContentJson::value_t::array:
            return "an array";
        case ContentJson::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

ContentJson FloatJson(float value) {
    // JSON has no form for infinity or NaN, so saving stops here instead of writing something that
    // cannot be read back.
    if (!std::isfinite(value)) throw ContentError("cannot save a float that is not finite");
    char buf[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for the zero that
    // strtod needs.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
    *res.ptr = '\0';
    double d = std::strtod(buf, nullptr);
    // The shortest float text read as a double nearly always rounds back to the float; where it
    // does not, the exact double of the float is written instead.
    if (static_cast<float>(d) != value) d = static_cast<double>(value);
    // Whole numbers are written as integers ("1", not "1.0"); -0 keeps its sign as a float.
    if (d == std::trunc(d) && std::fabs(d) < 9e15 && !(d == 0 && std::signbit(d))) {
        // The 9e15 limit lies just below 2^53, where doubles still hold every whole number
        // exactly, and far inside the int64 range, so the cast loses nothing. Larger whole values
        // such as 1e20 stay doubles.
        return static_cast<std::int64_t>(d);
    }
    return d;
}

// ---- enums --------------------------------------------------------------------------------

const EnumEntry* EnumTable::FindName(std::string_view name) const {
    // Compares exactly, including case. If a name were listed twice, the first entry would win.
    for (auto& e : entries_) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

// When two names share a value, the first one listed is found, and so that is the name WriteEnum
// saves.
const EnumEntry* EnumTable::FindValue(int value) const {
    for (auto& e : entries_) {
        if (e.value == value) return &e;
    }
    return nullptr;
}

// ---- types --------------------------------------------------------------------------------

namespace {
// A function-local static, so it is ready even when a type is described during static
// initialisation of another source file. The unique_ptr keeps each TypeInfo at a fixed address
// when the map rehashes, which the raw pointers and references held elsewhere depend on.
std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>>& KeptTypes() {
    static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> kept;
    return kept;
}
}  // namespace

// The first description of a type stays. For a repeat, try_emplace does not take the pointer, the
// new description is freed on return and the caller gets the kept one.
const TypeInfo& TypeAccess::Keep(std::unique_ptr<TypeInfo> info) {
    auto& kept = KeptTypes();
    auto [it, inserted] = kept.try_emplace(info->type(), std::move(info));
    return *it->second;
}

// Looks up the object's exact dynamic type. A subclass that was never described gives null, even
// if its base class was.
const TypeInfo* TypeInfo::Of(const Component& component) {
    auto& kept = KeptTypes();
    auto it = kept.find(std::type_index(typeid(component)));
    return it == kept.end() ? nullptr : it->second.get();
}

// A type counts as being itself, and the walk then follows the base pointers up to the root.
bool TypeInfo::IsA(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        if (t->name_ == name) return true;
    }
    return false;
}

// The result points into fields_, so it does not survive a later AddField that makes the vector
// grow.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (auto& f : fields_) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
    // Derived declarations come last and win over a base's of the same name.
    for (auto it = operations_.rbegin(); it != operations_.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

// Names have to be unique because a JSON key must lead to exactly one member. The check comes
// first, so a throw leaves the list unchanged.
void TypeInfo::AddField(FieldInfo field) {
    if (FindField(field.name))
        throw ContentError("type '" + name_ + "' declares field '" + field.name + "' twice");
    fields_.push_back(std::move(field));
}

// Replacing in place keeps the operation's position in the list and leaves one entry per name.
void TypeInfo::AddOperation(OperationInfo op) {
    for (auto& o : operations_) {
        if (o.name == op.name) {
            o = std::move(op);  // an override of the base's operation
            return;
        }
    }
    operations_.push_back(std::move(op));
}

// Created on first call, so types may register from static initialisers in any order.
Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

// Keeps only a pointer, so the description must outlive the registry. Registering the same type a
// second time throws as well, since only the name is compared.
void Registry::Add(const TypeInfo& type) {
    if (!type.isComponent() || !type.creatable())
        throw ContentError("type '" + type.name() + "' cannot be created by name");
    auto [it, inserted] = byName_.try_emplace(type.name(), &type);
    if (!inserted) throw ContentError("component type name '" + type.name() + "' is registered twice");
    // Reached only after the name was accepted, so ordered_ lists the types in order of
    // registration without repeats.
    ordered_.push_back(&type);
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Compares the address as well as the name: a different description that happens to share a
// registered name is not contained.
bool Registry::Contains(const TypeInfo& type) const {
    auto it = byName_.find(type.name());
    return it != byName_.end() && it->second == &type;
}

// ---- editor access ------------------------------------------------------------------------

bool GetField(const Component& component, std::string_view field, FieldValue& out) {
    // Three things end in false with `out` untouched: a component whose type was never described,
    // an unknown field, and a field whose codec has no get, such as an array or a reference.
    const TypeInfo* type = TypeInfo::Of(component);
    const FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f || !f->codec->get) return false;
    return f->codec->get(f->In(static_cast<const void*>(&component)), out);
}

// The value must have the member's own kind. Passing int 2 to a float field returns false, and an
// enum field takes only ints that its table lists.
bool SetField(Component& component, std::string_view field, const FieldValue& value) {
    const TypeInfo* type = TypeInfo::Of(component);
    const FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f || !f->codec->set) return false;
    return f->codec->set(f->In(static_cast<void*>(&component)), value);
}

// ---- events -------------------------------------------------------------------------------

namespace {
// Phrases that complete "operation 'X' takes ...".
const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
    }
    return "?";
}

/// The argument converted to what the operation takes (an int serves a float), or false.
bool FitArgument(ArgKind kind, EventArg& arg) {
    switch (kind) {
        case ArgKind::None:
            // An operation without an argument also refuses a supplied one, instead of ignoring
            // it.
            return std::holds_alternative<std::monostate>(arg);
        case ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case ArgKind::Int:
            // A whole float serves an int: 3.0 becomes 3, while 2.5 stays a float and is refused
            // below. The 2e9 limit is under INT_MAX (2147483647), so the cast cannot overflow.
            if (auto* f = std::get_if<float>(&arg); f && std::trunc(*f) == *f && std::fabs(*f) < 2e9f) {
                arg = static_cast<int>(*f);
            }
            return std::holds_alternative<int>(arg);
        case ArgKind::Float:
            // Ints beyond 2^24 may be rounded here: 16777217 becomes 16777216.
            if (auto* i = std::get_if<int>(&arg)) arg = static_cast<float>(*i);
            return std::holds_alternative<float>(arg);
        case ArgKind::String:
            return std::holds_alternative<std::string>(arg);
    }
    return false;
}
}  // namespace

// Returns true only if the operation was called. A missing target is passed over silently, while
// an unknown operation or an unfitting argument is logged.
bool EventBinding::Invoke(const EventArg& value) const {
    Component* c = target.get();
    if (!c) return false;
    const TypeInfo* type = TypeInfo::Of(*c);
    const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Error("event: no operation '" + operation + "' on " +
                   (type ? "'" + type->name() + "'" : "that component"));
        return false;
    }
    // A copy, because FitArgument may convert it in place; neither the binding's stored argument
    // nor the caller's value changes.
    EventArg arg = dynamic ? value : argument;
    if (!FitArgument(op->arg, arg)) {
        Log::Error("event: operation '" + operation + "' takes " + ArgKindName(op->arg));
        return false;
    }
    op->Invoke(*c, arg);
    return true;
}

void Event::Invoke(const EventArg& value) const {
    // Snapshots: a call may change this event or destroy its owner.
    std::vector<EventBinding> calls = bindings;
    std::vector<std::function<void()>> listeners = listeners_;
    // Bindings run in list order and then the listeners, which receive no value. A binding that
    // fails does not stop the rest. Because of the snapshots, a binding added during the calls
    // first runs at the next Invoke, and one removed still runs in this one.
    for (auto& b : calls) b.Invoke(value);
    for (auto& l : listeners) l();
}

// ---- value readers ------------------------------------------------------------------------

namespace detail {

int ReadInt(const ContentJson& j) {
    // Must come before the signed test: is_number_integer is also true for unsigned values, and
    // one above the int64 range would turn negative when read as int64.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX))
            return static_cast<int>(j.get<std::uint64_t>());
        FailAt(j, "integer out of range");
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) FailAt(j, "integer out of range");
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Accepts a float that holds a whole number, so 3.0 reads as 3. Both 2.5 and 3e9 fall
        // through to the error below.
        if (std::trunc(d) == d && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
    }
    FailAt(j, "expected an integer, got " + JsonKindName(j));
}

float ReadFloat(const ContentJson& j) {
    if (!j.is_number()) FailAt(j, "expected a number, got " + JsonKindName(j));
    double d = j.get<double>();
    // Converting a double outside the float range is undefined behaviour, so it is refused before
    // the cast. Values in range are rounded to the nearest float.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) FailAt(j, "number out of range");
    return static_cast<float>(d);
}

bool ReadBool(const ContentJson& j) {
    // Numbers do not stand in for booleans: 0 and 1 are refused.
    if (!j.is_boolean()) FailAt(j, "expected true or false, got " + JsonKindName(j));
    return j.get<bool>();
}

std::string ReadString(const ContentJson& j) {
    if (!j.is_string()) FailAt(j, "expected a string, got " + JsonKindName(j));
    return j.get<std::string>();
}

namespace {
// `out` needs room for maxCount floats. Entries the array does not supply keep what the caller put
// there, which is how optional components get their defaults. A wrong length is blamed on the
// array, a wrong element on that element.
void ReadNumbers(const ContentJson& j, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        FailAt(j, std::string("expected ") + what + ", got " +
                      (j.is_array() ? "an array of " + std::to_string(j.size()) : JsonKindName(j)));
    }
    for (size_t i = 0; i < j.size(); ++i) out[i] = ReadFloat(j[i]);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Vec2 ReadVec2(const ContentJson& j) {
    float v[2] = {0, 0};
    ReadNumbers(j, v, 2, 2, "[x, y]");
    return {v[0], v[1]};
}

// The third number is optional: [1, 2] reads as (1, 2, 0).
Vec3 ReadVec3(const ContentJson& j) {
    float v[3] = {0, 0, 0};
    ReadNumbers(j, v, 2, 3, "[x, y, z]");
    return {v[0], v[1], v[2]};
}

Color ReadColor(const ContentJson& j) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa", as colour pickers give them.
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Takes two digits per channel. "#ff8000" has 7 characters, so i runs over 0, 1 and 2:
            // ff gives 255/255 = 1, 80 gives 128/255, about 0.502, and 00 gives 0. Alpha keeps its
            // preset 1 unless the 9-character form supplies a fourth pair.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        // Reached for a wrong length, a missing '#' or a character that is not a hex digit.
        FailAt(j, "expected a colour [r, g, b, a] or \"#rrggbb\", got '" + s + "'");
    }
    // Opaque by default, so [r, g, b] leaves alpha at 1.
    float v[4] = {1, 1, 1, 1};
    ReadNumbers(j, v, 3, 4, "a colour [r, g, b, a]");
    return {v[0], v[1], v[2], v[3]};
}

ContentJson WriteVec2(Vec2 v) {
    return ContentJson::array({FloatJson(v.x), FloatJson(v.y)});
}
ContentJson WriteVec3(Vec3 v) {
    return ContentJson::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
}
// Saved as four numbers whatever form was read, so a colour given as "#ff8000" comes back as an
// array.
ContentJson WriteColor(Color c) {
    return ContentJson::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
}

int ReadEnum(const ContentJson& j, const EnumTable& table) {
    if (j.is_string()) {
        const std::string& name = j.get_ref<const std::string&>();
        if (const EnumEntry* e = table.FindName(name)) return e->value;
        std::string known;
        // Lists the accepted names in the message, in table order.
        for (auto& e : table.entries()) known += (known.empty() ? "" : ", ") + std::string(e.name);
        FailAt(j, "unknown " + std::string(table.name()) + " value '" + name + "' (one of " + known + ")");
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // ReadInt rejects what does not fit an int before the table is asked whether the value
        // exists.
        int v = ReadInt(j);
        if (!table.FindValue(v)) FailAt(j, std::string(table.name()) + " has no value " + std::to_string(v));
        return v;
    }
    FailAt(j, "expected a " + std::string(table.name()) + " name or integer, got " + JsonKindName(j));
}

// Prefers the name, so renumbering an enum does not change the meaning of saved files. A value
// without an entry is written as its integer.
ContentJson WriteEnum(int value, const EnumTable& table) {
    if (const EnumEntry* e = table.FindValue(value)) return e->name;
    return value;
}

// Driven by the keys present: a missing key leaves the member as it was, and an unknown key is an
// error rather than being ignored. Fields read before a failing key keep their new values.
void ReadRecord(const TypeInfo& type, const ContentJson& j, void* record, ReadContext& ctx) {
    if (!j.is_object()) FailAt(j, "expected an object (" + type.name() + "), got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (!f) FailAt(it.value(), "unknown field '" + it.key() + "' of " + type.name());
        f->codec->read(it.value(), f->In(record), ctx);
    }
}

ContentJson WriteRecord(const TypeInfo& type, const void* record, WriteContext& ctx) {
    ContentJson out = ContentJson::object();
    // Writes each field whether or not it still has its default value.
    for (auto& f : type.fields()) out[f.name] = f.codec->write(f.In(record), ctx);
    return out;
}

void CheckArray(const ContentJson& j) {
    if (!j.is_array()) FailAt(j, "expected an array, got " + JsonKindName(j));
}

// Only records the request; nothing is looked up yet. It holds pointers to both the JSON node and
// the slot, so the document and the record being filled must stay in place until the context
// resolves it.
void DeferReference(ReadContext& ctx, const ContentJson& j, void* slot, FieldKind kind,
                    bool (*accepts)(const Component&),
                    std::string (*assign)(void*, SceneObject&, Component*)) {
    RefRequest r;
    r.slot = slot;
    r.node = &j;
    r.kind = kind;
    r.accepts = accepts;
    r.assign = assign;
    ctx.DeferReference(r);
}

// The result is worded to follow "is", as in "'/a' is an absolute path". An empty result means the
// path is accepted.
std::string ContentPathProblem(std::string_view path) {
    if (path.empty()) return "an empty path";
    if (path.front() == '/') return "an absolute path";
    // The length test must come first: size() is unsigned, and subtracting 5 from a shorter length
    // would wrap round.
    if (path.size() >= 5 && path.substr(path.size() - 5) == ".json")
        return "a path with '.json' (leave it out)";
    size_t start = 0;
    // The <= matters for a trailing slash. In "Blocks/" (7 characters) the first part ends at 6
    // and start becomes 7, so one more round sees the empty last part and refuses it.
    // "Blocks/Block" ends with start at 13, past its size of 12.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty()) return "a path with an empty part";
        if (part == "." || part == "..") return "a path with '" + std::string(part) + "'";
        start = end + 1;
    }
    for (char c : path) {
        // The cast to unsigned char keeps UTF-8 bytes from 0x80 up from counting as control
        // characters where char is signed. Refusing the colon rules out drive prefixes such as
        // "C:".
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return "a path with a forbidden character";
    }
    return {};
}

std::string ReadAssetPath(const ContentJson& j) {
    if (!j.is_string()) FailAt(j, "expected a path, got " + JsonKindName(j));
    const std::string& path = j.get_ref<const std::string&>();
    if (std::string problem = ContentPathProblem(path); !problem.empty())
        FailAt(j, "'" + path + "' is " + problem);
    return path;
}

namespace {
// An event may target any kind of component; whether it has the operation is decided in
// AssignBinding.
bool AcceptsAny(const Component&) {
    return true;
}

// Runs once the target is known, after ReadEvent has filled in the rest of the binding. It returns
// what is wrong, or an empty string. It dereferences c, so it must be given a component.
std::string AssignBinding(void* slot, SceneObject&, Component* c) {
    auto* b = static_cast<EventBinding*>(slot);
    b->target = Ref<Component>(c);
    const TypeInfo* type = TypeInfo::Of(*c);
    const OperationInfo* op = type ? type->FindOperation(b->operation) : nullptr;
    if (!op)
        return "no operation '" + b->operation + "' on " +
               (type ? "'" + type->name() + "'" : "that component");
    if (b->dynamic) {
        // The kind of a dynamic value is unknown until the event fires, so only the presence of an
        // argument can be checked now. Invoke fits the actual value.
        if (op->arg == ArgKind::None) return "operation '" + b->operation + "' takes no argument to pass";
        if (!std::holds_alternative<std::monostate>(b->argument))
            return "a dynamic binding takes no fixed argument";
        return {};
    }
    // Converts the stored argument in place: "argument": 2 for an operation that takes a float
    // becomes 2.0f here, at load.
    if (!FitArgument(op->arg, b->argument)) {
        return "operation '" + b->operation + "' takes " + ArgKindName(op->arg);
    }
    return {};
}

// The kind follows the JSON text, so 2 is an int and 2.0 a float. FitArgument evens this out
// later, when the operation is known. Null counts as no argument.
EventArg ReadArgument(const ContentJson& j) {
    if (j.is_null()) return std::monostate{};
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() || j.is_number_unsigned()) return ReadInt(j);
    if (j.is_number_float()) return ReadFloat(j);
    if (j.is_string()) return j.get<std::string>();
    FailAt(j, "an argument is a bool, a number or a string, not " + JsonKindName(j));
}
}  // namespace

void ReadEvent(const ContentJson& j, Event& event, ReadContext& ctx) {
    // Replaces the saved bindings and leaves the listeners added in code alone. JSON null
    // therefore means an event without bindings.
    event.bindings.clear();
    if (j.is_null()) return;
    CheckArray(j);
    // Sized once before the loop, because each queued request points at an element of this vector;
    // growing it later would move them.
    event.bindings.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const ContentJson& b = j[i];
        EventBinding& out = event.bindings[i];
        if (!b.is_object())
            FailAt(b, "expected a binding {\"target\", \"operation\"}, got " + JsonKindName(b));
        // The keys may come in any order, so these two are only noted in the loop and handled
        // after it, when missing ones can be reported.
        const ContentJson* target = nullptr;
        const ContentJson* operation = nullptr;
        for (auto it = b.begin(); it != b.end(); ++it) {
            const std::string& key = it.key();
            if (key == "target")
                target = &it.value();
            else if (key == "operation")
                operation = &it.value();
            else if (key == "argument")
                out.argument = ReadArgument(it.value());
            else if (key == "dynamic")
                out.dynamic = ReadBool(it.value());
            else
                FailAt(it.value(), "unknown key '" + key + "' in an event binding");
        }
        if (!operation) FailAt(b, "an event binding needs an operation");
        out.operation = ReadString(*operation);
        if (!target) FailAt(b, "an event binding needs a target (null for none)");
        // A binding without a target keeps its operation and argument, but nothing is queued, so
        // the operation name is not checked. Invoke then returns false for it.
        if (target->is_null()) continue;
        RefRequest r;
        r.slot = &out;
        r.node = target;
        // Complaints from AssignBinding concern the operation or its argument, so they get a node
        // of their own next to the target's.
        r.errorNode = operation;
        r.kind = FieldKind::Event;
        r.accepts = &AcceptsAny;
        r.assign = &AssignBinding;
        ctx.DeferReference(r);
    }
}

ContentJson WriteEvent(const Event& event, WriteContext& ctx) {
    ContentJson out = ContentJson::array();
    for (auto& b : event.bindings) {
        ContentJson j = ContentJson::object();
        Component* c = b.target.get();
        // A target that no longer exists is saved as null, which ReadEvent accepts. Both arms have
        // to be ContentJson for the conditional to compile.
        j["target"] = c ? ctx.WriteReference(c->gameObject(), c, &AcceptsAny, true) : ContentJson(nullptr);
        j["operation"] = b.operation;
        // The variant holds one kind at a time, so at most one of these four tests succeeds. With
        // no argument the key is left out.
        if (auto* v = std::get_if<bool>(&b.argument)) j["argument"] = *v;
        if (auto* v = std::get_if<int>(&b.argument)) j["argument"] = *v;
        if (auto* v = std::get_if<float>(&b.argument)) j["argument"] = FloatJson(*v);
        if (auto* v = std::get_if<std::string>(&b.argument)) j["argument"] = *v;
        if (b.dynamic) j["dynamic"] = true;
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace detail

}  // namespace cadence
