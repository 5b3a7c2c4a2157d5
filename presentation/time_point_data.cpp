/*
 * Walks three time-sorted lists with one cursor each and fires their entries as the distance from
 * the start grows. Init takes the lengths and raises a flag for each list that has entries; Check
 * fires what is due, moves the cursors and lowers a flag after the last entry. The flags guard the
 * indexing, so before Init a Check fires nothing and reports the end.
 */
#include "presentation/time_point_data.h"

#include <cmath>

#include "gameplay/game_type_names.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_RECORD(TimePointData, "TimePointData") {
    t.Field("parent", &TimePointData::parent);
    t.Field("editableObjects", &TimePointData::editableObjects);
    t.Field("combinedMeshes", &TimePointData::combinedMeshes);
    t.Field("freeObjects", &TimePointData::freeObjects);
    t.Field("illuminations", &TimePointData::illuminations);
    t.Field("index", &TimePointData::index);
    t.Field("moveDirection", &TimePointData::moveDirection);
    t.Field("startPosX", &TimePointData::startPosX);
    t.Field("endPosX", &TimePointData::endPosX);
    t.Field("activateEditableObjectDatas", &TimePointData::activateEditableObjectDatas);
    t.Field("deactivateEditableObjectDatas", &TimePointData::deactivateEditableObjectDatas);
    t.Field("illuminationDatas", &TimePointData::illuminationDatas);
    t.Field("length", &TimePointData::length);
    t.Field("isEndActivate", &TimePointData::isEndActivate);
}

TimePointData::TimePointData(Transform* parent_, Transform* editableObjects_, Transform* combinedMeshes_,
                             Transform* freeObjects_, Transform* illuminations_, int index_)
    : parent(parent_),
      editableObjects(editableObjects_),
      combinedMeshes(combinedMeshes_),
      freeObjects(freeObjects_),
      illuminations(illuminations_),
      index(index_) {}

// Call it before the first Check and not again once a list has run out: the cursors are not
// rewound, and a raised flag lets Check index with them.
bool TimePointData::Init() {
    activateLength = static_cast<int>(activateEditableObjectDatas.size());
    deactivateLength = static_cast<int>(deactivateEditableObjectDatas.size());
    illuminationLength = static_cast<int>(illuminationDatas.size());
    activateExist = activateLength > 0;
    deactivateExist = deactivateLength > 0;
    illuminationExist = illuminationLength > 0;
    return activateExist || deactivateExist || illuminationExist;
}

float TimePointData::GetTime(float posX) const {
    // With startPosX 10 and posX 7, a Left segment gives 3 and a Right one gives -3.
    return moveDirection == MoveDirection::Left ? startPosX - posX : posX - startPosX;
}

bool TimePointData::Check(float posX, bool& isEnd) {
    const float d = GetTime(posX);
    // An if and not a loop, so a jump is caught up over several calls: with times 1, 2 and 3 and d
    // already at 3, three calls fire the three entries.
    if (activateExist && d >= activateEditableObjectDatas[static_cast<size_t>(activateIndex)].time) {
        activateEditableObjectDatas[static_cast<size_t>(activateIndex)].Activate(true);
        if (++activateIndex >= activateLength) activateExist = false;
    }
    // Has its own cursor, so deactivations may start while activations are still left.
    if (deactivateExist && d >= deactivateEditableObjectDatas[static_cast<size_t>(deactivateindex)].time) {
        deactivateEditableObjectDatas[static_cast<size_t>(deactivateindex)].Activate(false);
        if (++deactivateindex >= deactivateLength) deactivateExist = false;
    }
    if (illuminationExist && d >= illuminationDatas[static_cast<size_t>(illuminationIndex)].time) {
        illuminationDatas[static_cast<size_t>(illuminationIndex)].Activate();
        if (++illuminationIndex >= illuminationLength) illuminationExist = false;
    }
    // Taken after the three steps, so the call that fires the last entry already reports the end.
    isEnd = !activateExist && !deactivateExist && !illuminationExist;
    return activateExist;
}

void TimePointData::CalculateLength() {
    // The absolute value serves both directions: start 10 and end 4 give 6.
    length = std::fabs(endPosX - startPosX);
}

}  // namespace cadence
