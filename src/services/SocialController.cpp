#include "services/SocialController.h"

#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#if __has_include("platform/backend/SocialSdk.h")
#include "platform/backend/SocialSdk.h"
#define VP_HAS_SOCIAL 1
#endif

void SocialController::Awake() {
#ifdef VP_HAS_SOCIAL
    auto& sdk = vp::SocialSdk::Instance();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    sdk.Init(InitCallback, OnHideUnity);
#endif
}

void SocialController::InitCallback() {
#ifdef VP_HAS_SOCIAL
    if (vp::SocialSdk::Instance().IsInitialized()) {
        vp::SocialSdk::Instance().ActivateApp();
        return;
    }
#endif
    vp::Log::Info("Failed to Initialize the social SDK");
}

void SocialController::OnHideUnity(bool isGameShown) { vp::Time::SetTimeScale(isGameShown ? 1.f : 0.f); }
