#pragma once
// The push-message service of the app's cloud. On desktop there is no push
// transport: nothing arrives by itself, and tests and the headless driver
// feed tokens and messages through DeliverToken/DeliverMessage. A phone
// build hands over what its SDK receives the same way, on the main
// thread, since handlers may touch engine objects.
#include <functional>
#include <map>
#include <string>

#include "platform/signal/Signal.h"

namespace vp {

struct PushMessage {
    std::string from;                         // the sender field
    std::map<std::string, std::string> data;  // the payload; the app does not read it
};

class PushService {
public:
    static PushService& Instance();

    Signal<const std::string&>& TokenReceived() { return token_received_; }
    Signal<const PushMessage&>& MessageReceived() { return message_received_; }

    // Shorthands for the lists' Connect; each returns an id for
    // Unsubscribe on the same list. The two-text form gets the sender and
    // the payload as a compact JSON object.
    int SubscribeTokenReceived(SignalOwner owner, std::function<void(const std::string& token)> handler);
    int SubscribeMessageReceived(SignalOwner owner, std::function<void(const PushMessage&)> handler);
    int SubscribeMessageReceived(SignalOwner owner,
                                 std::function<void(const std::string& from, const std::string& dataJson)> handler);

    // Whether the device's token is registered at start-up. Off until the
    // app turns it on; on desktop it is only remembered.
    void SetTokenRegistrationOnInitEnabled(bool enabled) { registration_on_init_ = enabled; }
    bool IsTokenRegistrationOnInitEnabled() const { return registration_on_init_; }

    void DeliverToken(const std::string& token) { token_received_.Invoke(token); }
    void DeliverMessage(const std::string& from, std::map<std::string, std::string> data = {});

    // Drops every handler and setting; for tests.
    void Reset();

private:
    Signal<const std::string&> token_received_;
    Signal<const PushMessage&> message_received_;
    bool registration_on_init_ = false;
};

}  // namespace vp
