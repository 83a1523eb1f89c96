/*
 * Assembles scene objects from a few layers: Node makes the bare object, Picture, Panel and Label
 * put a view on it, and the button builders add a Button, an animator and the hover sound on top.
 * The controllers at the end are the stock animations for those animators. Buttons share the
 * trigger name "Click", which Pop fires and the pop, entry and pulse controllers answer.
 */
#include "kit/UiKit.h"

#include <algorithm>
#include <cmath>

#include "kit/BackKey.h"
#include "kit/ButtonCode.h"
#include "kit/CanvasCode.h"
#include "services/SoundController.h"

#include "platform/engine/Component.h"
#include "platform/ui/PanelShield.h"

namespace ui {

ButtonCode* ClickSoundOnEnter(vp::Button* b) {
    // Reuses an existing ButtonCode, so calling this again on a button, as PlaySoundOnEnter does
    // after RoundButton, doesn't add a second one.
    if (auto* c = b->gameObject()->GetComponent<ButtonCode>()) return c;
    return b->gameObject()->AddComponent<ButtonCode>();
}

ButtonCode* PlaySoundOnEnter(vp::Button* b) {
    ButtonCode* c = ClickSoundOnEnter(b);
    c->PlayButton = true;
    return c;
}

void MarkBack(vp::Button* b) {
    if (!b->gameObject()->GetComponent<BackControl>()) b->gameObject()->AddComponent<BackControl>();
}

void Pop(vp::Button* b) {
    if (auto* a = b->gameObject()->GetComponent<vp::Animator>()) a->SetTrigger("Click");
}
using namespace vp;

GameObject* MakeCanvas(const std::string& background) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->size = kCanvasSize;
    canvas->AddComponent<CanvasCode>();
    canvas->AddComponent<BackKey>();
    // The background covers the whole canvas, so it is kept from being a target for taps.
    Picture(canvas, "Background", background, {0, 0}, kCanvasSize)->raycastTarget = false;
    return canvas;
}

GameObject* DimmedPanel(GameObject* parent, const std::string& name) {
    GameObject* panel = Node(parent, name, {0, 0}, kCanvasSize);
    // Added first, so the dimmer is the panel's first child, ahead of the content that callers add
    // later.
    Panel(panel, kDimmerName, {0, 0}, kCanvasSize, kDim, 0);
    return panel;
}

Button* RoundButton(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos, float size) {
    Button* b = PictureButton(parent, name, tex, pos, {size, size});
    b->gameObject()->AddComponent<Animator>(PopController());
    ClickSoundOnEnter(b);
    return b;
}

Button* PillButton(GameObject* parent, const std::string& name, const std::string& tex, const std::string& label,
                   Vec2 pos, PillLabel look) {
    Button* b = PictureButton(parent, name, tex, pos, kPillSize);
    Label(b->gameObject(), "Label", label, kPillLabelPos, look.size, look.fontSize, kWhite)->shadow = true;
    b->gameObject()->AddComponent<Animator>(PopController());
    ClickSoundOnEnter(b);
    return b;
}

GameObject* Node(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->localPosition = pos;
    o->size = size;
    return o;
}

// An empty `tex` gives a view without a texture. The name matters as well: kDimmerName adds the
// tap shield here just as it does in Panel.
ImageView* Picture(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos,
                   Vec2 size) {
    GameObject* o = Node(parent, name, pos, size);
    auto* img = o->AddComponent<ImageView>(tex.empty() ? nullptr : LoadBuiltinTexture(tex));
    if (name == kDimmerName) o->AddComponent<PanelShield>();
    // One zero side is enough to discard both: a size of {200, 0} becomes the texture's own size,
    // or 100 x 100 without a texture.
    if ((size.x == 0 || size.y == 0)) {
        if (img->texture)
            img->SetNativeSize();
        else
            o->size = kDefaultSize;
    }
    return img;
}

Button* PictureButton(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos,
                      Vec2 size) {
    ImageView* img = Picture(parent, name, tex, pos, size);
    return img->gameObject()->AddComponent<Button>();
}

