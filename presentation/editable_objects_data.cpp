/*
 * Registers the group and passes one on or off switch to its objects; time is not tested here, so
 * the caller decides when it fires.
 */
#include "presentation/editable_objects_data.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_RECORD(EditableObjectsData, "EditableObjectsData") {
    t.Field("time", &EditableObjectsData::time);
    t.Field("editableObjects", &EditableObjectsData::editableObjects);
}

void EditableObjectsData::Activate(bool activate) const {
    for (const Ref<EditableObject>& object : editableObjects) {
        if (EditableObject* o = object.get()) o->Activate(activate);
    }
}

}  // namespace cadence
