/*
 * Weighs Activate calls against Deactivate calls for one shared scene object, so that one member
 * going off does not hide it under the others: with two on, the first Deactivate leaves 1 and
 * changes nothing.
 */
#include "presentation/combined_mesh.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(CombinedMesh, "CombinedMesh", Component) {
    t.Field("_gameObject", &CombinedMesh::_gameObject);
    t.Field("childCount", &CombinedMesh::childCount);
}

namespace {
SceneObject& Shared(const CombinedMesh& mesh) {
    SceneObject* o = mesh._gameObject.get();
    return o ? *o : mesh.gameObject();
}
}  // namespace

void CombinedMesh::Activate() {
    if (!isActive) {
        isActive = true;
        Shared(*this).SetActive(true);
    }
    ++activeChilds;
}

void CombinedMesh::Deactivate() {
    --activeChilds;
    if (activeChilds == 0) Shared(*this).SetActive(false);
}

}  // namespace cadence
