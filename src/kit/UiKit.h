#pragma once
// Small builders shared by the scene builders: the canvas with its
// background, pictures, buttons, labels, panels and the stock animations
// (a pop on "Click", a gentle idle float, a fade-in entry).
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"

class ButtonCode;

namespace ui {

// Colours of the app's palette.
inline constexpr vp::Color kInk = vp::Color::Hex(0x3B2F5C);
inline constexpr vp::Color kWhite = vp::Color::Hex(0xFFFFFF);
inline constexpr vp::Color kCream = vp::Color::Hex(0xFFF8EC);
inline constexpr vp::Color kOrange = vp::Color::Hex(0xFF9F1C);
inline constexpr vp::Color kDim = vp::Color::Hex(0x1E1633, 0.55f);
inline constexpr vp::Color kSky = vp::Color::Hex(0x4DA3FF);        // blue pills and the spinner
inline constexpr vp::Color kMutedInk = vp::Color::Hex(0x6A5C8F);   // a card's secondary line
inline constexpr vp::Color kTangerine = vp::Color::Hex(0xFF7A1A);  // the title of a done card
// The white glow under ink titles on busy art.
inline constexpr vp::Color kGlow = vp::Color::Hex(0xFFFFFF, 0.9f);
// The coral of notices (no microphone, a failed save) and the clear fill of
// panels that only take taps.
inline constexpr vp::Color kNotice = vp::Color::Hex(0xFF6B6B, 0.95f);
inline constexpr vp::Color kClear = vp::Color::Hex(0xFFFFFF, 0.f);
// The warm shadow under the cards' orange titles.
inline constexpr vp::Color kTitleShadow = vp::Color::Hex(0x7A3E00, 0.25f);
// The outline of light labels: the art's ink line, so white text reads on
// sky, grass and bright tiles alike.
inline constexpr vp::Color kOutline = vp::Color::Hex(0x3B2F5C);

// Relative luminance (sRGB, 0 black to 1 white) and the contrast ratio of
// two colours (1 to 21), as used for legibility.
float Luminance(vp::Color c);
float Contrast(vp::Color a, vp::Color b);
// A darker shade of a colour, like the art's outlines (0 keeps it, 1 is black).
vp::Color Darker(vp::Color c, float amount);
// Puts an outline of `color` around a label's glyphs, its width following
// the font size.
void Outline(vp::Text* label, vp::Color color = kOutline);

// The reference canvas: the size of the root and of full-screen panels.
inline constexpr vp::Vec2 kCanvasSize{1920, 1080};

// The root "Canvas" (1920 x 1080) with a full-size background picture; it
// carries CanvasCode and the back-key handler.
vp::GameObject* MakeCanvas(const std::string& background);
// The size of a node that is given none, and of a picture without a texture.
inline constexpr vp::Vec2 kDefaultSize{100, 100};
vp::GameObject* Node(vp::GameObject* parent, const std::string& name, vp::Vec2 pos = {},
                     vp::Vec2 size = kDefaultSize);
// A picture; a zero size means the picture's own pixel size.
vp::ImageView* Picture(vp::GameObject* parent, const std::string& name, const std::string& tex,
                       vp::Vec2 pos = {}, vp::Vec2 size = {});
vp::Button* PictureButton(vp::GameObject* parent, const std::string& name, const std::string& tex,
                          vp::Vec2 pos = {}, vp::Vec2 size = {});
// A label; a light one gets the ink outline (Outline) so that it stays
// legible whatever is behind it.
vp::Text* Label(vp::GameObject* parent, const std::string& name, const std::string& text,
                vp::Vec2 pos, vp::Vec2 size, float fontSize, vp::Color color = kInk,
                bool bold = true, vp::TextAlign align = vp::TextAlign::Center);
vp::ImageView* Panel(vp::GameObject* parent, const std::string& name, vp::Vec2 pos, vp::Vec2 size,
                     vp::Color color, float radius = 40);
// A modal panel's full-screen backdrop is named so (by Panel or Picture): it
// takes the taps behind the panel and carries PanelShield, so the taps that
// close the panel end with it.
inline constexpr const char* kDimmerName = "Dimmer";

// A modal panel's root: a full-screen node with its "Dimmer" (kDimmerName).
vp::GameObject* DimmedPanel(vp::GameObject* parent, const std::string& name);
// A square picture button that pops on "Click", with the click sound.
vp::Button* RoundButton(vp::GameObject* parent, const std::string& name, const std::string& tex, vp::Vec2 pos,
                        float size);
// The cards' answer pills (ui/btn_ok, ui/btn_cancel): a white label a shade
// above the middle, the pop and the click sound. The label's box and font
// size differ with the words a card puts on them.
inline constexpr vp::Vec2 kPillSize{300, 138};
inline constexpr vp::Vec2 kPillLabelPos{0, 6};
struct PillLabel {
    vp::Vec2 size;
    float fontSize;
};
vp::Button* PillButton(vp::GameObject* parent, const std::string& name, const std::string& tex,
                       const std::string& label, vp::Vec2 pos, PillLabel look);

// The button's ButtonCode (added once): the soft click when the pointer comes
// onto it, and the shared handlers.
ButtonCode* ClickSoundOnEnter(vp::Button* b);
// The same with the play button's click sound.
ButtonCode* PlaySoundOnEnter(vp::Button* b);
// The screen's back or close control: Escape and the phone's back key press it.
void MarkBack(vp::Button* b);
// Fires "Click" on the button's own animator, when it has one.
void Pop(vp::Button* b);

// "Idle" at rest; the trigger "Click" plays a squash-and-pop and returns.
vp::ControllerPtr PopController();
// A slow float up and down, forever.
vp::ControllerPtr FloatController(float amplitude = 14, float period = 2.6f);
// Scales in from nothing with an overshoot after `delay` seconds, then idles.
vp::ControllerPtr EntryController(float delay, float duration = 0.6f);
// Fades in after `delay` seconds.
vp::ControllerPtr FadeInController(float delay, float duration = 0.5f);
// A slow pulse of the scale (for the one button a child should press).
vp::ControllerPtr PulseController(float amount = 0.05f, float period = 1.4f);

}  // namespace ui
