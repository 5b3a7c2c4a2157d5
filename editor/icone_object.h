#pragma once
// One palette icon of the editor: the marked object's picture in a frame that is white while
// its object is chosen and grey otherwise; a click chooses it.
#include <memory>

#include "editor/marked_object.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace cadence {

class Image;
class LevelRedactor_UI_Controller;

class IconeObject : public ComponentBase<IconeObject> {
  public:
    CADENCE_TYPE(IconeObject);
    Ref<Image> button;  ///< the frame
    Ref<Image> image;   ///< the object's picture

    IconeObject() = default;
    IconeObject(const IconeObject& o) : ComponentBase(o), button(o.button), image(o.image) {}

    void InitIcone(LevelRedactor_UI_Controller* levelRedactor, const std::shared_ptr<MarkedObject>& markedObject, int index);
    void Activate();
    void Deactivate();
    int index() const { return index_; }

  private:
    void InitTrigger(LevelRedactor_UI_Controller* levelRedactor);
    int index_ = 0;
};

}  // namespace cadence
