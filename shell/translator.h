#pragma once
// Gives authored text labels their English, Russian or German text for the saved language.
#include <string>
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class TextLabel;

/// One label and its three texts.
struct TranslateText {
    CADENCE_TYPE(TranslateText);
    Ref<TextLabel> text;
    std::string rus;
    std::string en;
    std::string de;

    /// Shows rus for "RU", de for "DE", en for any other code; nothing when the label is gone.
    void Translate(const std::string& language);
};

/// Translates its labels when it is created and on every Translate().
class Translator : public ComponentBase<Translator> {
  public:
    CADENCE_TYPE(Translator);
    std::vector<TranslateText> textForTranslate;

    void Awake() override { Translate(); }
    /// Reads the saved language once, then translates every entry in order.
    void Translate();
};

}  // namespace cadence
