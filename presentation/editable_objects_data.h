#pragma once
// A group of level objects switched together at one distance of a time-line segment.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/ref.h"
#include "presentation/editable_object.h"

namespace cadence {

struct EditableObjectsData {
    CADENCE_TYPE(EditableObjectsData);
    float time = 0;  ///< units past the segment's start x at which the group fires
    std::vector<Ref<EditableObject>> editableObjects;

    EditableObjectsData() = default;
    EditableObjectsData(float at, EditableObject* editableObject) : time(at) {
        editableObjects.emplace_back(editableObject);
    }
    void AddEditableObject(EditableObject* editableObject) { editableObjects.emplace_back(editableObject); }
    /// Activate(activate) of every object of the group, in order (destroyed ones are skipped).
    void Activate(bool activate) const;
};

}  // namespace cadence
