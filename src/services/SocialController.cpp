/*
 * Activates the SDK at once if it is initialized, else leaves that to InitCallback, which tests
 * again because Init can fail.
 */
#include "services/SocialController.h"

#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/cloud/SocialSdk.h"

void SocialController::Awake() {
    auto& sdk = vp::SocialSdk::Instance();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    sdk.Init(InitCallback, OnHideUnity);
}

void SocialController::InitCallback() {
    if (vp::SocialSdk::Instance().IsInitialized()) {
        vp::SocialSdk::Instance().ActivateApp();
        return;
    }
    vp::Log::Info("Failed to Initialize the social SDK");
}

// Showing the game sets the scale to 1, whatever it was before.
void SocialController::OnHideUnity(bool isGameShown) { vp::Time::SetTimeScale(isGameShown ? 1.f : 0.f); }
