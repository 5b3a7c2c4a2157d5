#pragma once
// One segment of a level's time line: a start x and a running direction, and the groups of level
// objects and lights it switches as the character's distance past the start grows.
#include <vector>

#include "gameplay/game_types.h"
#include "platform/content/reflect.h"
#include "platform/core/ref.h"
#include "presentation/editable_objects_data.h"
#include "presentation/illumination_data.h"

namespace cadence {

/// The distance ("time": the character runs at a constant speed) is posX − startPosX in a Right
/// segment and startPosX − posX in a Left one. Each list is in ascending time; each entry fires
/// once, at most one per list per Check.
struct TimePointData {
    CADENCE_TYPE(TimePointData);
    // Authoring references: where the segment's objects sit in the scene.
    Ref<Transform> parent;
    Ref<Transform> editableObjects;
    Ref<Transform> combinedMeshes;
    Ref<Transform> freeObjects;
    Ref<Transform> illuminations;
    int index = 0;  ///< the segment's own position in the time line
    MoveDirection moveDirection = MoveDirection::Right;
    float startPosX = 0;
    float endPosX = 0;  ///< authoring
    std::vector<EditableObjectsData> activateEditableObjectDatas;
    std::vector<EditableObjectsData> deactivateEditableObjectDatas;
    std::vector<IlluminationData> illuminationDatas;
    float length = 0;            ///< |endPosX − startPosX|; stored, not read in play
    bool isEndActivate = false;  ///< the next segment has been started from this one

    TimePointData() = default;
    TimePointData(Transform* parent, Transform* editableObjects, Transform* combinedMeshes,
                  Transform* freeObjects, Transform* illuminations, int index);

    /// Takes the list lengths; false when all three lists are empty.
    bool Init();
    /// Fires what the distance at posX has reached (one entry per list); isEnd := no list has
    /// entries left. Returns whether activations remain.
    bool Check(float posX, bool& isEnd);
    /// The distance at posX, units (negative before the start).
    float GetTime(float posX) const;
    void CalculateLength();

  private:
    bool activateExist = false;
    bool deactivateExist = false;
    bool illuminationExist = false;
    int activateIndex = 0;
    int deactivateindex = 0;
    int illuminationIndex = 0;
    int activateLength = 0;
    int deactivateLength = 0;
    int illuminationLength = 0;
};

}  // namespace cadence
