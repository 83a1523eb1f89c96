/*
 * Edits UTF-8 text for the field that holds the key focus. Typing and deleting build a new string
 * for SetText, which applies the limit, redraws and notifies. Submitting goes through Unfocus,
 * which reports the end of the edit.
 */
#include "platform/ui/InputField.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace vp {
namespace {
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

void ShowKeyboard(bool on) {
    if (auto* b = Engine::Get().display()) b->ShowTextInput(on);
}
}  // namespace

InputField* InputField::Focused() { return dynamic_cast<InputField*>(KeyFocus::Current()); }

void InputField::SetText(const std::string& t) {
    std::string v = t;
    if (characterLimit > 0) {
        // Cut at a character boundary, never inside a UTF-8 sequence.
        size_t chars = 0, i = 0;
        // With a limit of 2, the bytes 61 C3 A9 62 stop at i = 3, the start of the third
        // character, so the two-byte second one stays whole.
        for (; i < v.size(); ++i) {
            if ((static_cast<unsigned char>(v[i]) & 0xC0) != 0x80) {
                if (chars == size_t(characterLimit)) break;
                ++chars;
            }
        }
        v.resize(i);
    }
    // Unchanged text returns before the signal, so a listener may set the same text again without
    // a loop.
    if (v == text_) return;
    text_ = v;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Focus() {
    if (!interactable) return;
    // Must come before SetCurrent: an input field that is no longer current returns early from
    // Unfocus and would never fire onEndEdit.
    if (auto* f = KeyFocus::Current(); f && f != this) f->Unfocus();
    SetCurrent(this);
    blink_ = 0;
    ShowKeyboard(true);
    Refresh();
}

void InputField::Unfocus() {
    if (KeyFocus::Current() != this) return;
    // Cleared first, so Refresh drops the caret and a listener calling Unfocus again does nothing.
    SetCurrent(nullptr);
    ShowKeyboard(false);
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::TypeText(const std::string& utf8) {
    InputField* f = Focused();
    if (!f) return;
    if (f->characterLimit > 0 &&
        Utf8Length(f->text_) >= size_t(f->characterLimit))
        return;
    f->SetText(f->text_ + utf8);
}

void InputField::Backspace() {
    InputField* f = Focused();
    if (!f || f->text_.empty()) return;
    std::string t = f->text_;
    size_t i = t.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    t.resize(i);
    f->SetText(t);
}

void InputField::Submit() {
    if (auto* f = Focused()) f->Unfocus();
}

void InputField::Refresh() {
    if (placeholder) placeholder->SetActive(text_.empty() && !isFocused());
    if (textComponent) textComponent->text = text_ + (isFocused() && blink_ < 0.5f ? "|" : "");
}

void InputField::LateUpdate() {
    if (!isFocused()) {
        Refresh();
        return;
    }
    blink_ += Time::unscaledDeltaTime();
    if (blink_ >= 1.f) blink_ -= 1.f;
    Refresh();
}

void InputField::OnDisable() { Unfocus(); }
// Gives up the focus without Refresh or onEndEdit, so the child objects are not touched here.
void InputField::OnDestroy() {
    if (KeyFocus::Current() == this) {
        SetCurrent(nullptr);
        ShowKeyboard(false);
    }
}

void InputField::DescribeState(nlohmann::json& out) const { out["text"] = text(); }

}  // namespace vp

