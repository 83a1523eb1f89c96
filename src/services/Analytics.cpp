/*
 * Installs the surviving component as Static_Val's event sink, so events logged there reach the
 * analytics client through LogEvent.
 */
#include "services/Analytics.h"

#include <algorithm>
#include <cctype>

#include "core/ChildEvents.h"
#include "core/Static_Val.h"
#include "platform/cloud/AnalyticsClient.h"
#include "platform/engine/World.h"

void Analytics::Awake() {
    // A copy returns here before it can replace the sink or the instance.
    if (instance_ && instance_.get() != this) {
        vp::GameObject::Destroy(gameObject());
        return;
    }
    instance_ = vp::MakeRef(this);
    Static_Val::SetEventSink(weak_from_this(), [this](const std::string& name) { LogEvent(name); });
    vp::World::Get().DontDestroyOnLoad(gameObject());
}

void Analytics::LogEvent(const std::string& EventName) {
    std::string name = EventName;
    // Taking unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    vp::AnalyticsClient::Instance().LogEvent(
        name, EventNamesTheChild(name) ? vp::EventPrivacy::AboutTheChild : vp::EventPrivacy::Plain);
}
