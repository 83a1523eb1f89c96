/*
 * Runs the main menu's first start, the child's profile and the tutorial carousel, with the stored
 * preferences deciding which of them is shown. Awake either opens the menu or the tutorial and
 * form; SaveProfile stores the form, and SendInformation passes it on once consent is stored, so
 * saving and consenting may come in either order. In the carousel a press, drag or Next button
 * writes the animator's "Time" and "State", and Update finishes what was begun. SwipeTimeStuck is
 * the state they share: zero means the carousel takes input, anything else is the progress of an
 * automatic move that must land first.
 */
#include "shell/UserInfo.h"
#include "platform/engine/Wiring.h"

#include "kit/ParentialControl.h"

#include <cmath>

#include "core/LibraryLoader.h"
#include "kit/ButtonCode.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/cloud/AnalyticsClient.h"
#include "platform/cloud/DeviceId.h"
#include "platform/cloud/PushService.h"
#include "platform/cloud/RealtimeDatabase.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "shell/MenuController.h"
#include "shell/Settings.h"

using vp::Prefs;

const char* UserInfo::AgeString(int age) {
    switch (age) {
        case 1: return "0_24M";
        case 3: return "24_36M";
        case 4: return "4_5";
        case 5: return "5_and_older";
        default: return "";
    }
}

const char* UserInfo::AgeLabel(int age) {
    switch (age) {
        case 1:
        case 2: return "0-24M";
        case 3: return "24-36M";
        case 4: return "Age 4-5";
        case 5: return "Age 5+";
        default: return "";
    }
}

// Counts lead bytes and skips continuation bytes, so the text must be valid UTF-8. The two bytes
// C3 96 count as 1, while the four bytes F0 9F 98 80 count as 2, which is enough for SaveProfile
// to take that single symbol as a name.
size_t UserInfo::Utf16Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        // A code point beyond the basic plane takes a surrogate pair.
        n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

bool UserInfo::CheckWiring() {
    return vp::CheckWires(*this, "UserInfo",
                          {{"Parent", Parent}, {"IntroPanel", IntroPanel}, {"ProfilPanel", ProfilPanel},
                           {"GDPRPanel", GDPRPanel}, {"MenuController", MenuController}, {"Boy_Frame", Boy_Frame},
                           {"Girl_Frame", Girl_Frame}, {"CloseButton", CloseButton}, {"FoodNupi", FoodNupi},
                           {"Age1", Age1}, {"Age3", Age3}, {"Age4", Age4}, {"Age5", Age5},
                           {"ConfirmButton", ConfirmButton}, {"TutorialAnim", TutorialAnim},
                           {"NameInput", NameInput}});
}

void UserInfo::Awake() {
    instance_ = vp::MakeRef(this);
    ButtonCode::Menu = {vp::MakeRef(TutorialAnim), FoodNupi->ref()};
    // A drag of half the screen's width is a whole page turn; on a screen 1920 wide that is 960
    // pixels.
    SwipeLenght = vp::Screen::width() / 2;
    vp::AnalyticsClient::Instance().SetCollectionEnabled(true);
    if (auto* t = FoodNupi->GetComponentInChildren<vp::Text>(true)) t->text.clear();
    // The singleton and the lines above serve whatever scene holds this component; the start
    // procedure below belongs to the main menu alone.
    if (vp::World::Get().ActiveSceneName() != "MainMenu") return;
    LibraryLoader::StartupLoad(*this);
    if (Prefs::HasKey(PrefKeys::Tutorial)) Prefs::SetInt(PrefKeys::Tutorial, 1001);
    // The presence of this key, not its value, marks a saved profile. Without it both switches are
    // stored as on and the form starts with a boy of the first age band, so Gender, Age and Age_S
    // are filled even if the parent touches only the name.
    if (Prefs::HasKey(PrefKeys::Done)) {
        MenuController->SetActive(true);
        Parent->SetActive(true);
    } else {
        Prefs::SetInt(PrefKeys::Sound, 1);
        Prefs::SetInt(PrefKeys::Music, 1);
        Parent->SetActive(false);
        IntroPanel->SetActive(true);
        ProfilPanel->SetActive(true);
        ConfirmGender(true);
        ConfirmAge(1);
    }
    ScheduleNextLoop();
}

// ---------------------------------------------------------------- the form

void UserInfo::ConfirmGender(bool isBoy) {
    Gender = isBoy ? "Boy" : "Girl";
    Boy_Frame->SetActive(isBoy);
    Girl_Frame->SetActive(!isBoy);
}

