#pragma once
// Texture changes at authored positions: each entry asks the beat trigger for a texture and a
// blend cross-fade.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "presentation/trigger.h"

namespace cadence {

class BeatTrigger;
class BoxCollider;

/// One texture change: where the zone stands (units) and the texture and blend-target indices.
struct TextureTriggerData {
    CADENCE_TYPE(TextureTriggerData);
    Vec2 position{};
    Vec2 size{1, 1};
    int textureIndex = 0;
    int lerpIndex = 0;
};

class TextureTrigger : public ComponentBase<TextureTrigger, Trigger> {
  public:
    CADENCE_TYPE(TextureTrigger);
    Ref<BeatTrigger> beatTrigger;
    Ref<BoxCollider> boxCollider2D;
    std::vector<TextureTriggerData> textureTriggerDatas;

    void InitTrigger() override;
    void Triggered() override;
    int index() const { return currentIndex; }

  private:
    void Place(const TextureTriggerData& data);
    Ref<Transform> _transform;
    int currentIndex = 0;
};

}  // namespace cadence
