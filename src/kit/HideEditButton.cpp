/*
 * Enables, sounds and dims a button according to whether the library holds a user photo. Apply
 * remembers the library and its photo count, and Update applies again when either differs.
 */
#include "kit/HideEditButton.h"

#include "core/Static_Val.h"
#include "kit/ButtonCode.h"
#include "platform/ui/Button.h"

bool HideEditButton::HasOwnPhoto(const DataBase* db) {
    if (!db) return false;
    for (const auto& p : db->PhotoIDs)
        if (p && p->PhotoCategory == PhotoCategory::User) return true;
    return false;
}

void HideEditButton::Apply() {
    seen_ = Static_Val::DB.get();
    seenCount_ = seen_ ? seen_->PhotoIDs.size() : 0;
    const bool on = HasOwnPhoto(seen_);
    if (auto* b = GetComponent<vp::Button>()) b->interactable = on;
    if (auto* code = GetComponent<ButtonCode>()) code->ActiveSound = on;
    if (auto* go = gameObject()) go->alpha = on ? 1.f : 0.5f;
}

void HideEditButton::Start() { Apply(); }

void HideEditButton::Update() {
    // An import or a deletion changes the list in place.
    const DataBase* db = Static_Val::DB.get();
    // Comparing the pointer and the count spares a walk through the photos in each frame.
    if (db != seen_ || (db && db->PhotoIDs.size() != seenCount_)) Apply();
}