void UserInfo::EnableAllAges() {
    for (vp::Button* b : {Age1, Age3, Age4, Age5}) b->interactable = true;
}

// A button that is not interactable is the mark of the chosen age, so all four are enabled first;
// otherwise the earlier choice would stay marked beside the new one.
void UserInfo::ConfirmAge(int _Age) {
    Age = _Age;
    EnableAllAges();
    vp::Button* chosen = nullptr;
    switch (_Age) {
        case 1: chosen = Age1; break;
        case 3: chosen = Age3; break;
        case 4: chosen = Age4; break;
        case 5: chosen = Age5; break;
        default: return;
    }
    Age_S = AgeString(_Age);
    if (chosen) chosen->interactable = false;
}

// Checks everything before the first write, so a refused form leaves the stored profile as it was.
// A name of one unit or none plays the warning and empties the field, with the form still open.
void UserInfo::SaveProfile() {
    Name = NameInput->text();
    if (Utf16Length(Name) <= 1) {
        if (auto* a = ProfilPanel->GetComponent<vp::Animator>()) a->SetTrigger("Warning");
        NameInput->SetText("");
        return;
    }
    if (Age == 0) return;
    Prefs::SetString(PrefKeys::Username, Name);
    Prefs::SetString(PrefKeys::Done, Name);
    Prefs::SetInt(PrefKeys::Age, Age);
    Prefs::SetString(PrefKeys::Age_S, Age_S);
    Prefs::SetString(PrefKeys::Gender, Gender);
    ProfilPanel->SetActive(false);
    // The path is made active before the mascot is placed on it, and Place comes after the
    // preferences are written, so that it can go by the new age.
    MenuController->SetActive(true);
    if (auto* m = MenuController->GetComponent<::MenuController>()) m->Place();
    Parent->SetActive(true);
    if (auto* s = ::Settings::Instance()) s->Refresh();
    // The form was the grown-ups' side; the next way in asks again.
    ParentialControl::EndVisit();
    SendInformation();
}

// Sends the working fields, not the preferences, so a caller must have filled Name, Gender, Age
// and Age_S. SaveProfile has them from the form and ConfirmGDPR reads them back.
void UserInfo::SendInformation() {
    // Nothing about the child leaves the device before consent; the saved
    // profile goes out when consent is confirmed.
    if (Prefs::GetInt(PrefKeys::GDPR) != 1) {
        vp::Log::Info("Profile kept on this device until consent is given");
        return;
    }
    vp::PushService::Instance().SetTokenRegistrationOnInitEnabled(true);
    Static_Val::LogEvent("kid_gender_" + Gender);
    Static_Val::LogEvent("save_profile");
    Static_Val::LogEvent("kid_age_" + Age_S);
    WriteProfileRecord();
}

void UserInfo::WriteProfileRecord() {
    auto& db = vp::RealtimeDatabase::Instance();
    auto node = [](const char* key) {
        return "Users/" + vp::DatabasePathSegment(vp::DeviceId::Get()) + "/" + key;
    };
    db.SetValue(node("Baby_Name"), Name);
    db.SetValue(node("Baby_Age"), Age);
    db.SetValue(node("Baby_Gender"), Gender);
}

void UserInfo::ShowProfile() {
    ProfilPanel->SetActive(true);
    CloseButton->SetActive(true);
    NameInput->SetText(Prefs::GetString(PrefKeys::Username));
    // Any stored value other than "Boy" selects the girl, the same reading that ConfirmGDPR uses.
    ConfirmGender(Prefs::GetString(PrefKeys::Gender) == "Boy");
    ConfirmAge(Prefs::GetInt(PrefKeys::Age));
}

// ---------------------------------------------------------------- tutorial and consent

void UserInfo::TutorialStart() {
    Static_Val::LogEvent("parents_intro_button");
    StopTutorialMoves();
    IntroPanel->SetActive(true);
}

void UserInfo::StopTutorialMoves() {
    // A move or reminder left running would go on under a closed carousel
    // and hold off the Next of its next showing.
    CancelInvoke("ActiveNextButtonLoop");
    SwipeTimeStuck = 0;
    StartPoz = {};
    Dragging = MovigLeft = MovingRight = false;
}

