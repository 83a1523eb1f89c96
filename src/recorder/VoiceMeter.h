#pragma once
// A friendly level meter over the recording circle: five bars, short to
// tall, light up with the voice's level (the circle animator's "Level"),
// so a parent sees at a glance that the microphone hears them.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/ImageView.h"

class VoiceMeter : public vp::Component {
public:
    static constexpr int kBars = 5;
    std::vector<vp::ImageView*> Bars;  // wired by MakeVoiceMeter, shortest first

    bool CheckWiring() override;
    void Update() override;
    // How many bars are lit now.
    int Lit() const { return lit_; }

private:
    int lit_ = 0;
};

namespace recorder {
// The meter on `circle` (its animator carries "Level").
VoiceMeter* MakeVoiceMeter(vp::GameObject* circle);
}  // namespace recorder
