#pragma once
// The one analytics component: forwards event names, lower-cased, to the
// analytics service. The first instance lives for the whole run; copies that
// later scenes carry destroy themselves.
#include <string>

#include "platform/engine/Component.h"

class Analytics : public vp::Component {
public:
    static Analytics* Instance() { return instance_.get(); }

    void Awake() override;
    void LogEvent(const std::string& EventName);

private:
    static inline vp::Ref<Analytics> instance_;
};
