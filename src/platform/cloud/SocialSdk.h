#pragma once
// The social-network SDK. On desktop there is no such SDK: Init succeeds at
// once whatever the settings hold (the app id only matters on a
// phone) and calls the init callback before it returns; the SDK never
// covers the app, so the hide callback runs only through SimulateHide.
// Main thread only.
#include <functional>

namespace vp {

class SocialSdk {
public:
    static SocialSdk& Instance();

    bool IsInitialized() const { return initialized_; }
    // `hideCallback(isGameShown)` is kept for when the SDK's own screens
    // cover (false) or uncover (true) the app.
    void Init(std::function<void()> initCallback, std::function<void(bool)> hideCallback);
    // Reports that the app came to the front; ignored (and logged) before
    // a successful Init.
    void ActivateApp();
    int ActivationCount() const { return activations_; }

    // Test hooks: the SDK showing or hiding its screens, and an Init that
    // fails (the callback still runs, IsInitialized stays false).
    void SimulateHide(bool isGameShown);
    void SetInitFails(bool fails) { init_fails_ = fails; }
    void Reset();

private:
    bool initialized_ = false;
    bool init_fails_ = false;
    int activations_ = 0;
    std::function<void(bool)> hide_callback_;
};

}  // namespace vp
