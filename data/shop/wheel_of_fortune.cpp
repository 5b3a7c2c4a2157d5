/*
 * Builds the wheel from percentage shares, spins it as a sequence and pays out by the angle it
 * stops at. PlaceFortuneWheelData sets currentWheelDataIndex, and currentLayout turns that index
 * into the layout that both the drawn cells and CheckPrize read, so placing has to come before a
 * spin. Twist() starts the coroutine Twist(float), which hands its stop angle to CheckPrize.
 * Slices are drawn from percentages while prizes are found by authored angle ranges, so the data
 * must keep the two in agreement.
 */
#include "data/shop/wheel_of_fortune.h"

#include <algorithm>
#include <cmath>

#include "data/game_loader.h"
#include "data/shop/label_timer.h"
#include "data/shop/shop_ui_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace cadence {

// speedReduction, currentWheelDataIndex and spinning_ are working state and are not registered.
CADENCE_COMPONENT(WheelOfFortune, "WheelOfFortune", Component) {
    t.Field("shop_UI_Controller", &WheelOfFortune::shop_UI_Controller);
    t.Field("fortuneWheelDatas", &WheelOfFortune::fortuneWheelDatas);
    t.Field("wheel", &WheelOfFortune::wheel);
    t.Field("cellTemplate", &WheelOfFortune::cellTemplate);
    t.Field("labelTimer", &WheelOfFortune::labelTimer);
    t.Field("twistButton", &WheelOfFortune::twistButton);
    t.Field("wheelOfFortuneAnimator", &WheelOfFortune::wheelOfFortuneAnimator);
    t.Field("minSpeed", &WheelOfFortune::minSpeed);
    t.Field("maxSpeed", &WheelOfFortune::maxSpeed);
    t.Field("minSpeedReduction", &WheelOfFortune::minSpeedReduction);
    t.Field("maxSpeedReduction", &WheelOfFortune::maxSpeedReduction);
    t.Operation("PlaceFortuneWheelData", &WheelOfFortune::PlaceFortuneWheelData);
    // Twist is overloaded, so the cast is needed to pick the version without arguments.
    t.Operation("Twist", static_cast<void (WheelOfFortune::*)()>(&WheelOfFortune::Twist));
    t.Operation("Close", &WheelOfFortune::Close);
}

namespace {

std::string Language() {
    return GameLoader::settings ? GameLoader::settings->language : std::string("EN");
}

// The wheel's z angle in [0, 360).
float WrapDegrees(float z) {
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 below. A tiny
    // negative such as -0.000001 plus 360 rounds to exactly 360 in float, which the last line
    // folds back to 0.
    float w = std::fmod(z, 360.0f);
    if (w < 0) w += 360.0f;
    return w >= 360.0f ? 0.0f : w;
}

}  // namespace

// Shares of 25, 25 and 50 give fills 0.125, 0.125 and 0.25 and rotations -45, -135 and -270: each
// angle is the middle of its slice, counted in the negative direction past the shares before it.
// Nothing is normalised, so shares summing to less than 100 leave a gap.
std::vector<CellPlacement> PlaceCells(const std::vector<int>& percents) {
    std::vector<CellPlacement> out;
    float before = 0;  // sum of the shares before this cell
    for (int percent : percents) {
        const float d = static_cast<float>(percent) / 100.0f;
        out.push_back({d * 0.5f, -(360.0f * before) - 180.0f * d});
        before += d;
    }
    return out;
}

// The layout stays owned by fortuneWheelDatas. An empty list, an index out of range and an empty
// slot all give nullptr.
const FortuneWheelData* WheelOfFortune::currentLayout() const {
    if (currentWheelDataIndex < 0 || static_cast<size_t>(currentWheelDataIndex) >= fortuneWheelDatas.size())
        return nullptr;
    return fortuneWheelDatas[static_cast<size_t>(currentWheelDataIndex)].get();
}

void WheelOfFortune::PlaceFortuneWheelData() {
    RectTransform* wheelRect = wheel.get();
    if (wheelRect) wheelRect->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});

    // When no layout is valid the index keeps its earlier value, 0 at first, and that layout is
    // drawn and paid from.
    for (size_t i = 0; i < fortuneWheelDatas.size(); ++i) {
        if (fortuneWheelDatas[i] && fortuneWheelDatas[i]->IsValidWheelData()) {
            currentWheelDataIndex = static_cast<int>(i);
            break;
        }
    }

    if (wheelRect) {
        Transform& w = wheelRect->transform();
        Engine& engine = Engine::Current();
        // Counting down keeps the remaining indices right even if a destroyed child leaves the
        // list at once.
        for (int i = w.childCount() - 1; i >= 0; --i) engine.Destroy(&w.GetChild(i)->gameObject());

        const FortuneWheelData* layout = currentLayout();
        if (layout && cellTemplate) {
            std::vector<int> percents;
            for (const WheelFortuneCell& cell : layout->wheelFortuneCells) percents.push_back(cell.percent);
            const std::vector<CellPlacement> placements = PlaceCells(percents);
            const std::string language = Language();
            for (size_t j = 0; j < placements.size(); ++j) {
                const WheelFortuneCell& cell = layout->wheelFortuneCells[j];
                SceneObject* made = nullptr;
                try {
                    made = Content::Instantiate(cellTemplate.path(), &w);
                } catch (const ContentError& error) {
                    // The later cells use the same template, so building stops here. The twist
                    // button still appears, and prizes come from the layout data, not from the
                    // built cells.
                    Log::Error(std::string("WheelOfFortune: ") + error.what());
                    break;
                }
                Transform& t = made->transform();
                for (int k = 0; k < 2 && k < t.childCount(); ++k) {
                    if (auto* image = t.GetChild(k)->gameObject().GetComponent<Image>()) {
                        image->fillAmount = placements[j].fill;
                        image->color = cell.color;
                    }
                }
                if (t.childCount() > 2) {
                    if (auto* label = t.GetChild(2)->gameObject().GetComponent<TextLabel>())
                        label->text = cell.prizeOfFortune.prize ? cell.prizeOfFortune.prize->GetName(language) : "";
                }
                t.SetLocalEulerAngles({0, 0, placements[j].rotation});
            }
        }
    }
    if (SceneObject* button = twistButton.get()) button->SetActive(true);
}

