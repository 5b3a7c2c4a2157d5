#pragma once
// A background light that flickers for as long as it exists, with random timing.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
// Complete type: copies (instantiation) copy the handle.
#include "platform/render/sprite_display.h"

namespace cadence {

/// A flicker: the colour fades from transparentColor to tikColor in tikTime × 1000 frame steps,
/// holds tikTime seconds, fades back in as many steps, holds again, then the next flicker starts
/// with a random tikTime in [0.001, 0.01]. The first uses 0.005 (five steps each way).
class BG_Light : public ComponentBase<BG_Light> {
  public:
    CADENCE_TYPE(BG_Light);
    Ref<SpriteDisplay> spriteRenderer;  ///< editor-set; its own sprite display when empty
    Color tikColor{1, 1, 1, 0.6f};
    Color transparentColor{1, 1, 1, 0.1f};

    /// Starts an additional flicker sequence.
    void Tik(float tikTime);
    /// Sequences stop with their object: a light switched on again (its chunk came back)
    /// flickers again.
    void OnEnable() override { Tik(0.005f); }

  private:
    Sequence Flicker(float tikTime);
    void Show(Color c);
};

}  // namespace cadence
