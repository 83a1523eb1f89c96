/*
 * Keeps the event sink and the reset of the shared app state. An event name passes the consent
 * check first, then goes to the sink while its owner lives, else to the log.
 */
#include "core/Static_Val.h"

#include "core/ChildEvents.h"
#include "core/PrefKeys.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

void Static_Val::SetEventSink(std::weak_ptr<void> life, EventSink sink) {
    // Must come before the next line, which moves `sink` away and leaves nothing reliable to test.
    sinkLife_ = sink ? std::move(life) : std::weak_ptr<void>();
    sink_ = std::move(sink);
}

bool Static_Val::HasEventSink() { return sink_ && !sinkLife_.expired(); }

float Static_Val::Map(float Value, float ValueMin, float ValueMax, float TargetMin, float TargetMax) {
    // 5 from 0..10 onto 0..100 gives 5 * 100 / 10 + 0 = 50. ValueMin and ValueMax must differ,
    // since their difference is the divisor.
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
    // A name about the child is withheld from the log even after consent.
    vp::Log::Warning("Analytics is not running; event not sent: " +
                     (aboutTheChild ? std::string("(about the child, not shown)") : name));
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
