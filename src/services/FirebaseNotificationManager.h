#pragma once
// Listens to the push-message service and logs what arrives. Token values
// are never written to the log.
#include "platform/engine/Component.h"

class FirebaseNotificationManager : public vp::Component {
public:
    void Start() override;
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const std::string& from);
};
