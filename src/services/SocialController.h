#pragma once
// Starts the social-network SDK, reports app activation, and stops game time
// while the SDK's own screens cover the app.
#include "platform/engine/Component.h"

class SocialController : public vp::Component {
public:
    void Awake() override;
    static void InitCallback();
    static void OnHideUnity(bool isGameShown);
};
