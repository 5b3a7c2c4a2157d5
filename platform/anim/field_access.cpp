/*
 * Gives clip data, which knows components only by name, access to live component members.
 * FindField and CallOperation both pick the component with FindComponent, then ask its TypeInfo
 * for the field or operation; a failure returns empty or false with a message in error. A found
 * field is wrapped in a RegistryField, which converts between a flat float array and the codec's
 * FieldValue on each Read and Write. An operation is invoked at once, after its argument has been
 * matched to the declared kind.
 */
#include "platform/anim/field_access.h"

#include "platform/content/registry.h"
#include "platform/core/object.h"

namespace cadence {

namespace {

// The first component on object whose described type is `type` or derives from it.
Component* FindComponent(SceneObject& object, const std::string& type, const TypeInfo*& info) {
    // With several matches, the earliest in the object's component order wins. info receives the
    // component's own type, which may derive from the one asked for.
    for (const auto& c : object.components()) {
        const TypeInfo* t = TypeInfo::Of(*c);
        if (t && t->IsA(type) && c->IsAlive()) {
            info = t;
            return c.get();
        }
    }
    info = nullptr;
    return nullptr;
}

// Doubles as the filter for what can be animated: 0 marks a kind that FindField turns down.
int WidthOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Float:
            return 1;
        case FieldKind::Vec2:
            return 2;
        case FieldKind::Vec3:
            return 3;
        case FieldKind::Color:
            return 4;
        default:
            return 0;
    }
}

// The component is held through a Ref and checked on each access, but field_ is a plain pointer,
// so the type description has to outlive this object.
class RegistryField final : public FieldTarget {
  public:
    RegistryField(Component* component, const FieldInfo* field, int width)
        : component_(component), field_(field), width_(width) {}

    int width() const override { return width_; }

    // out needs room for width() floats and is left untouched when the result is false.
    bool Read(float* out) const override {
        Component* c = component_.get();
        if (!c) return false;
        FieldValue v;
        if (!field_->codec->get(field_->In(static_cast<const void*>(c)), v)) return false;
        if (auto* f = std::get_if<float>(&v)) {
            out[0] = *f;
        } else if (auto* a = std::get_if<Vec2>(&v)) {
            out[0] = a->x, out[1] = a->y;
        } else if (auto* b = std::get_if<Vec3>(&v)) {
            out[0] = b->x, out[1] = b->y, out[2] = b->z;
        } else if (auto* k = std::get_if<Color>(&v)) {
            out[0] = k->r, out[1] = k->g, out[2] = k->b, out[3] = k->a;
        } else {
            return false;
        }
        return true;
    }

    bool Write(const float* in) override {
        Component* c = component_.get();
        if (!c) return false;
        FieldValue v;
        // The width alone identifies the value type, because WidthOf gives each accepted kind a
        // different one; the default branch is the four floats of a colour.
        switch (width_) {
            case 1:
                v = in[0];
                break;
            case 2:
                v = Vec2{in[0], in[1]};
                break;
            case 3:
                v = Vec3{in[0], in[1], in[2]};
                break;
            default:
                v = Color{in[0], in[1], in[2], in[3]};
                break;
        }
        return field_->codec->set(field_->In(static_cast<void*>(c)), v);
    }

  private:
    Ref<Component> component_;
    const FieldInfo* field_;
    int width_;
};

}  // namespace

std::unique_ptr<FieldTarget> FindField(SceneObject& object, const std::string& component,
                                       const std::string& field, std::string& error) {
    const TypeInfo* type = nullptr;
    Component* c = FindComponent(object, component, type);
    if (!c) {
        error = "'" + object.name + "' has no " + component + " component";
        return nullptr;
    }
    const FieldInfo* f = type->FindField(field);
    if (!f) {
        error = component + " has no field '" + field + "'";
        return nullptr;
    }
    // Both accessors are checked here because RegistryField calls them without testing.
    int width = WidthOf(f->codec->kind);
    if (width == 0 || !f->codec->get || !f->codec->set) {
        error = "field '" + field + "' of " + component + " is a " + f->codec->typeName() +
                ", not a float, vector or colour";
        return nullptr;
    }
    return std::make_unique<RegistryField>(c, f, width);
}

bool CallOperation(SceneObject& object, const std::string& component, const std::string& operation,
                   const std::optional<EventArgument>& argument, std::string& error) {
    const TypeInfo* type = nullptr;
    Component* c = FindComponent(object, component, type);
    if (!c) {
        error = "'" + object.name + "' has no " + component + " component";
        return false;
    }
    const OperationInfo* op = type->FindOperation(operation);
    if (!op) {
        error = type->name() + " has no operation '" + operation + "'";
        return false;
    }
    EventArg arg;
    // Copies whichever alternative the clip's argument holds into the EventArg. Without an
    // argument arg stays default-constructed, which is what an operation of kind None expects.
    if (argument) std::visit([&](const auto& v) { arg = v; }, *argument);
    bool fits = false;
    // Kinds must match exactly, with one exception: an int is widened for a Float operation. A
    // float given to an Int operation is refused.
    switch (op->arg) {
        case ArgKind::None:
            fits = std::holds_alternative<std::monostate>(arg);
            break;
        case ArgKind::Bool:
            fits = std::holds_alternative<bool>(arg);
            break;
        case ArgKind::Int:
            fits = std::holds_alternative<int>(arg);
            break;
        case ArgKind::Float:
            if (auto* i = std::get_if<int>(&arg)) arg = static_cast<float>(*i);  // 2 in a file means 2.0 here
            fits = std::holds_alternative<float>(arg);
            break;
        case ArgKind::String:
            fits = std::holds_alternative<std::string>(arg);
            break;
    }
    if (!fits) {
        error = "operation '" + operation + "' of " + type->name() + " takes " +
                (op->arg == ArgKind::None ? std::string("no argument") : std::string("another argument"));
        return false;
    }
    // The operation runs before this returns; true says only that it was called.
    op->Invoke(*c, arg);
    return true;
}

}  // namespace cadence
