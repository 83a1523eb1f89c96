// Desktop push service: handler lists fed by the delivery hooks.
#include "platform/cloud/PushService.h"

#include <nlohmann/json.hpp>

namespace vp {

PushService& PushService::Instance() {
    static PushService instance;
    return instance;
}

int PushService::SubscribeTokenReceived(SignalOwner owner, std::function<void(const std::string&)> handler) {
    return token_received_.Connect(owner, std::move(handler));
}

int PushService::SubscribeMessageReceived(SignalOwner owner, std::function<void(const PushMessage&)> handler) {
    return message_received_.Connect(owner, std::move(handler));
}

int PushService::SubscribeMessageReceived(SignalOwner owner,
                                          std::function<void(const std::string&, const std::string&)> handler) {
    // An empty handler is wrapped as well, so the lambda has to test it. A payload with a = "1"
    // arrives as {"a":"1"}, an empty one as {}.
    return message_received_.Connect(owner, [handler = std::move(handler)](const PushMessage& m) {
        if (handler) handler(m.from, nlohmann::json(m.data).dump());
    });
}

void PushService::DeliverMessage(const std::string& from, std::map<std::string, std::string> data) {
    // Handlers get a reference to this local message; one that needs it after returning must keep
    // a copy.
    PushMessage message{from, std::move(data)};
    message_received_.Invoke(message);
}

void PushService::Reset() {
    // The signals are emptied, not replaced, so references obtained from TokenReceived and
    // MessageReceived stay valid.
    token_received_.Clear();
    message_received_.Clear();
    registration_on_init_ = false;
}

}  // namespace vp
