// Checks a grid row's slot arrays when the row starts.
#include "browse/RowController.h"

#include "platform/log/Log.h"

void RowController::Start() {
    if (Images.size() != kSlots || Canvas.size() != kSlots || Mask.size() != kSlots ||
        PhotoZone.size() != kSlots)
        vp::Log::Warning("Missing Object Referance !");
}

bool RowController::SlotComplete(int i) const {
    if (i < 0) return false;
    size_t k = size_t(i);
    return k < Images.size() && Images[k] && k < Canvas.size() && Canvas[k] && k < Mask.size() &&
           Mask[k] && k < PhotoZone.size() && PhotoZone[k];
}
