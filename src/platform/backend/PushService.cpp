// Desktop push service: handler lists fed by the delivery hooks.
#include "platform/backend/PushService.h"

namespace vp {

PushService& PushService::Instance() {
    static PushService instance;
    return instance;
}

void PushService::DeliverMessage(const std::string& from, std::map<std::string, std::string> data) {
    PushMessage message{from, std::move(data)};
    message_received_.Invoke(message);
}

void PushService::Reset() {
    token_received_.Clear();
    message_received_.Clear();
    registration_on_init_ = false;
}

}  // namespace vp
