// Desktop stand-in for the social SDK: immediate init, counted activations.
#include "platform/cloud/SocialSdk.h"

#include "platform/log/Log.h"

namespace vp {

SocialSdk& SocialSdk::Instance() {
    static SocialSdk instance;
    return instance;
}

void SocialSdk::Init(std::function<void()> initCallback, std::function<void(bool)> hideCallback) {
    hide_callback_ = std::move(hideCallback);
    if (!init_fails_) initialized_ = true;
    if (initCallback) initCallback();
}

void SocialSdk::ActivateApp() {
    if (!initialized_) {
        Log::Warning("Social SDK: app activation before initialisation ignored");
        return;
    }
    ++activations_;
    Log::Info("Social SDK: app activated");
}

void SocialSdk::SimulateHide(bool isGameShown) {
    // Copied, as the callback may call Init again and replace it.
    auto callback = hide_callback_;
    if (callback) callback(isGameShown);
}

void SocialSdk::Reset() {
    initialized_ = false;
    init_fails_ = false;
    activations_ = 0;
    hide_callback_ = nullptr;
}

}  // namespace vp
