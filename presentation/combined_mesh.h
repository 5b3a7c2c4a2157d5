#pragma once
// One scene object shared by several level objects: visible from the moment its first member is
// switched on until its last switched-on member is switched off.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class CombinedMesh : public ComponentBase<CombinedMesh> {
  public:
    CADENCE_TYPE(CombinedMesh);
    Ref<SceneObject> _gameObject;  ///< editor-set; the shared object switched on and off

    bool IsActive() const { return isActive; }
    /// Number of members, written by the level builder; not read in play.
    int ChildCount() const { return childCount; }
    void SetChildCount(int count) { childCount = count; }
    int ActiveChilds() const { return activeChilds; }

    /// A member was switched on: the first one switches the shared object on.
    void Activate();
    /// A member was switched off: when none is left on, the shared object goes off.
    void Deactivate();
    /// Tool operation: the shared object.
    void Apply(SceneObject& object) { _gameObject = &object; }

  private:
    bool isActive = false;
    int activeChilds = 0;
    int childCount = 0;
};

}  // namespace cadence