void WheelOfFortune::Twist() {
    if (SceneObject* button = twistButton.get()) button->SetActive(false);
    const float force = Random::Range(minSpeed, maxSpeed);
    // Stopping first keeps two spins from turning the wheel together. A stopped coroutine does not
    // reach its own reset of spinning_, so the flag is cleared here.
    StopAllSequences();
    spinning_ = false;
    StartSequence(Twist(force));
}

Sequence WheelOfFortune::Twist(float force) {
    spinning_ = true;
    float speed = force;
    speedReduction = maxSpeedReduction;
    // Drawn once per spin, this scales each decrement, so equal start speeds can still end at
    // different angles.
    const float rnd = Random::Range(0.5f, 2.0f);
    while (speed > 0) {
        // Above maxSpeedReduction the speed falls at a constant rate, and between the bounds in
        // proportion to itself. A minSpeedReduction above 0 gives the steady last stretch that
        // takes the speed to zero and ends the loop. The inner max is there because std::clamp
        // requires the lower bound not to exceed the upper.
        speedReduction = std::clamp(speed, minSpeedReduction, std::max(minSpeedReduction, maxSpeedReduction));
        const float frameTime = Time::deltaTime();
        // The turn is per step, not per second: with speed 90, reduction 30, a frame of 0.02 s and
        // rnd 1, the speed drops by 0.6 and the wheel turns 89.4 degrees.
        speed -= speedReduction * frameTime * rnd;
        if (RectTransform* w = wheel.get()) {
            Vec3 e = w->transform().localEulerAngles();
            e.z = WrapDegrees(e.z + speed);
            w->transform().SetLocalEulerAngles(e);
        }
        co_await WaitSeconds(frameTime);
    }
    spinning_ = false;
    const float angle = wheel.get() ? WrapDegrees(wheel->transform().localEulerAngles().z) : 0.0f;
    CheckPrize(angle);
}

void WheelOfFortune::CheckPrize(float angle) {
    const FortuneWheelData* layout = currentLayout();
    const WheelFortuneCell* won = nullptr;
    if (layout) {
        for (const WheelFortuneCell& cell : layout->wheelFortuneCells) {
            const PrizeOfFortune& p = cell.prizeOfFortune;
            // With ranges 0 to 90 and 90 to 180, an angle of exactly 90 matches neither and pays
            // nothing. A range must have its start below its end; one written across zero, such as
            // 350 to 10, cannot match.
            if (p.startAngle < angle && angle < p.endAngle) {
                won = &cell;
                break;
            }
        }
    }
    if (won && won->prizeOfFortune.prize) {
        Prize& prize = *won->prizeOfFortune.prize;
        const std::string language = Language();
        LabelTimer* label = labelTimer.get();
        if (auto* money = dynamic_cast<MoneyPrize*>(&prize)) {
            // The prize is given before the shop refreshes its money label, so that the label can
            // show the new sum.
            money->GetPrize();
            if (Shop_UI_Controller* shop = shop_UI_Controller.get()) shop->UpdateMyMoney();
            if (label) label->ActivateByMoney(YourPrizeText(language) + std::to_string(money->count));
        } else if (auto* bonus = dynamic_cast<BonusLevelPrize*>(&prize)) {
            bonus->GetPrize();
            if (label) label->ActivateByBonusLevel(YourPrizeText(language) + bonus->GetName(language));
        } else {
            // Prizes of other types are announced as skins, with the sprite from GetPrize as the
            // picture.
            std::shared_ptr<Sprite> picture = prize.GetPrize();
            if (label) label->ActivateBySkin(YourPrizeText(language), std::move(picture));
        }
    }
    // This also runs when no cell matched, so the panel leaves after a spin without a prize.
    if (AnimationController* a = wheelOfFortuneAnimator.get()) a->SetTrigger("Out");
}

std::string WheelOfFortune::YourPrizeText(const std::string& language) {
    if (language == "RU") return "Ваш Приз ";
    if (language == "DE") return "Deine Gewinne ";
    return "Your Prize is ";
}

void WheelOfFortune::Close() {
    // Stopping the coroutine midway is what skips CheckPrize.
    StopAllSequences();
    spinning_ = false;
    if (SceneObject* button = twistButton.get()) button->SetActive(true);
}

}  // namespace cadence
