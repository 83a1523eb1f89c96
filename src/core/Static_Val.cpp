#include "core/Static_Val.h"

#include "core/ChildEvents.h"
#include "core/PrefKeys.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

void Static_Val::SetEventSink(std::weak_ptr<void> life, EventSink sink) {
    sinkLife_ = sink ? std::move(life) : std::weak_ptr<void>();
    sink_ = std::move(sink);
}

bool Static_Val::HasEventSink() { return sink_ && !sinkLife_.expired(); }

float Static_Val::Map(float Value, float ValueMin, float ValueMax, float TargetMin, float TargetMax) {
    return (Value - ValueMin) * (TargetMax - TargetMin) / (ValueMax - ValueMin) + TargetMin;
}

void Static_Val::LogEvent(const std::string& name) {
    const bool aboutTheChild = EventNamesTheChild(name);
    // Before consent such an event is dropped, not kept for later: consent
    // covers what happens from then on, not the play before it.
    if (aboutTheChild && vp::Prefs::GetInt(PrefKeys::GDPR) != 1) {
        if (!saidNoConsent_)
            vp::Log::Info("Events that name the child's age band or gender are not recorded before consent");
        saidNoConsent_ = true;
        return;
    }
    if (HasEventSink()) {
        sink_(name);
        return;
    }
    vp::Log::Warning("Analytics is not running; event not sent: " +
                     (aboutTheChild ? std::string("(about the child, not shown)") : name));
}

namespace {
bool Probe(const std::atomic<bool>* cancel) {
    std::string url = vp::Settings::Get("probe_url");
    if (url.empty()) {
        vp::Log::Warning("No probe address is set (probe_url); counting as no connection");
        return false;
    }
    double timeout = 3;
    try {
        timeout = std::stod(vp::Settings::Get("probe_timeout_s", "3"));
    } catch (...) {
    }
    if (!(timeout > 0 && timeout <= 60)) timeout = 3;
    long status = vp::HttpGetStatus(url, timeout, cancel);
    return status >= 200 && status <= 298;
}
}  // namespace

bool Static_Val::ControlConnection() { return Probe(nullptr); }

std::shared_ptr<vp::BackgroundJob<bool>> Static_Val::ControlConnectionAsync() {
    // Frames go on while the probe waits for its answer, in every mode.
    return vp::BackgroundJob<bool>::Start([](const std::atomic<bool>& cancel) { return Probe(&cancel); },
                                          vp::FixedStepWait::DoNotWait);
}

void Static_Val::Reset() {
    DB.reset();
    EditMode = false;
    LastImage = -1;
    SelectedDefPhoto.reset();
    PhotoToEdit.reset();
    EnableRecodBackButton = false;
    SelectedCategory = PhotoCategory::None;
    SelectedCategoryPhotos = std::make_shared<PhotoList>();
    CapturedImage.reset();
    sinkLife_.reset();
    sink_ = nullptr;
    saidNoConsent_ = false;
}
