#pragma once
// The wheel's prize label: the prize text with its picture, up for three seconds.
#include <memory>
#include <string>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class AnimationController;
class Image;
class Sprite;
class TextLabel;

class LabelTimer : public ComponentBase<LabelTimer> {
  public:
    CADENCE_TYPE(LabelTimer);
    Ref<AnimationController> animator;  ///< switched on when shown; triggers "IN" and "OUT"
    Ref<TextLabel> message;
    Ref<SceneObject> iconeObject;  ///< holder of the prize picture
    Ref<Image> icone;
    std::shared_ptr<Sprite> moneySprite;  ///< the picture shown for money

    /// Seconds the label stays up after the last prize.
    static constexpr float kShowSeconds = 3;

    void ActivateByMoney(const std::string& text);
    void ActivateBySkin(const std::string& text, std::shared_ptr<Sprite> skin);
    /// Without a picture.
    void ActivateByBonusLevel(const std::string& text);
    /// Sets "OUT".
    void DeActivate();
    /// Switches the animator off (the label's authored exit calls it).
    void Disable();

  private:
    void Show(const std::string& text, std::shared_ptr<Sprite> picture, bool withPicture);
    Sequence HideLater();
};

}  // namespace cadence
