/*
 * Edits one line of UTF-8 text, with the caret kept as a byte offset that moves by whole code
 * points. While the field is focused, Update feeds typed text through Insert, which decodes it,
 * filters it with Accepts and re-encodes it, then handles the editing keys. Edits by keyboard end
 * in Changed, which updates the label, restarts the blink and notifies listeners.
 * ActivateInputField must come first: it saves the text Escape restores, and DeactivateInputField
 * closes the edit with onEndEdit.
 */
#include "platform/ui/text_field.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/content/registry.h"

namespace cadence {

namespace utf8 {

static bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Counts the bytes that start a character: "é" is C3 A9, and only C3 counts.
size_t Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// Steps back over continuation bytes to a lead byte. In "aé" (61 C3 A9) offset 3 goes to 1; offset
// 0 stays 0.
size_t Prev(const std::string& s, size_t at) {
    if (at == 0) return 0;
    at = std::min(at, s.size()) - 1;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at]))) --at;
    return at;
}

size_t Next(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && IsContinuation(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

}  // namespace utf8

namespace {

// Decodes one code point at `i` (advancing it); malformed bytes come out as U+FFFD.
char32_t Decode(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        // Bad input uses up one byte, so a caller's loop still advances and decoding resumes at
        // the next byte.
        ++i;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n;
    return cp;
}

std::string Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// SDL's text input belongs to its video subsystem; without video the field still keeps its own
// focus state.
bool VideoUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool TextField::Accepts(const std::string& current, size_t at, char32_t c) const {
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;  // one line: no newlines or controls
    if (characterLimit > 0 && utf8::Length(current) >= static_cast<size_t>(characterLimit)) return false;
    if (contentType == ContentType::Standard) return true;
    // Nothing may go in front of a leading '-': with "-5" and the caret at 0, typing 3 would make
    // "3-5".
    if (c >= '0' && c <= '9') return !(at == 0 && !current.empty() && current[0] == '-');
    if (c == '-') return at == 0 && (current.empty() || current[0] != '-');
    if (contentType == ContentType::DecimalNumber && (c == '.' || c == ',')) {
        return current.find_first_of(".,") == std::string::npos &&
               !(at == 0 && !current.empty() && current[0] == '-');
    }
    return false;
}

void TextField::Insert(const std::string& typed) {
    bool changed = false;
    for (size_t i = 0; i < typed.size();) {
        const char32_t cp = Decode(typed, i);
        // Each character is judged against the text as grown so far. Typing "1.2.3" at once into
        // an empty decimal field leaves "1.23", because the second point is refused.
        if (!Accepts(text, caret_, cp)) continue;
        const std::string bytes = Encode(cp);
        text.insert(caret_, bytes);
        caret_ += bytes.size();
        changed = true;
    }
    if (changed) Changed();
}

void TextField::Changed() {
    if (TextLabel* label = textComponent.get()) label->text = text;
    focusTime_ = Time::unscaledTime();  // the caret shows right after a change
    onValueChanged.Invoke(text);
}

void TextField::SetTextWithoutNotify(const std::string& value) {
    // The copy is made before text is assigned, so value may refer to text itself. Only the length
    // limit applies here; contentType filters typed input.
    std::string cut = value;
    if (characterLimit > 0 && utf8::Length(cut) > static_cast<size_t>(characterLimit)) {
        size_t at = 0;
        for (int k = 0; k < characterLimit; ++k) at = utf8::Next(cut, at);
        cut.resize(at);
    }
    text = std::move(cut);
    caret_ = std::min(caret_, text.size());
    // The old offset may fall inside a character of the new text. A caret at 2 in "aé" would sit
    // on A9, so it moves back to 1.
    while (caret_ > 0 && caret_ < text.size() && (static_cast<unsigned char>(text[caret_]) & 0xC0) == 0x80)
        --caret_;
    if (TextLabel* label = textComponent.get()) label->text = text;
}

void TextField::SetText(const std::string& value) {
    const std::string before = text;
    SetTextWithoutNotify(value);
    // Compared after the cut: with a limit of 3 and text "abc", setting "abcd" raises no event.
    if (text != before) onValueChanged.Invoke(text);
}

void TextField::ActivateInputField() {
    if (focused_ || readOnly || !isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    original_ = text;
    caret_ = text.size();
    focusTime_ = Time::unscaledTime();
    if (VideoUp()) SDL_StartTextInput();
}

void TextField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that ends the edit again, or a later deselect,
    // doesn't run onEndEdit twice.
    focused_ = false;
    if (VideoUp()) SDL_StopTextInput();
    onEndEdit.Invoke(text);
}

bool TextField::HandlesPointerEvent(PointerEventType type) const {
    return Selectable::HandlesPointerEvent(type);
}

void TextField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    // Activation puts the caret at the end of the text; the code below then moves it to the press
    // if the label can be measured.
    ActivateInputField();
    TextLabel* label = textComponent.get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    Vec2 local;
    if (!focused_ || !rt || !rt->ScreenPointToLocalPoint(data.position, local)) return;
    // The caret goes to the character boundary nearest the press.
    const float x = local.x - label->Block().x;
    size_t best = 0;
    float bestDistance = std::fabs(x);
    for (size_t at = utf8::Next(text, 0); at <= text.size();) {
        const float d = std::fabs(label->PrefixWidth(at) - x);
        // The strict comparison leaves a tie with the earlier boundary. With boundaries at 0, 10
        // and 18 and x = 12 the distances are 12, 2 and 6, so the second wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
        // Next returns the size again at the end of the text, so without this break the loop would
        // not finish.
        if (at == text.size()) break;
        at = utf8::Next(text, at);
    }
    caret_ = best;
    focusTime_ = Time::unscaledTime();
}

void TextField::Update() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    if (!Input::textInput().empty()) Insert(Input::textInput());
    if (Input::GetKeyDown(Key::Backspace) && caret_ > 0) {
        const size_t from = utf8::Prev(text, caret_);
        text.erase(from, caret_ - from);
        caret_ = from;
        Changed();
    }
    if (Input::GetKeyDown(Key::Delete) && caret_ < text.size()) {
        text.erase(caret_, utf8::Next(text, caret_) - caret_);
        Changed();
    }
    if (Input::GetKeyDown(Key::Left)) caret_ = utf8::Prev(text, caret_);
    if (Input::GetKeyDown(Key::Right)) caret_ = utf8::Next(text, caret_);
    if (Input::GetKeyDown(Key::Home)) caret_ = 0;
    if (Input::GetKeyDown(Key::End)) caret_ = text.size();
    if (Input::GetKeyDown(Key::Escape)) {
        if (text != original_) {
            text = original_;
            caret_ = text.size();
            // Listeners get the restored text before onEndEdit reports the same text.
            Changed();
        }
        DeactivateInputField();
    } else if (Input::GetKeyDown(Key::Return)) {
        DeactivateInputField();
    }
}

