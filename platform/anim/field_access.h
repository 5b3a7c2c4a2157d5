#pragma once
// How clips reach component fields and operations by name, without knowing the component types.
#include <memory>
#include <optional>
#include <string>

#include "platform/anim/animation_clip.h"

namespace cadence {

class SceneObject;

/// A numeric field of one component (float, 2D/3D vector or colour) found by name. Holds a weak
/// handle: reads and writes do nothing once the component is gone.
class FieldTarget {
  public:
    virtual ~FieldTarget() = default;
    /// Number of floats of the field: 1 float, 2 and 3 vectors, 4 colour (r, g, b, a).
    virtual int width() const = 0;
    virtual bool Read(float* out) const = 0;
    virtual bool Write(const float* in) = 0;
};

/// The first component of the registered type `component` on object, field `field`; empty with
/// error set when the type, the component or a numeric field of that name is missing.
std::unique_ptr<FieldTarget> FindField(SceneObject& object, const std::string& component,
                                       const std::string& field, std::string& error);

/// Calls `operation` of the first component of type `component` on object; false with error set
/// when it cannot.
bool CallOperation(SceneObject& object, const std::string& component, const std::string& operation,
                   const std::optional<EventArgument>& argument, std::string& error);

}  // namespace cadence
