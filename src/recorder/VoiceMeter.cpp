#include "recorder/VoiceMeter.h"

#include <string>

#include "kit/UiKit.h"
#include "platform/engine/Animator.h"

using namespace vp;

namespace {
constexpr Color kOff = Color::Hex(0xFFFFFF, 0.75f);
// Green for a voice, warming to orange when it is loud.
constexpr Color kOn[VoiceMeter::kBars] = {Color::Hex(0x4CD964), Color::Hex(0x4CD964), Color::Hex(0x9BE15D),
                                          Color::Hex(0xFFD23F), Color::Hex(0xFF9F1C)};
// A whisper lights the first bar; the level is on a loudness-like curve.
constexpr float kFirstBar = 0.12f;
}  // namespace

void VoiceMeter::Update() {
    auto* a = gameObject()->parent() ? gameObject()->parent()->GetComponent<Animator>() : nullptr;
    const float level = a ? a->GetFloat("Level") : 0.f;
    int lit = 0;
    for (int i = 0; i < kBars; ++i)
        if (level >= kFirstBar + (1.f - kFirstBar) * float(i) / float(kBars)) lit = i + 1;
    lit_ = lit;
    for (int i = 0; i < int(Bars.size()); ++i)
        if (Bars[size_t(i)]) Bars[size_t(i)]->color = i < lit ? kOn[i] : kOff;
}

namespace recorder {

VoiceMeter* MakeVoiceMeter(GameObject* circle) {
    GameObject* root = ui::Node(circle, "VoiceMeter", {0, 200}, {230, 100});
    ui::Panel(root, "Plate", {0, 0}, {230, 100}, Color::Hex(0x3B2F5C, 0.55f), 30)->raycastTarget = false;
    auto* meter = root->AddComponent<VoiceMeter>();
    for (int i = 0; i < VoiceMeter::kBars; ++i) {
        const float h = 26.f + 13.f * float(i);
        auto* bar = ui::Panel(root, "Bar" + std::to_string(i), {-80.f + 40.f * float(i), -36.f + h / 2},
                              {26, h}, kOff, 13);
        bar->raycastTarget = false;
        meter->Bars.push_back(bar);
    }
    return meter;
}

}  // namespace recorder
