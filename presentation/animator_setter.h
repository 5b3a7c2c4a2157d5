#pragma once
// Authoring data for the level-building tools: which animator kind a set of level objects gets.
// Nothing reads it while a level plays.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "presentation/combined_mesh.h"
#include "presentation/editable_object.h"

namespace cadence {

enum class AnimatorType { None = 0, Scale = 1, Color = 2, Position = 3 };

class AnimatorSetter : public ComponentBase<AnimatorSetter> {
  public:
    CADENCE_TYPE(AnimatorSetter);
    std::vector<Ref<EditableObject>> editableObjects;
    Ref<CombinedMesh> combinedMesh;
    AnimatorType animatorType = AnimatorType::None;
};

}  // namespace cadence
