#pragma once
// Added to every placed object: a press on its collider makes it the editor's selection (and
// registers that in the history, even when it already is the selection).
#include <string>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class LevelRedactor_UI_Controller;

class ObjectSelector : public ComponentBase<ObjectSelector> {
  public:
    CADENCE_TYPE(ObjectSelector);
    std::string templatePath;  ///< what the object was placed from (saving, export)
    void Initialize(LevelRedactor_UI_Controller* levelRedactor);
    void Update() override;
    /// What a press on the object does.
    void Pick();

  private:
    Ref<LevelRedactor_UI_Controller> levelRedactor_;
};

}  // namespace cadence