void UserInfo::TutorialEnd() {
    Static_Val::LogEvent("intro_lets_start_button");
    StopTutorialMoves();
    IntroPanel->SetActive(false);
    // The consent step follows the tutorial only while no answer is stored, so a tutorial reopened
    // later just closes.
    if (!Prefs::HasKey(PrefKeys::GDPR)) GDPRPanel->SetActive(true);
}

void UserInfo::AcceptPrivacyPolicyToogle(bool State) {
    ConfirmButton->interactable = State;
}

void UserInfo::ConfirmGDPR() {
    // Must be read before the next line stores the consent, or the profile kept back would never
    // count as a first consent. Confirming again sends nothing.
    bool first = Prefs::GetInt(PrefKeys::GDPR) != 1;
    Prefs::SetInt(PrefKeys::GDPR, 1);
    // A profile saved before consent was kept back; it goes out now.
    if (first && Prefs::HasKey(PrefKeys::Done)) {
        // After a restart Awake does not load a saved profile into the working fields, so they are
        // filled here before sending.
        Name = Prefs::GetString(PrefKeys::Username);
        Gender = Prefs::GetString(PrefKeys::Gender) == "Boy" ? "Boy" : "Girl";
        Age = Prefs::GetInt(PrefKeys::Age);
        Age_S = Prefs::GetString(PrefKeys::Age_S);
        SendInformation();
    }
}

// ---------------------------------------------------------------- carousel

int UserInfo::Page() const {
    if (TutorialAnim->IsInState("Tutorial_1")) return 1;
    if (TutorialAnim->IsInState("Tutorial_2")) return 2;
    if (TutorialAnim->IsInState("Tutorial_3")) return 3;
    return 0;
}

// A trigger stays set until a transition uses it, so a leftover "Prew" could turn the carousel
// back right after a "Next". Both are cleared before one is set.
void UserInfo::SetMove(const char* trigger) {
    TutorialAnim->ResetTrigger("Prew");
    TutorialAnim->ResetTrigger("Next");
    TutorialAnim->SetTrigger(trigger);
}

// Cancelling first keeps a single reminder pending, so the delay of 7 seconds counts from the
// latest press or release.
void UserInfo::ScheduleNextLoop() {
    CancelInvoke("ActiveNextButtonLoop");
    Invoke("ActiveNextButtonLoop", NextLoopDelay, [this] { ActiveNextButtonLoop(); });
}

void UserInfo::ActiveNextButtonLoop() {
    CancelInvoke("ActiveNextButtonLoop");
    TutorialAnim->SetTrigger("Next_Loop");
}

void UserInfo::TutorialSwipe(bool state) {
    if (!state) {
        StartPoz = {};
        Dragging = MovigLeft = MovingRight = false;
        float t = TutorialAnim->GetFloat("Time");
        // Anything short of a whole page finishes by itself, however close
        // to the end it was let go; a whole page has already landed.
        SwipeTimeStuck = (t <= -1.f || t >= 1.f) ? 0.f : t;
        ScheduleNextLoop();
        return;
    }
    // A press during an automatic move is dropped: the zero start point makes the drag handler
    // ignore its later events too, even after the move has landed.
    if (SwipeTimeStuck != 0) {
        StartPoz = {};
        Dragging = false;
        return;
    }
    SwipeTimeStuck = 0;
    // A press that does not move releases at 0 and so moves nothing, even
    // when an earlier move left "Time" elsewhere.
    if (Page() != 0) TutorialAnim->SetFloat("Time", 0);
    StartPoz = vp::Input::touchCount() > 0 ? vp::Input::GetTouch(0).position : vp::Input::mousePosition();
    ScheduleNextLoop();
}

