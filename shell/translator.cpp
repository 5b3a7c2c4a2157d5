/*
 * Copies one of three stored texts into each label. A Translator passes the same language code to
 * all its entries, so the labels of one pass agree; a later change of language shows only when
 * Translate runs again.
 */
#include "shell/translator.h"

#include "data/game_loader.h"
#include "platform/content/registry.h"
#include "platform/ui/text_label.h"

namespace cadence {

CADENCE_RECORD(TranslateText, "TranslateText") {
    t.Field("text", &TranslateText::text);
    t.Field("rus", &TranslateText::rus);
    t.Field("en", &TranslateText::en);
    t.Field("de", &TranslateText::de);
}

CADENCE_COMPONENT(Translator, "Translator", Component) {
    t.Field("textForTranslate", &Translator::textForTranslate);
    t.Operation("Translate", &Translator::Translate);
}

void TranslateText::Translate(const std::string& language) {
    TextLabel* label = text.get();
    if (label == nullptr) return;
    // The match is exact: "ru" in small letters would get the English text.
    if (language == "RU") {
        label->text = rus;
    } else if (language == "DE") {
        label->text = de;
    } else {
        label->text = en;
    }
}

void Translator::Translate() {
    const std::string language = GameLoader::GetCurrentLanguage();
    for (TranslateText& entry : textForTranslate) entry.Translate(language);
}

}  // namespace cadence
