/*
 * Reads a stored count to decide which showing of the hint to play, or removes the overlay once
 * the count has reached 4.
 */
#include "kit/TutorialCode.h"

#include "core/PrefKeys.h"
#include "platform/engine/Animator.h"
#include "platform/prefs/Prefs.h"

void TutorialCode::Start() {
    auto* anim = GetComponent<vp::Animator>();
    int shown = 1;
    if (vp::Prefs::HasKey(PrefKeys::Tutorial)) {
        int v = vp::Prefs::GetInt(PrefKeys::Tutorial);
        if (v >= 4) {
            vp::GameObject::Destroy(gameObject());
            return;
        }
        // A stored 1 plays as 2 and a stored 3 as 4.
        shown = v + 1;
    } else {
        vp::Prefs::SetInt(PrefKeys::Tutorial, 1);
    }
    if (anim) {
        anim->SetInteger("Tutorial", shown);
        anim->SetTrigger("Play");
    }
}

void TutorialCode::SkipTutorial() {
    vp::Prefs::SetInt(PrefKeys::Tutorial, 1001);
    vp::GameObject::Destroy(gameObject());
}