void TextField::OnDisable() {
    // Ends the edit first, so a focused field that is disabled still stops text input and runs
    // onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void TextField::Refresh(bool groupsAllowInteraction) {
    Selectable::Refresh(groupsAllowInteraction);
    // text is public and can be assigned directly, bypassing Changed; this brings the label back
    // in step.
    if (TextLabel* label = textComponent.get(); label && label->text != text) label->text = text;
    if (Graphic* p = placeholder.get()) p->SetTint({1, 1, 1, text.empty() ? 1.0f : 0.0f});
}

bool TextField::CaretRect(Rect2& out) {
    TextLabel* label = textComponent.get();
    if (!focused_ || !label) return false;
    if (caretBlinkRate > 0) {
        // The caret shows for the first half of each cycle. At a rate of 0.85 a cycle lasts about
        // 1.18 s, about 0.59 s of it visible, starting from focusTime_.
        const float phase = std::fmod((Time::unscaledTime() - focusTime_) * caretBlinkRate, 1.0f);
        if (phase >= 0.5f) return false;
    }
    const Rect2 block = label->Block();
    const float x = block.x + label->PrefixWidth(caret_);
    // The block may hold several wrapped lines, so the caret height is capped near one line: 25
    // units at font size 20.
    const float lineHeight = std::min(block.height, static_cast<float>(label->fontSize) * 1.25f);
    out = {x - caretWidth * 0.5f, block.yMax() - lineHeight, caretWidth, lineHeight};
    return true;
}

}  // namespace cadence
