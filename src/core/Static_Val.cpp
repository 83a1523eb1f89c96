#include "core/Static_Val.h"

#include "platform/log/Log.h"
#include "services/Analytics.h"

Analytics* Static_Val::Firebase() { return firebase_.get(); }

void Static_Val::SetFirebase(Analytics* a) { firebase_ = vp::MakeRef(a); }

float Static_Val::Map(float Value, float ValueMin, float ValueMax, float TargetMin, float TargetMax) {
    return (Value - ValueMin) * (TargetMax - TargetMin) / (ValueMax - ValueMin) + TargetMin;
}

void Static_Val::LogEvent(const std::string& name) {
    if (Analytics* a = Firebase()) {
        a->LogEvent(name);
        return;
    }
    vp::Log::Warning("Analytics is not running; event not sent: " + name);
}

void Static_Val::Reset() {
    DB.reset();
    EditMode = false;
    LastImage = -1;
    SelectedDefPhoto.reset();
    EnableRecodBackButton = false;
    SelectedCategory = PhotoCategory::None;
    SelectedCategoryPhotos = std::make_shared<PhotoList>();
    CapturedImage.reset();
    firebase_.reset();
}
