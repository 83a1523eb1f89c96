/*
 * Moves the tutorial carousel, hands pointer events on to UserInfo and Confirm, and keeps button
 * art in step with button state. The animator controller is the contract between the swipe logic
 * and the view: its state and "Time" say where the row of pages belongs, and TutorialCarousel
 * reads them in each LateUpdate, reacts to a changed state, glides the row and then spends the
 * button triggers. SwipeArea looks UserInfo up at each event, while SlideKnob needs its Target
 * wired beforehand.
 */
#include "shell/MenuComponents.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <cmath>

#include "core/PrefKeys.h"
#include "kit/ButtonCode.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "shell/Confirm.h"
#include "shell/UserInfo.h"

namespace shell {
using namespace vp;

// Built on the first call and then shared by every caller, so a change made to the returned
// controller reaches all its users.
ControllerPtr TutorialController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        for (const char* s : {"Tutorial_1", "Tutorial_2", "Tutorial_3", "Tut_1-2_Swipe", "Tut_2-3_Swipe"})
            ctl->AddState(s);
        ctl->Param("State", ParamType::Int).Param("Time", ParamType::Float).Param("Ended", ParamType::Bool);
        for (const char* t : {"Next", "Prew", "Next_Enter", "Next_Loop", "End", "NotEnd"})
            ctl->Param(t, ParamType::Trigger);
        // Both the trigger and the matching "State" are needed, so "State" must hold the
        // destination page when the trigger is used.
        auto on = [&](const char* from, const char* trig, int state, const char* to) {
            ctl->When(from, to, {{CondKind::Trigger, trig}, {CondKind::Equals, "State", float(state)}});
        };
        // Going from page 1 to page 2 takes two steps: "Next" with State 1 enters the move, and a
        // further "Next" with State 1 lands on Tutorial_2. "Prew" with State 0 during the move
        // returns to Tutorial_1 instead.
        on("Tutorial_1", "Next", 1, "Tut_1-2_Swipe");
        on("Tutorial_2", "Next", 2, "Tut_2-3_Swipe");
        on("Tutorial_2", "Prew", 0, "Tut_1-2_Swipe");
        on("Tutorial_3", "Prew", 1, "Tut_2-3_Swipe");
        on("Tut_1-2_Swipe", "Next", 1, "Tutorial_2");
        on("Tut_1-2_Swipe", "Prew", 0, "Tutorial_1");
        on("Tut_2-3_Swipe", "Next", 2, "Tutorial_3");
        on("Tut_2-3_Swipe", "Prew", 1, "Tutorial_2");
        // A move whose progress is exactly at its end lands on its page even
        // when its trigger was spent on entering the move (a very fast flick).
        auto arrived = [&](const char* from, int state, bool forward, const char* to) {
            // 0.99999994 is the largest float below 1, so "greater than" it means 1 or more; the
            // negative limit does the same for -1.
            ctl->When(from, to,
                      {{CondKind::Equals, "State", float(state)},
                       {forward ? CondKind::Greater : CondKind::Less, "Time", forward ? 0.99999994f : -0.99999994f}});
        };
        arrived("Tut_1-2_Swipe", 1, true, "Tutorial_2");
        arrived("Tut_1-2_Swipe", 0, false, "Tutorial_1");
        arrived("Tut_2-3_Swipe", 2, true, "Tutorial_3");
        arrived("Tut_2-3_Swipe", 1, false, "Tutorial_2");
        return ctl;
    }();
    return c;
}

namespace {
// Gives 1 to 3 for a resting page and 0 for a move, which callers use as "not on a page".
int PageOf(const std::string& s) {
    if (s == "Tutorial_1") return 1;
    if (s == "Tutorial_2") return 2;
    if (s == "Tutorial_3") return 3;
    return 0;
}
void Fire(GameObject* o, const char* trigger) {
    if (o)
        if (auto* a = o->GetComponent<Animator>()) a->SetTrigger(trigger);
}
}  // namespace

bool TutorialCarousel::CheckWiring() {
    return vp::CheckWires(*this, "TutorialCarousel",
                          {{"Anim", Anim}, {"Pages", Pages}, {"NextButton", NextButton}, {"LetsButton", LetsButton},
                           {"CloseButton", CloseButton}, {"Dots", Dots}, {"Events", Events}});
}

// Setting last_ to the first page keeps LateUpdate from treating the restart as an arrival, and
// clearing the triggers keeps one left from the last visit from firing. The row jumps to 0 instead
// of gliding back.
void TutorialCarousel::OnEnable() {
    // Like an animator that is switched on again, the carousel starts over.
    Anim->Play("Tutorial_1");
    Anim->SetFloat("Time", 0);
    Anim->SetInteger("State", 0);
    for (const char* t : {"Next", "Prew", "Next_Enter", "Next_Loop", "End", "NotEnd"}) Anim->ResetTrigger(t);
    last_ = "Tutorial_1";
    origin_ = 0;
    shown_ = 0;
    Pages->localPosition.x = 0;
    LetsButton->SetActive(false);
    NextButton->SetActive(true);
    // The key's presence counts, not its value.
    CloseButton->SetActive(Prefs::HasKey(PrefKeys::Done));
}

