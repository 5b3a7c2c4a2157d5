#pragma once
// How far the player is: a bar along the top of the screen during play with the mark of the best
// attempt, the percentages on the death panel ("47 %", "Best 62 %") and a "NEW BEST!" badge when
// an attempt beats the best. Progress is the music's time over its length, as the level's record
// keeps it.
#include <string>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class RectTransform;
class TextLabel;
class UI_Controller_Game;

class LevelProgress : public ComponentBase<LevelProgress> {
  public:
    CADENCE_TYPE(LevelProgress);
    Ref<UI_Controller_Game> uI_Controller_Game;
    Ref<RectTransform> fill;         ///< stretched from the bar's left edge to the progress
    Ref<RectTransform> bestMark;     ///< stands at the best progress (hidden while there is none)
    Ref<TextLabel> percentText;      ///< beside the bar: "47 %"
    Ref<SceneObject> newBestCaption; ///< under the bar, shown once the attempt passes the best
    Ref<TextLabel> deathPercent;     ///< death panel: "47 %"
    Ref<TextLabel> deathBest;        ///< death panel: "Best 62 %"
    Ref<SceneObject> deathNewBest;   ///< death panel: the badge of a new best
    Ref<RectTransform> deathFill;    ///< death panel: the attempt's bar
    Ref<RectTransform> deathBestMark;

    LevelProgress() = default;
    LevelProgress(const LevelProgress& o)
        : ComponentBase(o),
          uI_Controller_Game(o.uI_Controller_Game),
          fill(o.fill),
          bestMark(o.bestMark),
          percentText(o.percentText),
          newBestCaption(o.newBestCaption),
          deathPercent(o.deathPercent),
          deathBest(o.deathBest),
          deathNewBest(o.deathNewBest),
          deathFill(o.deathFill),
          deathBestMark(o.deathBestMark) {}

    void Start() override;
    void LateUpdate() override;

    /// "47 %": whole percent, rounded down (99.9 % is not yet 100 %).
    static std::string Percent(float progress);
    /// "Best 62 %" / "Рекорд 62 %" / "Bestwert 62 %".
    static std::string BestCaption(const std::string& language, float best);

    /// The progress shown now (0..1).
    float shown() const { return shown_; }
    bool newBest() const { return newBest_; }

  private:
    void ShowDeath();
    float shown_ = 0;
    bool newBest_ = false;
    bool deathShown_ = false;
};

}  // namespace cadence
