#include "services/FirebaseNotificationManager.h"

#include "platform/log/Log.h"
#if __has_include("platform/backend/PushService.h")
#include "platform/backend/PushService.h"
#define VP_HAS_PUSH 1
#endif

void FirebaseNotificationManager::Start() {
#ifdef VP_HAS_PUSH
    auto& push = vp::PushService::Instance();
    push.SubscribeTokenReceived([](const std::string& token) { OnTokenReceived(token); });
    push.SubscribeMessageReceived([](const std::string& from, const std::string&) { OnMessageReceived(from); });
#endif
}

void FirebaseNotificationManager::OnTokenReceived(const std::string&) {
    vp::Log::Info("Received a push registration token");
}

void FirebaseNotificationManager::OnMessageReceived(const std::string& from) {
    vp::Log::Info("Received a new message from: " + from);
}
