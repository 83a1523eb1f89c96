#include "core/Static_Val.h"

#include "platform/log/Log.h"

void Static_Val::SetEventSink(std::weak_ptr<void> life, EventSink sink) {
    sinkLife_ = sink ? std::move(life) : std::weak_ptr<void>();
    sink_ = std::move(sink);
}

bool Static_Val::HasEventSink() { return sink_ && !sinkLife_.expired(); }

float Static_Val::Map(float Value, float ValueMin, float ValueMax, float TargetMin, float TargetMax) {
    return (Value - ValueMin) * (TargetMax - TargetMin) / (ValueMax - ValueMin) + TargetMin;
}

void Static_Val::LogEvent(const std::string& name) {
    if (HasEventSink()) {
        sink_(name);
        return;
    }
    vp::Log::Warning("Analytics is not running; event not sent: " + name);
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
}
