/*
 * Subscribes two handlers that only write to the log when the component starts.
 */
#include "services/FirebaseNotificationManager.h"

#include "platform/log/Log.h"
#include "platform/cloud/PushService.h"

void FirebaseNotificationManager::Start() {
    auto& push = vp::PushService::Instance();
    // The lambdas capture nothing and call static handlers; the component is passed only as the
    // subscriber.
    push.SubscribeTokenReceived(this, [](const std::string& token) { OnTokenReceived(token); });
    // A message's second string is dropped, so just its origin is logged.
    push.SubscribeMessageReceived(this, [](const std::string& from, const std::string&) { OnMessageReceived(from); });
}

void FirebaseNotificationManager::OnTokenReceived(const std::string&) {
    vp::Log::Info("Received a push registration token");
}

void FirebaseNotificationManager::OnMessageReceived(const std::string& from) {
    vp::Log::Info("Received a new message from: " + from);
}