// Only resting pages update origin_, so it still names the starting page throughout a move: after
// Tutorial_2 it is 1. Leaving page 3, even for a swipe that later falls back, raises "NotEnd",
// which the same LateUpdate spends further down.
void TutorialCarousel::Entered(const std::string& state, const std::string& left) {
    int page = PageOf(state);
    if (page) {
        origin_ = page - 1;
        Events->ReState();
        if (page == 3) {
            Events->ActiveLetsButton();
            Events->Ended();
        }
    }
    if (PageOf(left) == 3) Anim->SetTrigger("NotEnd");
}

void TutorialCarousel::LateUpdate() {
    const std::string& state = Anim->CurrentStateName();
    if (state != last_) {
        // Copied before last_ is overwritten, since Entered needs both names.
        std::string left = last_;
        last_ = state;
        Entered(state, left);
    }
    float target;
    int page = PageOf(state);
    float t = std::clamp(Anim->GetFloat("Time"), -1.f, 1.f);
    if (page) {
        target = -float(page - 1) * PageWidth;
    } else {
        // During a move the row follows "Time" from the page it started on.
        int lo = state == "Tut_2-3_Swipe" ? 1 : 0;
        // From page 2 (origin_ 1) with width 1920, Time 0.5 gives -1920 - 960 = -2880. The clamp
        // keeps the row between the move's two pages, here -3840 to -1920, so a Time of the wrong
        // sign holds it at the edge.
        target = std::clamp(-float(origin_) * PageWidth - t * PageWidth, -float(lo + 1) * PageWidth,
                            -float(lo) * PageWidth);
    }
    // At rest it counts no time, so that a still screen may sleep.
    if (shown_ != target) {
        // The exponential makes the glide equally fast at any frame rate; at 60 frames a second it
        // covers about 23% of the remaining way each frame. Unscaled time keeps it independent of
        // the time scale.
        float k = 1.f - std::exp(-Time::unscaledDeltaTime() * 16.f);
        shown_ += (target - shown_) * k;
        // Without this snap the row would only creep closer and the rest check above would keep
        // failing.
        if (std::fabs(target - shown_) < 0.5f) shown_ = target;
    }
    Pages->localPosition.x = shown_;

    // Rounds to the nearest page, so the dots change halfway through a glide, not on arrival.
    int current = int(std::lround(-shown_ / PageWidth));
    for (size_t i = 0; i < Dots.size(); ++i) {
        bool on = int(i) == current;
        Dots[i]->color = on ? kDotOn : kDotOff;
        Dots[i]->gameObject()->size = on ? kDotOnSize : kDotOffSize;
        Dots[i]->cornerRadius = (on ? kDotOnSize : kDotOffSize).y / 2;
    }

    // No transition in the controller uses these four triggers. They serve as messages, cleared by
    // hand here so that each is acted on once.
    if (Anim->IsTriggerSet("Next_Enter")) {
        Anim->ResetTrigger("Next_Enter");
        Fire(NextButton, "Click");
    }
    if (Anim->IsTriggerSet("Next_Loop")) {
        Anim->ResetTrigger("Next_Loop");
        Fire(LetsButton->activeSelf() ? LetsButton : NextButton, "Wiggle");
    }
    if (Anim->IsTriggerSet("End")) {
        Anim->ResetTrigger("End");
        LetsButton->SetActive(true);
        if (auto* a = LetsButton->GetComponent<Animator>()) a->Play("Enter");
        NextButton->SetActive(false);
    }
    // Checked after "End", so if both are set in one frame the Next button wins.
    if (Anim->IsTriggerSet("NotEnd")) {
        Anim->ResetTrigger("NotEnd");
        LetsButton->SetActive(false);
        NextButton->SetActive(true);
    }
}

// Press and release use the bool overload of TutorialSwipe, and drags the one taking the pointer
// data.
void SwipeArea::OnPointerDown(const PointerData&) {
    if (auto* u = UserInfo::Instance()) u->TutorialSwipe(true);
}
void SwipeArea::OnPointerUp(const PointerData&) {
    if (auto* u = UserInfo::Instance()) u->TutorialSwipe(false);
}
void SwipeArea::OnDrag(const PointerData& p) {
    if (auto* u = UserInfo::Instance()) u->TutorialSwipe(p);
}

bool SlideKnob::CheckWiring() { return vp::CheckWires(*this, "SlideKnob", {{"Target", Target}}); }

void SlideKnob::OnPointerDown(const PointerData&) {
    dragging_ = false;
    Target->StartConfirm();
}
void SlideKnob::OnBeginDrag(const PointerData&) {
    dragging_ = true;
    Target->BeginDrag();
}
void SlideKnob::OnEndDrag(const PointerData&) {
    dragging_ = false;
    Target->EndDrag();
}
// With a drag under way the release is left to OnEndDrag; otherwise this is the only call that
// ends what StartConfirm began.
void SlideKnob::OnPointerUp(const PointerData&) {
    if (!dragging_) Target->EndDrag();
}

// Read again every frame, so code that changes interactable need not touch the art. The button and
// image must sit on this same object, or nothing happens.
void ChosenLook::LateUpdate() {
    auto* b = GetComponent<Button>();
    auto* img = GetComponent<ImageView>();
    if (b && img) img->texture = b->interactable ? Normal : Chosen;
}

void DisabledLook::LateUpdate() {
    auto* b = GetComponent<Button>();
    auto* img = GetComponent<ImageView>();
    if (b && img) img->texture = b->interactable ? Normal : Disabled;
}

}  // namespace shell