float Luminance(Color c) {
    // Undoes the sRGB curve, since the weights below apply to linear light; the curve is a
    // straight line near black.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// Putting the lighter colour on top makes the order of the arguments irrelevant. White on black
// gives 1.05 / 0.05 = 21, and equal colours give 1.
float Contrast(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Darker(Color c, float amount) {
    // An amount of 0.25 scales the channels by 0.75; amounts outside 0 to 1 are clamped, and alpha
    // is kept.
    float k = 1 - Clamp01(amount);
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The width is 9% of the font size but at least 4: size 36 would give 3.24 and gets 4, size 100
// gets 9.
void Outline(Text* label, Color color) {
    if (!label) return;
    // Thick enough to stay a visible line on a small window, thin enough to
    // keep the letters open.
    label->outline = std::max(4.f, label->fontSize * 0.09f);
    label->outlineColor = color;
}

// The outline depends on luminance, not on a particular colour: kOrange, at about 0.46, passes the
// 0.4 limit and gets one, while kTangerine, at about 0.35, does not.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
            float fontSize, Color color, bool bold, TextAlign align) {
    GameObject* o = Node(parent, name, pos, size);
    auto* t = o->AddComponent<Text>(text, fontSize, color, align);
    t->bold = bold;
    // Ink text sits on light art; light text needs its own edge.
    if (Luminance(color) > 0.4f) Outline(t);
    return t;
}

ImageView* Panel(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                 float radius) {
    GameObject* o = Node(parent, name, pos, size);
    auto* img = o->AddComponent<ImageView>();
    img->color = color;
    img->cornerRadius = radius;
    if (name == kDimmerName) o->AddComponent<PanelShield>();
    return img;
}

// One controller serves all callers, so a change to it after creation would reach every button
// that uses it.
ControllerPtr PopController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->AddState("Idle").Track(AnimProp::Scale, {{0, 1}});
        ctl->AddState("Click", 0.45f)
            .Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.86f}, {0.25f, 1.12f}, {0.45f, 1}});
        // "*" accepts the trigger from whichever state is current.
        ctl->OnTrigger("*", "Click", "Click");
        ctl->AfterEnd("Click", "Idle");
        return ctl;
    }();
    return c;
}

// Makes a new controller on each call, because the keys depend on the arguments. It rises to
// `amplitude` at half the period and ends at 0, where the loop starts again without a jump.
ControllerPtr FloatController(float amplitude, float period) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Float", period, true)
        .Track(AnimProp::PosY, {{0, 0}, {period / 2, amplitude}, {period, 0}});
    return ctl;
}

ControllerPtr EntryController(float delay, float duration) {
    auto ctl = std::make_shared<AnimatorController>();
    // The second zero key holds the object invisible until the delay is over. With a delay of 1
    // and a duration of 0.6, the scale peaks at 1.12 at 1.42 s and settles at 1 at 1.6 s.
    ctl->AddState("Enter", delay + duration)
        .Track(AnimProp::Scale, {{0, 0}, {delay, 0}, {delay + duration * 0.7f, 1.12f}, {delay + duration, 1}},
               {}, Ease::Out);
    ctl->AddState("Idle").Track(AnimProp::Scale, {{0, 1}});
    ctl->AfterEnd("Enter", "Idle");
    ctl->AddState("Click", 0.45f)
        .Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.86f}, {0.25f, 1.12f}, {0.45f, 1}});
    ctl->OnTrigger("*", "Click", "Click");
    ctl->AfterEnd("Click", "Idle");
    return ctl;
}

ControllerPtr FadeInController(float delay, float duration) {
    auto ctl = std::make_shared<AnimatorController>();
    // The alpha stays 0 through the delay; without the key at `delay` the fade would begin at
    // once.
    ctl->AddState("FadeIn", delay + duration)
        .Track(AnimProp::Alpha, {{0, 0}, {delay, 0}, {delay + duration, 1}});
    ctl->AddState("Shown").Track(AnimProp::Alpha, {{0, 1}});
    ctl->AfterEnd("FadeIn", "Shown");
    return ctl;
}

ControllerPtr PulseController(float amount, float period) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Pulse", period, true)
        .Track(AnimProp::Scale, {{0, 1}, {period / 2, 1 + amount}, {period, 1}});
    ctl->AddState("Click", 0.4f)
        .Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.88f}, {0.25f, 1.1f}, {0.4f, 1}});
    ctl->OnTrigger("*", "Click", "Click");
    // Returns to the pulse rather than to a rest state. The click ends at scale 1, where the pulse
    // begins, so the two join smoothly.
    ctl->AfterEnd("Click", "Pulse");
    return ctl;
}

}  // namespace ui
