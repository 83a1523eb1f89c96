#include "recorder/VoiceMeter.h"
#include "platform/engine/Wiring.h"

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
// Above the circle: a dark plate with the bars standing on a common line,
// each a step taller than the last.
constexpr Vec2 kPlatePos{0, 200};
constexpr Vec2 kPlateSize{230, 100};
constexpr Color kPlateColor = Color::Hex(0x3B2F5C, 0.55f);
constexpr float kPlateRadius = 30;
constexpr float kBarWidth = 26, kBarFirstX = -80, kBarStep = 40, kBarBaseY = -36;
constexpr float kBarFirstHeight = 26, kBarHeightStep = 13;
}  // namespace

bool VoiceMeter::CheckWiring() { return vp::CheckWires(*this, "VoiceMeter", {{"Bars", Bars}}); }

void VoiceMeter::Update() {
    auto* a = gameObject()->parent() ? gameObject()->parent()->GetComponent<Animator>() : nullptr;
    const float level = a ? a->GetFloat("Level") : 0.f;
    int lit = 0;
    for (int i = 0; i < kBars; ++i)
        if (level >= kFirstBar + (1.f - kFirstBar) * float(i) / float(kBars)) lit = i + 1;
    lit_ = lit;
    for (int i = 0; i < int(Bars.size()); ++i) Bars[size_t(i)]->color = i < lit ? kOn[i] : kOff;
}

namespace recorder {

VoiceMeter* MakeVoiceMeter(GameObject* circle) {
    GameObject* root = ui::Node(circle, "VoiceMeter", kPlatePos, kPlateSize);
    ui::Panel(root, "Plate", {0, 0}, kPlateSize, kPlateColor, kPlateRadius)->raycastTarget = false;
    auto* meter = root->AddComponent<VoiceMeter>();
    for (int i = 0; i < VoiceMeter::kBars; ++i) {
        const float h = kBarFirstHeight + kBarHeightStep * float(i);
        auto* bar = ui::Panel(root, "Bar" + std::to_string(i), {kBarFirstX + kBarStep * float(i), kBarBaseY + h / 2},
                              {kBarWidth, h}, kOff, kBarWidth / 2);
        bar->raycastTarget = false;
        meter->Bars.push_back(bar);
    }
    return meter;
}

}  // namespace recorder
