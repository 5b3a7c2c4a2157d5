#pragma once
// The wheel of fortune on the shop's third tab: laid out from the first layout whose prizes can
// all still be given, spun by the twist button with a random start speed that decays until the
// wheel stops, and paying the prize whose authored angle range holds the stop angle.
#include <memory>
#include <string>
#include <vector>

#include "data/shop/prize.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class AnimationController;
class LabelTimer;
class RectTransform;
class Shop_UI_Controller;

class WheelOfFortune : public ComponentBase<WheelOfFortune> {
  public:
    CADENCE_TYPE(WheelOfFortune);
    Ref<Shop_UI_Controller> shop_UI_Controller;  ///< its money label is refreshed after a money prize
    std::vector<std::shared_ptr<FortuneWheelData>> fortuneWheelDatas;  ///< layouts, preferred first
    Ref<RectTransform> wheel;  ///< the turning wheel; the cells are its children
    /// A cell: children 0 and 1 radially filled images (the two halves of the slice), child 2 its
    /// text label.
    TemplateRef cellTemplate;
    Ref<LabelTimer> labelTimer;
    Ref<SceneObject> twistButton;
    Ref<AnimationController> wheelOfFortuneAnimator;  ///< the panel; "Out" sends it away
    float minSpeed = 60;   ///< lowest start speed, degrees per step
    float maxSpeed = 120;  ///< highest start speed, degrees per step
    float minSpeedReduction = 0;
    float maxSpeedReduction = 0;
    float speedReduction = 0;  ///< deceleration factor of the current step
    int currentWheelDataIndex = 0;

    /// Turns the wheel to a random angle, picks the layout and builds its cells; shows the twist
    /// button. Called by the panel's entry.
    void PlaceFortuneWheelData();
    /// The twist button: hides itself and starts a spin at a random speed.
    void Twist();
    /// The spin itself, from start speed `force`; ends with CheckPrize at the stop angle.
    Sequence Twist(float force);
    /// Pays the prize of the first cell whose range holds `angle` strictly; then the panel leaves.
    void CheckPrize(float angle);
    /// The label's lead text ("Your Prize is ", "Ваш Приз ", "Deine Gewinne ").
    static std::string YourPrizeText(const std::string& language);
    /// Ends a running spin without a prize and shows the twist button.
    void Close();

    /// The layout in use, or nullptr when there are none.
    const FortuneWheelData* currentLayout() const;
    /// Whether a spin is running.
    bool spinning() const { return spinning_; }

  private:
    bool spinning_ = false;
};

/// Where cell j of a layout stands: each image of the cell fills `fill` (half the cell's share
/// of the circle) and the cell is turned to `rotation` degrees about the wheel's centre.
struct CellPlacement {
    float fill = 0;
    float rotation = 0;
};
/// The placements of cells with these percentages, in layout order.
std::vector<CellPlacement> PlaceCells(const std::vector<int>& percents);

}  // namespace cadence
