#pragma once
// One row of the category grid: three slots, each with its tile object (the
// button; a "Delete" badge child for edit mode), its frame image, its mask
// image and its picture image, listed slot by slot.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/ImageView.h"

class RowController : public vp::Component {
public:
    std::vector<vp::GameObject*> Images;
    std::vector<vp::ImageView*> Canvas;
    std::vector<vp::ImageView*> Mask;
    std::vector<vp::ImageView*> PhotoZone;

    static constexpr int kSlots = 3;

    void Start() override;
    // True when slot `i` has all four references.
    bool SlotComplete(int i) const;
};