// Turns the distance from the press into "Time". Direction comes from x alone, but the distance is
// the straight line, so vertical travel counts towards the turn as well. Page() is 0 once the
// animator has left a resting page, and then "State" stays as the start of the drag set it.
void UserInfo::TutorialSwipe(const vp::PointerData& eventData) {
    if (SwipeTimeStuck != 0) return;
    CurrentPoz = eventData.screenPosition;
    // A start point of exactly zero stands for no press.
    if (StartPoz.x == 0 && StartPoz.y == 0) return;
    float L = float(SwipeLenght > 0 ? SwipeLenght : 1);
    float d = (CurrentPoz - StartPoz).Length();
    int page = Page();
    if (CurrentPoz.x - StartPoz.x < 0) {
        // Moving left turns to the next page.
        if (!Dragging) {
            // The flag keeps the direction in which the drag set out, so that the other branch can
            // notice a reversal.
            MovingRight = true;
            if (page == 3) {
                SwipeTimeStuck = 0;
                return;
            }
            if (page == 1) TutorialAnim->SetInteger("State", 1);
            if (page == 2) TutorialAnim->SetInteger("State", 2);
            SetMove("Next");
            Dragging = true;
            Static_Val::LogEvent("intro_back_count");
        }
        // The drag set out to the right and has crossed back over its start, so it ends as if
        // released. If "Time" was last -0.2, Update carries it on to -1, not forward.
        if (MovigLeft) {
            if (page == 1) TutorialAnim->SetInteger("State", 1);
            if (page == 2) TutorialAnim->SetInteger("State", 2);
            TutorialSwipe(false);
            return;
        }
        float T = d / L;
        TutorialAnim->SetFloat("Time", T);
        // "Time" is cut to exactly 1 before the release, which then sees a whole page and leaves
        // no automatic move behind.
        if (T > 1) {
            SetMove("Next");
            TutorialAnim->SetFloat("Time", 1);
            TutorialSwipe(false);
        }
    } else {
        // Moving right (or not at all) goes back a page.
        if (!Dragging) {
            MovigLeft = true;
            if (page == 1) {
                SwipeTimeStuck = 0;
                return;
            }
            if (page == 2) TutorialAnim->SetInteger("State", 0);
            if (page == 3) TutorialAnim->SetInteger("State", 1);
            SetMove("Prew");
            Dragging = true;
        }
        if (MovingRight) {
            if (page == 2) TutorialAnim->SetInteger("State", 0);
            if (page == 3) TutorialAnim->SetInteger("State", 1);
            TutorialSwipe(false);
            return;
        }
        // The mirror of the leftward case, with "Time" running from 0 down to -1: with L at 960, a
        // distance of 480 maps to 1.5 and gives -0.5.
        float T = 1 - Static_Val::Map(d, -L, 0, 0, 1);
        TutorialAnim->SetFloat("Time", T);
        if (T < -1) {
            SetMove("Prew");
            TutorialAnim->SetFloat("Time", -1);
            TutorialSwipe(false);
        }
    }
}

void UserInfo::Update() {
    if (SwipeTimeStuck == 0) return;
    // A closed carousel must not keep a move pending, since that would block presses and the Next
    // button when it is shown again.
    if (!IntroPanel->activeInHierarchy()) {
        StopTutorialMoves();
        return;
    }
    float step = SwipeSpeed * vp::Time::deltaTime();
    float target = SwipeTimeStuck > 0 ? 1.f : -1.f;
    float diff = target - SwipeTimeStuck;
    // The last step snaps to the target instead of passing it, which is what makes the exact
    // comparison with 1 and -1 below reliable.
    SwipeTimeStuck = std::fabs(diff) <= step ? target : SwipeTimeStuck + (diff > 0 ? step : -step);
    if (SwipeTimeStuck == 1 || SwipeTimeStuck == -1) {
        bool forward = SwipeTimeStuck == 1;
        // "State" counts pages from 0 and is set from the pair being crossed: landing forward
        // between the second and third page gives 2, landing back gives 1.
        if (TutorialAnim->IsInState("Tut_2-3_Swipe"))
            TutorialAnim->SetInteger("State", forward ? 2 : 1);
        else if (TutorialAnim->IsInState("Tut_1-2_Swipe"))
            TutorialAnim->SetInteger("State", forward ? 1 : 0);
        SetMove(forward ? "Next" : "Prew");
        TutorialAnim->SetFloat("Time", SwipeTimeStuck);
        SwipeTimeStuck = 0;
        return;
    }
    TutorialAnim->SetFloat("Time", SwipeTimeStuck);
}

void UserInfo::TutorialNextButton() {
    if (SwipeTimeStuck != 0) return;
    Static_Val::LogEvent("intro_next_button");
    SetMove("Next");
    // A small start value is all Update needs: the other 0.9 at 0.75 a second takes 1.2 seconds.
    // Being non-zero, it also makes further presses of the button return at once until the page
    // has landed.
    SwipeTimeStuck = 0.1f;
    TutorialAnim->SetTrigger("Next_Enter");
    CancelInvoke("ActiveNextButtonLoop");
    int page = Page();
    if (page == 1) TutorialAnim->SetInteger("State", 1);
    if (page == 2) TutorialAnim->SetInteger("State", 2);
}
