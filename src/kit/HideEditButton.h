#pragma once
// Keeps the main menu's edit button ("My photos") disabled and silent while
// the library holds no own photo.
#include <memory>

#include "core/DataBase.h"
#include "platform/engine/Component.h"

class HideEditButton : public vp::Component {
public:
    void Start() override;
    // The library is loaded in the background on a first start; the button
    // follows it when it arrives.
    void Update() override;

    static bool HasOwnPhoto(const DataBase* db);

private:
    void Apply();
    const DataBase* seen_ = nullptr;
    size_t seenCount_ = 0;
};
