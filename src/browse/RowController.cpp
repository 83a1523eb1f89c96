// Checks a grid row's slot arrays when the row starts.
#include "browse/RowController.h"

#include "platform/log/Log.h"

// Keeps a row's four lists parallel, so one index means the same slot in each; a count other than
// kSlots is only logged here, and SlotComplete does the per-slot test.
void RowController::Start() {
    if (Images.size() != kSlots || Canvas.size() != kSlots || Mask.size() != kSlots ||
        PhotoZone.size() != kSlots)
        vp::Log::Warning("Missing Object Referance !");
}

void RowController::AddSlot(vp::GameObject* tile, vp::ImageView* frame, vp::ImageView* mask,
                            vp::ImageView* picture) {
    // A null tile still adds an empty reference, keeping later slots aligned.
    Images.push_back(tile ? tile->ref() : vp::Ref<vp::GameObject>());
    Canvas.push_back(vp::MakeRef(frame));
    Mask.push_back(vp::MakeRef(mask));
    PhotoZone.push_back(vp::MakeRef(picture));
}

bool RowController::SlotComplete(int i) const {
    if (i < 0) return false;
    size_t k = size_t(i);
    // Each list has its own bounds check, because the public vectors can differ in length.
    return k < Images.size() && Images[k] && k < Canvas.size() && Canvas[k] && k < Mask.size() &&
           Mask[k] && k < PhotoZone.size() && PhotoZone[k];
}
