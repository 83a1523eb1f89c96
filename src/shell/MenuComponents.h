#pragma once
// Small pieces of the shell's screens: the tutorial carousel's view (it
// follows the carousel's animation contract and moves the pages), the swipe
// area, the slide-to-quit knob's pointer hooks, and the looks of selected
// and disabled buttons.
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/engine/Pointer.h"

class ButtonCode;
class Confirm;

namespace shell {
// The tutorial's page dots: the page on screen a deep orange, the others a
// soft purple, both standing out from the white cloud they sit on (3:1).
inline constexpr vp::Color kDotOff = vp::Color::Hex(0x8C7BC9);
inline constexpr vp::Color kDotOn = vp::Color::Hex(0xD05A00);
// The page on screen has the bigger dot; each is a disc.
inline constexpr vp::Vec2 kDotOffSize{34, 34};
inline constexpr vp::Vec2 kDotOnSize{46, 46};
}  // namespace shell

namespace shell {

// The carousel's animation controller: states "Tutorial_1" to "Tutorial_3"
// and the moves "Tut_1-2_Swipe", "Tut_2-3_Swipe"; "State" is the page to go
// to (0..2), "Time" the progress of a move (-1..1); triggers "Next", "Prew",
// "Next_Enter", "Next_Loop", "End", "NotEnd"; bool "Ended".
vp::ControllerPtr TutorialController();

// Places the row of pages from the animator's state and "Time", and plays
// the buttons' animations on "Next_Enter", "Next_Loop", "End" and "NotEnd"
// (the animation events of the art call the ButtonCode handlers).
class TutorialCarousel : public vp::Component {
public:
    vp::Animator* Anim = nullptr;
    vp::GameObject* Pages = nullptr;
    vp::GameObject* NextButton = nullptr;
    vp::GameObject* LetsButton = nullptr;
    vp::GameObject* CloseButton = nullptr;  // only when reopened
    std::vector<vp::ImageView*> Dots;
    ButtonCode* Events = nullptr;
    float PageWidth = 1920;

    bool CheckWiring() override;
    void OnEnable() override;
    void LateUpdate() override;
    float shownX() const { return shown_; }

private:
    void Entered(const std::string& state, const std::string& left);
    std::string last_;
    int origin_ = 0;
    float shown_ = 0;
};

// The carousel's swipe area: press, drag and release go to UserInfo.
class SwipeArea : public vp::Component, public vp::PointerHandler {
public:
    bool AcceptsPress() const override { return true; }
    bool AcceptsDrag() const override { return true; }
    void OnPointerDown(const vp::PointerData&) override;
    void OnPointerUp(const vp::PointerData&) override;
    void OnDrag(const vp::PointerData& p) override;
};

// The slide-to-quit knob: press, drag begin and drag end go to Confirm. A
// press let go without a drag ends like a drag, so the knob never stays
// dead with its hint up.
class SlideKnob : public vp::Component, public vp::PointerHandler {
public:
    Confirm* Target = nullptr;
    bool CheckWiring() override;
    bool AcceptsPress() const override { return true; }
    bool AcceptsDrag() const override { return true; }
    void OnPointerDown(const vp::PointerData&) override;
    void OnPointerUp(const vp::PointerData&) override;
    void OnBeginDrag(const vp::PointerData&) override;
    void OnEndDrag(const vp::PointerData&) override;

private:
    bool dragging_ = false;
};

// A choice button that is "not selectable" while chosen shows its chosen art.
class ChosenLook : public vp::Component {
public:
    vp::TexturePtr Normal, Chosen;
    void LateUpdate() override;
};

// A button that cannot be pressed shows greyed art.
class DisabledLook : public vp::Component {
public:
    vp::TexturePtr Normal, Disabled;
    void LateUpdate() override;
};

}  // namespace shell
