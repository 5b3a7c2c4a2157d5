#pragma once
// Shows the chosen skin of one class on the Image beside it (the menu's character, the shop's
// preview), following the character's shared appearance as it changes.
#include "data/records.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"

namespace cadence {

CADENCE_ENUM(SkinClass, {"Square", 0}, {"AirCraft", 1});

class SkinPreview : public ComponentBase<SkinPreview> {
  public:
    CADENCE_TYPE(SkinPreview);
    SkinClass skinClass = SkinClass::Square;

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace cadence
