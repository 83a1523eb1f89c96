#pragma once
// A one-line text input. A tap focuses it; typed text goes to the focused
// field only. The shown text lives in a child Text; a placeholder shows while
// it is empty.
#include <string>

#include "platform/signal/Signal.h"
#include "platform/engine/Pointer.h"
#include "platform/ui/Text.h"

namespace vp {

class InputField : public Component, public PointerHandler, public KeyFocus {
public:
    bool interactable = true;
    int characterLimit = 0;  // 0 = none
    Text* textComponent = nullptr;
    GameObject* placeholder = nullptr;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    bool isFocused() const { return Focused() == this; }
    void Focus();
    void Unfocus() override;

    // Keyboard input from the display or the script driver.
    static InputField* Focused();
    static void TypeText(const std::string& utf8);
    static void Backspace();
    static void Submit();

    bool AcceptsPress() const override { return interactable; }
    void OnPointerClick(const PointerData&) override { Focus(); }
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DescribeState(nlohmann::json& out) const override;

private:
    void Refresh();
    std::string text_;
    float blink_ = 0;
};

}  // namespace vp
