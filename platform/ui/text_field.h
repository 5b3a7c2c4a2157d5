#pragma once
// Text input field: one line of text edited from the keyboard while the field has the focus.
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/text_label.h"

namespace cadence {

enum class ContentType {
    Standard = 0,
    IntegerNumber = 1,  ///< digits, a leading '-'
    DecimalNumber = 2,  ///< digits, a leading '-', one '.' or ','
};
CADENCE_ENUM(ContentType, {"Standard", 0}, {"IntegerNumber", 1}, {"DecimalNumber", 2});

/// A press on the field gives it the focus (and starts SDL text input, so the platform's
/// keyboard and input methods deliver text); the caret goes to the pressed place. While focused,
/// typed text (Input::textInput()) is inserted at the caret, Backspace and Delete remove the
/// character before / after it, Left, Right, Home and End move it; every change runs
/// onValueChanged with the new text. The edit ends on Return, on Escape (which restores the text
/// the edit began with) or when another element takes the selection (a press elsewhere): the focus
/// goes, SDL text input stops and onEndEdit runs with the text. textComponent shows the text and
/// the caret blinks after it; placeholder shows while the text is empty.
class TextField : public ComponentBase<TextField, Selectable> {
  public:
    CADENCE_TYPE(TextField);
    std::string text;
    Ref<TextLabel> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  ///< characters (not bytes); 0 = none
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;
    Color caretColor{0.1f, 0.1f, 0.1f, 1};
    float caretWidth = 3;          ///< canvas units
    float caretBlinkRate = 0.85f;  ///< blinks per second (0: always shown)
    ValueEvent<std::string> onValueChanged;
    ValueEvent<std::string> onEndEdit;

    /// Sets the text (cut to the limit), runs onValueChanged when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    /// Caret place in bytes of text (always at a character boundary).
    size_t caretPosition() const { return caret_; }
    void ActivateInputField();
    /// Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();
    /// Whether the caret is drawn this frame, and where (textComponent's local space).
    bool CaretRect(Rect2& out);

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnSelect(PointerEventData&) override { ActivateInputField(); }
    void OnDeselect(PointerEventData&) override { DeactivateInputField(); }
    void Update() override;
    void OnDisable() override;
    void Refresh(bool groupsAllowInteraction) override;

  private:
    bool Accepts(const std::string& current, size_t at, char32_t c) const;
    void Insert(const std::string& typed);
    void Changed();
    bool focused_ = false;
    size_t caret_ = 0;
    std::string original_;
    float focusTime_ = 0;
};

/// UTF-8 helpers for editing.
namespace utf8 {
/// Number of code points.
size_t Length(const std::string& s);
/// Byte offset of the code point before / after byte offset `at`.
size_t Prev(const std::string& s, size_t at);
size_t Next(const std::string& s, size_t at);
}  // namespace utf8

}  // namespace cadence
