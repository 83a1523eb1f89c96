#pragma once
// One row of the category grid: three slots, each with its tile object (the
// button; a "Delete" badge child for edit mode), its frame image, its mask
// image and its picture image, listed slot by slot. The references read as
// empty once a slot is gone (the build trims the last row's empty slots).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/ImageView.h"

class RowController : public vp::Component {
public:
    std::vector<vp::Ref<vp::GameObject>> Images;
    std::vector<vp::Ref<vp::ImageView>> Canvas;
    std::vector<vp::Ref<vp::ImageView>> Mask;
    std::vector<vp::Ref<vp::ImageView>> PhotoZone;

    static constexpr int kSlots = 3;

    void Start() override;
    // Appends one slot's four references.
    void AddSlot(vp::GameObject* tile, vp::ImageView* frame, vp::ImageView* mask, vp::ImageView* picture);
    // True when slot `i` has all four references and they still exist.
    bool SlotComplete(int i) const;
};
