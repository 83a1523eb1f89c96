// The shell: first start and returning user, the profile form's rules, the
// tutorial carousel's press/drag/release table, the age path, settings, the
// slide controls, the shared button handlers, the back key, and the profile
// record written over HTTPS only after consent.
#include <gmock/gmock.h>

#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/AppMain.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "kit/BackKey.h"
#include "kit/ButtonCode.h"
#include "kit/CanvasCode.h"
#include "kit/TutorialCode.h"
#include "platform/cloud/AnalyticsClient.h"
#include "platform/cloud/DeviceId.h"
#include "platform/cloud/RealtimeDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/net_test_server.h"
#include "platform/tls_test_server.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "shell/BackSlider.h"
#include "shell/Confirm.h"
#include "shell/MenuController.h"
#include "kit/ParentialControl.h"
#include "shell/Settings.h"
#include "shell/UserInfo.h"

using vp::Prefs;

namespace {
// Writes a finished profile straight into the preferences, in place of playing the form. Call it
// before the scene is loaded. Age_S comes from UserInfo::AgeString, so the two age keys agree; a
// test that wants them apart sets Age again afterwards. The Tutorial key is left as it is.
void Returning(const std::string& name = "Mia", int age = 3, const char* gender = "Girl") {
    Prefs::SetString("Done", name);
    Prefs::SetString("Username", name);
    Prefs::SetInt("Age", age);
    Prefs::SetString("Age_S", UserInfo::AgeString(age));
    Prefs::SetString("Gender", gender);
    Prefs::SetInt("GDPR", 1);
    Prefs::SetInt("Sound", 1);
    Prefs::SetInt("Music", 1);
}
int Count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }
}  // namespace

// The helpers ask UserInfo::Instance() on each call and keep no pointer, so they can be used again
// after a test has loaded another scene. What the menu shows depends on the preferences at load
// time, so a test sets those first and calls OpenMenu afterwards.
class ShellFlow : public FlowFixture {
protected:
    UserInfo* User() { return UserInfo::Instance(); }
    vp::Animator* Anim() { return User()->TutorialAnim; }
    std::string State() { return Anim()->CurrentStateName(); }
    void OpenMenu() {
        Load("MainMenu");
        Frames(2);
    }
    // A held touch moved from (x0, y0) to (x1, y1) in viewport pixels, then let go.
    void Swipe(int x0, int y0, int x1, int y1, bool letGo = true) {
        Run("press " + std::to_string(x0) + " " + std::to_string(y0));
        Run("move " + std::to_string(x1) + " " + std::to_string(y1));
        if (letGo) Run("release");
    }
    // Settings are behind the gate.
    void OpenSettings() {
        Tap("SettingsButton");
        Step(0.5f);
        // The question is random, so the right button is found from the gate's own answer: an
        // Ansver of 7 means a tap on Answer_7. A failed ASSERT in this helper ends the helper and
        // not the test that called it.
        auto* gate = ParentialControl::Instance();
        ASSERT_TRUE(gate->IsAsking());
        Tap("Answer_" + std::to_string(gate->Ansver));
        Step(0.5f);
        ASSERT_TRUE(Active("SettingsPanel"));
    }
    // Expects the carousel to stand on page 1 and presses next page - 1 times, so ToPage(3) makes
    // two moves. The 1.4 s lets a move finish; a press during a move is ignored and would leave
    // the count one short. Each press also records intro_next_button.
    void ToPage(int page) {
        for (int i = 1; i < page; ++i) {
            User()->TutorialNextButton();
            Step(1.4f);
        }
        ASSERT_EQ(State(), "Tutorial_" + std::to_string(page));
    }
};

TEST_F(ShellFlow, FirstStartShowsTutorialAndFormAndSwitchesSoundOn) {
    // Both switches are put to 0 first, so the 1 read back below can only have been written by the
    // first start.
    Prefs::SetInt("Sound", 0);
    Prefs::SetInt("Music", 0);
    OpenMenu();
    EXPECT_TRUE(Active("IntroPanel"));
    EXPECT_TRUE(Active("ProfilPanel"));
    EXPECT_FALSE(Active("PlayButton"));
    EXPECT_FALSE(Active("TutorialClose"));
    EXPECT_EQ(Prefs::GetInt("Sound"), 1);
    EXPECT_EQ(Prefs::GetInt("Music"), 1);
    // Preset: boy and the youngest band.
    EXPECT_EQ(User()->Gender, "Boy");
    EXPECT_TRUE(User()->Boy_Frame->activeSelf());
    EXPECT_FALSE(User()->Girl_Frame->activeSelf());
    EXPECT_EQ(User()->Age, 1);
    // The chosen band is marked by a button that cannot be pressed again, so "not interactable"
    // means "selected" here and in the tests below.
    EXPECT_FALSE(User()->Age1->interactable);
    // A whole page takes 960 px of drag. The swipe tests rest on this: a drag of 480 px is 0.5 of
    // a page.
    EXPECT_EQ(User()->SwipeLenght, 960);
}

TEST_F(ShellFlow, ReturningUserSeesTheMenuDirectlyAndKeepsTheSwitches) {
    Returning();
    Prefs::SetInt("Sound", 0);
    Prefs::SetInt("Music", 0);
    OpenMenu();
    EXPECT_FALSE(Active("IntroPanel"));
    EXPECT_FALSE(Active("ProfilPanel"));
    EXPECT_FALSE(Active("GDPRPanel"));
    EXPECT_TRUE(Active("PlayButton"));
    EXPECT_TRUE(Active("Nupi"));
    EXPECT_EQ(Prefs::GetInt("Sound"), 0);
    EXPECT_EQ(Prefs::GetInt("Music"), 0);
}

TEST_F(ShellFlow, TutorialPreferenceBecomes1001OnlyWhenItExists) {
    OpenMenu();
    // The first opening must not create the key. A missing Tutorial key means the hub hint has not
    // been shown yet, and writing 1001 here would suppress it.
    EXPECT_FALSE(Prefs::HasKey("Tutorial"));
    Prefs::SetInt("Tutorial", 2);
    OpenMenu();
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1001);
}

TEST_F(ShellFlow, NameRuleCountsSixteenBitUnitsAndSpaces) {
    struct Case {
        const char* name;
        bool saved;
    };
    // Two UTF-16 units are the least that is accepted. "é" is two bytes in UTF-8 but one unit, so
    // it is refused; the emoji is four bytes and a surrogate pair, so a single visible character
    // passes.
    const Case cases[] = {
        {"", false}, {"M", false}, {"\xC3\xA9", false},  // é: one unit
        {"Mi", true}, {" M", true},                       // a space counts
        {"\xF0\x9F\x98\x80", true},                        // an emoji: two units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the preferences makes each case a first start; otherwise the Done key of an
        // accepted name would still be there for the next case.
        Prefs::DeleteAll();
        OpenMenu();
        User()->NameInput->SetText(c.name);
        User()->SaveProfile();
        Frames(1);
        EXPECT_EQ(Prefs::HasKey("Done"), c.saved);
        EXPECT_EQ(Active("ProfilPanel"), !c.saved);
        // A refused name is cleared from the field and the panel plays its warning, so the user
        // starts typing again from nothing.
        if (!c.saved) {
            EXPECT_EQ(User()->NameInput->text(), "");
            EXPECT_EQ(User()->ProfilPanel->GetComponent<vp::Animator>()->CurrentStateName(), "Warning");
        }
    }
}

TEST_F(ShellFlow, SavingWithoutAnAgeDoesNothing) {
    OpenMenu();
    // The form opens with age 1 preset, so the age has to be set to 0 to reach the case without
    // one. The name is valid, which leaves the age as the sole reason for the refusal.
    User()->ConfirmAge(0);
    User()->NameInput->SetText("Mia");
    User()->SaveProfile();
    EXPECT_FALSE(Prefs::HasKey("Done"));
    EXPECT_TRUE(Active("ProfilPanel"));
}

TEST_F(ShellFlow, ConfirmAgeMarksOneBandAndOtherValuesSetTheAgeOnly) {
    OpenMenu();
    UserInfo* u = User();
    u->ConfirmAge(4);
    EXPECT_EQ(u->Age_S, "4_5");
    EXPECT_FALSE(u->Age4->interactable);
    EXPECT_TRUE(u->Age1->interactable && u->Age3->interactable && u->Age5->interactable);
    // 2 has no button of its own. Age takes the new value and the mark on band 4 is lifted, but
    // Age_S keeps the "4_5" of the earlier call, so the two fields disagree from here on.
    u->ConfirmAge(2);
    EXPECT_EQ(u->Age, 2);
    EXPECT_EQ(u->Age_S, "4_5");
    EXPECT_TRUE(u->Age1->interactable && u->Age3->interactable && u->Age4->interactable && u->Age5->interactable);
    u->ConfirmGender(false);
    EXPECT_EQ(u->Gender, "Girl");
    EXPECT_FALSE(u->Boy_Frame->activeSelf());
    EXPECT_TRUE(u->Girl_Frame->activeSelf());
}

// SwipeTimeStuck holds the share of a page at which the finger let go: positive towards the next
// page, negative towards the previous one, 0 when no move is left to finish. From (1500 - 1020) /
// 960 comes 0.5, and from (500 - 788) / 960 comes -0.3.
TEST_F(ShellFlow, ReleaseTableOfTheCarousel) {
    OpenMenu();
    // 0.5 forward on page 1: completes to page 2 in about 0.67 s.
    Swipe(1500, 540, 1020, 540);
    // The release takes a frame, in which the move has begun.
    EXPECT_NEAR(User()->SwipeTimeStuck, 0.5f, 0.02f);
    // The two steps bracket the landing: after 0.5 s the move is still under way, after 0.8 s in
    // all it is over, which fits the 0.67 s given above.
    Step(0.5f);
    EXPECT_NE(State(), "Tutorial_2");
    Step(0.3f);
    EXPECT_EQ(State(), "Tutorial_2");
    EXPECT_EQ(User()->SwipeTimeStuck, 0);
    // Despite its name this event is recorded by the swipe forward. The swipe back below adds
    // none, so the count is still 1 there.
    EXPECT_EQ(Count(Events(), "intro_back_count"), 1);
    // -0.3 back on page 2: completes back to page 1, sending nothing.
    Swipe(500, 540, 788, 540);
    EXPECT_NEAR(User()->SwipeTimeStuck, -0.3f, 0.02f);
    Step(1.2f);
    EXPECT_EQ(State(), "Tutorial_1");
    EXPECT_EQ(Count(Events(), "intro_back_count"), 1);
    // A press let go without moving releases at 0: nothing moves.
    Run("press 1000 540");
    Run("release");
    EXPECT_EQ(User()->SwipeTimeStuck, 0);
    Step(1.f);
    EXPECT_EQ(State(), "Tutorial_1");
    // Short of a whole page the move finishes by itself, however close to
    // the end; a whole page has landed already.
    for (float t : {0.98f, 0.99f, -0.99f, 0.9999f}) {
        // Sets the animator's position directly and then runs the release, so the limit can be
        // tested more finely than whole pixels allow: one pixel is already about 0.001 of a page.
        Anim()->SetFloat("Time", t);
        User()->TutorialSwipe(false);
        EXPECT_FLOAT_EQ(User()->SwipeTimeStuck, t) << t;
    }
    Anim()->SetFloat("Time", 1.f);
    User()->TutorialSwipe(false);
    EXPECT_EQ(User()->SwipeTimeStuck, 0);
}

TEST_F(ShellFlow, ASwipeLetGoJustShortOfThePageEndsOnIt) {
    OpenMenu();
    ToPage(2);
    // 950 of the 960 px a page takes: 0.99 of the way to page 3.
    Swipe(1500, 540, 550, 540);
    // Only about 0.01 of the page is left, so half a second is ample. Had the release been taken
    // for a finished page without landing on it, the state and the two buttons below would still
    // be those of page 2.
    Step(0.5f);
    EXPECT_EQ(State(), "Tutorial_3");
    EXPECT_EQ(User()->SwipeTimeStuck, 0);
    EXPECT_TRUE(Active("LetsStartButton"));
    EXPECT_FALSE(Active("TutorialNextButton"));
}

TEST_F(ShellFlow, ClosingTheTutorialEndsItsAutomaticMove) {
    Returning();
    OpenMenu();
    Tap("ParentsIntroButton");
    Step(0.5f);
    Tap("TutorialNextButton");  // the move to page 2 runs for about a second
    Tap("TutorialClose");
    EXPECT_FALSE(Active("IntroPanel"));
    // The running move repeats through this invoke. Left alive after the close, it would go on
    // acting on a tutorial that is no longer shown.
    EXPECT_FALSE(User()->IsInvoking("ActiveNextButtonLoop"));
    Step(0.5f);
    Tap("ParentsIntroButton");
    Step(0.5f);
    ASSERT_EQ(State(), "Tutorial_1");
    Tap("TutorialNextButton");
    Step(1.4f);
    EXPECT_EQ(State(), "Tutorial_2");
    // Two presses, two events. A press during an automatic move records nothing, so the second
    // event shows that the closed move no longer blocks the button.
    EXPECT_EQ(Count(Events(), "intro_next_button"), 2);
}

TEST_F(ShellFlow, EdgesOfTheCarouselAndAnUnchangedXGoesBack) {
    OpenMenu();
    // Right on page 1 does nothing.
    Swipe(500, 540, 900, 540);
    // Page 1 has nothing before it, so the drag leaves no share to finish; the same holds for a
    // drag forward on page 3.
    EXPECT_EQ(User()->SwipeTimeStuck, 0);
    Step(1.f);
    EXPECT_EQ(State(), "Tutorial_1");
    // Left on page 3 does nothing.
    ToPage(3);
    Swipe(1500, 540, 1000, 540);
    EXPECT_EQ(User()->SwipeTimeStuck, 0);
    Step(1.f);
    EXPECT_EQ(State(), "Tutorial_3");
    // Back to page 2 by a swipe to the right; there a drag straight down
    // (x unchanged) is a move back as well.
    Swipe(500, 150, 1000, 150);  // above the mascot, which is a button
    Step(1.5f);
    ASSERT_EQ(State(), "Tutorial_2");
    Swipe(1000, 400, 1000, 700);
    // The direction is decided by whether x became smaller. With x equal at 1000 it did not, so
    // the drag counts as a move back.
    EXPECT_LT(User()->SwipeTimeStuck, 0) << State();
    Step(2.f);
    EXPECT_EQ(State(), "Tutorial_1");
    // The pages were reached with the button and the swipe forward on page 3 was refused, so no
    // forward swipe has taken place to record this event.
    EXPECT_EQ(Count(Events(), "intro_back_count"), 0);
}

TEST_F(ShellFlow, NextButtonDuringAnAutomaticMoveIsIgnored) {
    OpenMenu();
    User()->TutorialNextButton();
    // A few frames put the second press well inside the move that the first one started. One event
    // in the list shows that it was dropped and not queued.
    Frames(5);
    User()->TutorialNextButton();
    EXPECT_EQ(Count(Events(), "intro_next_button"), 1);
    Step(1.4f);
    EXPECT_EQ(State(), "Tutorial_2");
    // Page 3 shows the let's-start button in place of next.
    Tap("TutorialNextButton");
    Step(1.4f);
    EXPECT_EQ(State(), "Tutorial_3");
    Frames(2);
    EXPECT_TRUE(Active("LetsStartButton"));
    EXPECT_FALSE(Active("TutorialNextButton"));
    EXPECT_TRUE(Anim()->GetBool("Ended"));
}

TEST_F(ShellFlow, ReminderRunsSevenSecondsAfterTheLastTouchUnlessNextWasPressed) {
    OpenMenu();
    Step(6.f);
    Run("press 1000 540");
    Run("release");
    // At this point 12.5 s have passed since the menu opened, but 6.5 s since the touch. The
    // reminder is still pending, so the touch must have restarted the seven seconds; the 0.6 s
    // that follow take it past them.
    Step(6.5f);
    EXPECT_TRUE(User()->IsInvoking("ActiveNextButtonLoop"));
    Step(0.6f);
    EXPECT_FALSE(User()->IsInvoking("ActiveNextButtonLoop"));
    // After a press of next the reminder is not set up again, whereas a plain touch would do so.
    User()->TutorialNextButton();
    EXPECT_FALSE(User()->IsInvoking("ActiveNextButtonLoop"));
}

TEST_F(ShellFlow, ConsentGatesTheConfirmButtonAndIsStored) {
    OpenMenu();
    User()->TutorialEnd();
    Frames(1);
    EXPECT_FALSE(Active("IntroPanel"));
    EXPECT_TRUE(Active("GDPRPanel"));
    // This event names nothing about the child and is recorded although consent has not been given
    // yet.
    EXPECT_EQ(Events().back(), "intro_lets_start_button");
    EXPECT_FALSE(User()->ConfirmButton->interactable);
    User()->AcceptPrivacyPolicyToogle(true);
    EXPECT_TRUE(User()->ConfirmButton->interactable);
    User()->AcceptPrivacyPolicyToogle(false);
    EXPECT_FALSE(User()->ConfirmButton->interactable);
    // The handler is called directly, past the button that was just switched off, because this
    // part is about what gets stored.
    User()->ConfirmGDPR();
    EXPECT_EQ(Prefs::GetInt("GDPR"), 1);
    // With consent stored, the tutorial's end shows no consent step.
    User()->GDPRPanel->SetActive(false);
    User()->TutorialStart();
    User()->TutorialEnd();
    // The panel was hidden by hand above, so finding it hidden here shows that the second
    // TutorialEnd did not bring it up.
    EXPECT_FALSE(User()->GDPRPanel->activeSelf());
}

// The consent card links to the privacy policy only; the family album lives
// in the settings, behind the gate.
TEST_F(ShellFlow, TheConsentStepCarriesNoFamilyAlbumLink) {
    OpenMenu();
    User()->TutorialEnd();
    Frames(1);
    ASSERT_TRUE(Active("GDPRPanel"));
    EXPECT_NE(User()->GDPRPanel->FindChild("Card/PolicyLink"), nullptr);
    EXPECT_EQ(User()->GDPRPanel->FindChild("Card/FamilyButton"), nullptr);
}

TEST_F(ShellFlow, ReopenedFormShowsGirlWhenGenderIsMissingAndSavingSendsEverythingAgain) {
    Returning("Mia", 4, "Boy");
    // The stored gender was "Boy". With the key gone the form falls back to "Girl", unlike a first
    // start, which presets "Boy".
    Prefs::DeleteKey("Gender");
    OpenMenu();
    User()->ShowProfile();
    Frames(1);
    EXPECT_TRUE(Active("ProfilPanel"));
    EXPECT_TRUE(Active("ProfileCloseButton"));
    EXPECT_EQ(User()->NameInput->text(), "Mia");
    EXPECT_EQ(User()->Gender, "Girl");
    EXPECT_TRUE(User()->Girl_Frame->activeSelf());
    EXPECT_FALSE(User()->Age4->interactable);
    size_t before = Events().size();
    User()->SaveProfile();
    auto ev = Events();
    // Saving records the gender, the save and the age band, in that order, even though the name
    // and the age are unchanged. The size is an ASSERT because the lines below index into the
    // list.
    ASSERT_EQ(ev.size(), before + 3);
    EXPECT_EQ(ev[before], "kid_gender_girl");
    EXPECT_EQ(ev[before + 1], "save_profile");
    EXPECT_EQ(ev[before + 2], "kid_age_4_5");
    EXPECT_EQ(Prefs::GetString("Gender"), "Girl");
    EXPECT_EQ(Prefs::GetString("Done"), "Mia");
    // The close button hides the reopened form without saving.
    User()->ShowProfile();
    Tap("ProfileCloseButton");
    EXPECT_FALSE(Active("ProfilPanel"));
}

TEST_F(ShellFlow, MascotStandsOnTheStopOfTheAgeBand) {
    struct Case {
        int age;
        const char* stop;
        const char* label;
    };
    const Case cases[] = {{1, "Age2Stop", "0-24M"}, {2, "Age2Stop", "0-24M"}, {3, "Age3Stop", "24-36M"},
                          {4, "Age4Stop", "Age 4-5"}, {5, "Age5Stop", "Age 5+"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // Returning stores age 1 and its band; then Age alone is replaced. For age 5 the label
        // must read "Age 5+" while Age_S still holds the band of age 1, so the label is shown to
        // follow Age.
        Returning("Mia", 1);
        Prefs::SetInt("Age", c.age);
        // Set to true so that the check at the end of the loop can see the main menu switch it
        // off.
        Static_Val::EnableRecodBackButton = true;
        OpenMenu();
        auto* nupi = vp::GameObject::Find("Nupi");
        ASSERT_NE(nupi, nullptr);
        auto* stop = vp::GameObject::Find(c.stop);
        EXPECT_EQ(nupi->localPosition.x, stop->localPosition.x);
        // The mascot takes the x of the stop and a y that is 50 more, so moving a stop in the
        // scene moves the mascot along with it.
        EXPECT_EQ(nupi->localPosition.y, stop->localPosition.y + 50);
        EXPECT_EQ(nupi->GetComponentInChildren<vp::Text>()->text, c.label);
        EXPECT_FALSE(Static_Val::EnableRecodBackButton);
    }
    // Another value leaves the mascot where it is, unlabelled, but shown.
    Prefs::SetInt("Age", 7);
    OpenMenu();
    auto* nupi = vp::GameObject::Find("Nupi");
    ASSERT_NE(nupi, nullptr);
    EXPECT_EQ(nupi->GetComponentInChildren<vp::Text>()->text, "");
}

TEST_F(ShellFlow, AgePathAsksTheGateAndTheRightAnswerReopensTheForm) {
    Returning();
    OpenMenu();
    Tap("Age5Stop");
    EXPECT_EQ(Events().back(), "click_age_5_on_path");
    auto* gate = ParentialControl::Instance();
    ASSERT_TRUE(gate->IsAsking());
    EXPECT_EQ(gate->SceneName, "AgeLine");
    // A wrong answer closes the question without opening the form. Ansver + 1 is certain to be
    // wrong whatever question was drawn.
    gate->AnsverQuestion(gate->Ansver + 1);
    EXPECT_FALSE(gate->IsAsking());
    EXPECT_FALSE(Active("ProfilPanel"));
    // Asks again by a direct call, as the wrong answer ended the first question. SceneName is
    // still "AgeLine", so the right answer leads to the form.
    gate->AskQuestion(5);
    gate->AnsverQuestion(gate->Ansver);
    Frames(1);
    EXPECT_FALSE(gate->IsAsking());
    EXPECT_TRUE(Active("ProfilPanel"));
}

TEST_F(ShellFlow, SettingsRefreshFollowsThePreferencesAndFiresOutOfStepSwitches) {
    Returning("Noah", 2, "Boy");
    OpenMenu();
    size_t base = Events().size();
    OpenSettings();
    auto* s = Settings::Instance();
    ASSERT_NE(s, nullptr);
    auto ev = Events();
    // Opening the panel sets the switches from the preferences. When a switch already agrees, its
    // handler stays silent, and the one new event is that of the settings button.
    ASSERT_EQ(ev.size(), base + 1);  // both switches already in step
    EXPECT_EQ(ev.back(), "settings_button");
    EXPECT_EQ(s->UserName->text, "Noah");
    EXPECT_EQ(s->UserAge->text, "0-24M");
    EXPECT_EQ(s->Gender->texture, s->Boy);
    // Switching sound off and on again.
    Tap("Sound_Toggle");
    Tap("Sound_Toggle");
    ev = Events();
    EXPECT_EQ(ev[ev.size() - 2], "settings_sound_off");
    EXPECT_EQ(ev.back(), "settings_sound_on");
    EXPECT_EQ(Prefs::GetInt("Sound"), 1);
    // A saved profile refreshes the panel: a switch out of step runs its handler.
    Prefs::SetInt("Music", 0);
    Prefs::DeleteKey("Age");
    // A marker text: it must be gone after the save, which shows that the refresh wrote the label
    // and did not merely find it right.
    s->UserAge->text = "kept";
    base = Events().size();
    User()->ShowProfile();
    User()->NameInput->SetText("Ella");
    User()->ConfirmGender(false);
    User()->ConfirmAge(5);
    User()->SaveProfile();
    ev = Events();
    // At least two, because the profile's own events may follow. The order matters: the refresh
    // records settings_button first, and the music switch found out of step comes next.
    ASSERT_GE(ev.size(), base + 2);
    EXPECT_EQ(ev[base], "settings_button");
    EXPECT_EQ(ev[base + 1], "settings_music_off");
    EXPECT_EQ(Prefs::GetInt("Music"), 0);
    EXPECT_FALSE(s->Music_Toggle->isOn());
    EXPECT_EQ(s->UserName->text, "Ella");
    EXPECT_EQ(s->UserAge->text, "Age 5+");
    EXPECT_EQ(s->Gender->texture, s->Girl);
    Step(0.4f);  // not a tap of the burst that closed the form
    Tap("SettingsCancel");
    EXPECT_EQ(Events().back(), "settings_cancel");
    EXPECT_FALSE(Active("SettingsPanel"));
}

// Settings are behind the gate, once per visit: the profile summary in them
// opens the form without a second question; once the form is closed, the
// next way in asks again.
TEST_F(ShellFlow, TheProfileSummaryInSettingsReopensTheFormThroughTheGate) {
    Returning();
    OpenMenu();
    auto* gate = ParentialControl::Instance();
    Tap("SettingsButton");
    Step(0.5f);
    ASSERT_TRUE(gate->IsAsking());
    EXPECT_FALSE(Active("SettingsPanel"));
    Tap("Answer_" + std::to_string(gate->Ansver));
    Step(0.5f);
    ASSERT_TRUE(Active("SettingsPanel"));
    // Taken after the gate and the opening of the settings, so the equal count below concerns the
    // tap on the profile summary alone.
    size_t before = Events().size();
    Tap("ProfileBox");
    Frames(1);
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_FALSE(gate->IsAsking());
    EXPECT_EQ(gate->SceneName, "AgeLine");
    EXPECT_EQ(Events().size(), before);  // no age-path event for this way in
    EXPECT_TRUE(Active("ProfilPanel"));
    Step(0.5f);
    Tap("ProfileCloseButton");
    Step(0.5f);
    Tap("SettingsButton");
    Step(0.5f);
    EXPECT_TRUE(gate->IsAsking());
}

// The form's Save guards against a double tap by switching itself off for a
// moment; the same tap hides the form, and a reopened form must save again.
TEST_F(ShellFlow, AReopenedProfileFormSavesAgainByEitherWayIn) {
    struct Way {
        const char* name;
        std::vector<const char*> taps;  // the first asks the gate
    };
    for (const Way& way : {Way{"age path", {"Age5Stop"}}, Way{"settings", {"SettingsButton", "ProfileBox"}}}) {
        SCOPED_TRACE(way.name);
        Returning("Mia", 4, "Girl");
        OpenMenu();
        // Two rounds per way in: the first save switches the button off and hides the form, and
        // the second shows that the button works again when the form comes back.
        for (const std::string name : {"Noah", "Lena"}) {
            for (const char* t : way.taps) {
                Tap(t);
                Step(0.5f);
                // On the settings path the gate asks at the first tap but not at the second, so
                // the question is answered only if one is up.
                if (auto* gate = ParentialControl::Instance(); gate->IsAsking()) {
                    Tap("Answer_" + std::to_string(gate->Ansver));
                    Step(0.5f);
                }
            }
            ASSERT_TRUE(Active("ProfilPanel"));
            Tap("NameField");
            // The reopened form holds the stored name, and "type" would add to it: without this
            // line the second round would store more than "Lena".
            User()->NameInput->SetText("");
            Run("type " + name);
            Tap("SaveButton");
            Step(0.5f);
            EXPECT_FALSE(Active("ProfilPanel")) << name;
            EXPECT_EQ(Prefs::GetString("Username"), name);
        }
    }
}

TEST_F(ShellFlow, SettingsKeepAnAgeLabelForAnUnknownAge) {
    Returning();
    Prefs::SetInt("Age", 0);
    OpenMenu();
    OpenSettings();
    EXPECT_EQ(Settings::Instance()->UserAge->text, "");
    // A text that no refresh would produce. It survives because age 0 has no label, and the
    // refresh then leaves the field untouched instead of clearing it.
    Settings::Instance()->UserAge->text = "scene text";
    Settings::Instance()->Refresh();
    EXPECT_EQ(Settings::Instance()->UserAge->text, "scene text");
}

TEST_F(ShellFlow, BackKeyClosesTheTopPanelAndTheMenuIgnoresIt) {
    Returning();
    OpenMenu();
    OpenSettings();
    Run("key back");
    Frames(1);
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_EQ(Events().back(), "settings_cancel");
    // The gate's close wins over anything under it.
    Tap("Age3Stop");
    Run("key back");
    // One press of the key closes the question. The key acts on one target at a time, and the gate
    // comes before the menu below it.
    EXPECT_FALSE(ParentialControl::Instance()->IsAsking());
    // Nothing left to close: the main menu stays, and the app does not quit.
    EXPECT_EQ(BackKey::Target(), nullptr);
    Run("key back");
    Step(0.2f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    EXPECT_FALSE(vp::Engine::Get().quitting());
    // In the hub it is the home button.
    Step(0.4f);
    Tap("PlayButton");
    Step(1.5f);
    ASSERT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    Run("key back");
    Step(0.2f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    EXPECT_EQ(Events().back(), "back_to_homepage");
}

TEST_F(ShellFlow, BackKeyInTheRecorderGoesHomeThroughTheSharedHandler) {
    Returning();
    // The recorder is loaded directly, not by way of the hub, so the test supplies the library
    // itself.
    Static_Val::DB = std::make_shared<DataBase>();
    Static_Val::EnableRecodBackButton = false;
    Load("Record");
    Step(0.5f);
    ASSERT_EQ(vp::World::Get().ActiveSceneName(), "Record");
    Run("key back");
    Step(0.3f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    // Exactly one event: the key must go through the handler once and not leave the scene by a
    // second route as well.
    EXPECT_EQ(Count(Events(), "homepage_button_on_categories_page"), 1);
}

TEST_F(ShellFlow, ASecondStartOpensTheMainMenuDirectly) {
    OpenMenu();
    User()->TutorialEnd();
    User()->ConfirmGDPR();
    User()->NameInput->SetText("Mia");
    User()->SaveProfile();
    // Clearing the world stands in for the end of the app: the scene objects go, the preferences
    // stay. The second-start test does the same with two real processes.
    vp::World::Get().Clear();
    Load("Intro");
    Step(4.7f);
    ASSERT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(Active("PlayButton"));
    EXPECT_FALSE(Active("IntroPanel"));
    EXPECT_FALSE(Active("ProfilPanel"));
    EXPECT_FALSE(Active("GDPRPanel"));
}

TEST_F(ShellFlow, ParentsIntroReopensTheTutorialFromItsFirstPageWithAClose) {
    Returning();
    OpenMenu();
    Tap("ParentsIntroButton");
    Frames(2);
    EXPECT_EQ(Events().back(), "parents_intro_button");
    // Counted as well as compared with the last event, so that a tap handled twice would show up.
    EXPECT_EQ(Count(Events(), "parents_intro_button"), 1);
    EXPECT_TRUE(Active("IntroPanel"));
    EXPECT_TRUE(Active("TutorialClose"));
    EXPECT_EQ(State(), "Tutorial_1");
    Run("key back");
    EXPECT_FALSE(Active("IntroPanel"));
}

TEST_F(ShellFlow, TheGateDrawsDifferentQuestionsOnEveryRunUnlessASeedIsSet) {
    // Every call seeds anew before it draws, so two calls act like two starts of the app. Range
    // leaves out its upper end: Range(1, 10) has nine outcomes, hence the 1/9 below.
    auto draws = [] {
        app::SeedRandom();
        std::vector<int> v;
        for (int i = 0; i < 40; ++i) v.push_back(vp::Random::Range(1, 10));
        return v;
    };
    EXPECT_NE(draws(), draws());  // the same 40 rows twice by chance: (1/9)^40
    vp::Settings::Set("random_seed", "7");
    EXPECT_EQ(draws(), draws());
}

TEST_F(ShellFlow, TheHubHintShowsOnTheFirstVisitsUntilTheMainMenuOpensAgain) {
    Returning();
    Static_Val::DB = std::make_shared<DataBase>();
    Load("Nupis");
    Step(2.f);
    ASSERT_TRUE(Active("HubHint"));
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
    EXPECT_TRUE(Active("Bubble"));
    Load("Nupis");
    Step(2.f);
    ASSERT_TRUE(Active("HubHint"));
    EXPECT_FALSE(Active("Bubble"));  // the second showing: the hand only
    // The second showing does not raise the stored number. It stays 1 until the main menu opens
    // and turns any stored value into 1001, which ends the hint.
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
    OpenMenu();
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1001);
    Load("Nupis");
    Step(2.f);
    EXPECT_FALSE(Active("HubHint"));
}

TEST_F(ShellFlow, TappingTheHubHintSkipsItForGood) {
    Returning();
    Static_Val::DB = std::make_shared<DataBase>();
    Load("Nupis");
    Step(2.f);
    Tap("Bubble");
    Frames(1);
    EXPECT_FALSE(Active("HubHint"));
    // The skip writes 1001 at once, without waiting for the main menu to do it.
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1001);
}

TEST_F(ShellFlow, TheQuitKnobShowsItsHintWhileHeldAndComesBackWhenLetGo) {
    Returning();
    OpenMenu();
    auto* knob = vp::GameObject::Find("Button_X");
    ASSERT_NE(knob, nullptr);
    float rest = knob->localPosition.x;
    Run("press @Button_X");
    EXPECT_TRUE(Active("Arrow"));
    Run("move 1500 70");
    Run("move 1200 70");
    Frames(1);
    // Input is in viewport pixels from the left edge, while the knob's position is counted from
    // the centre of a 1920-wide canvas. A finger at 1200 therefore puts the knob at 1200 - 960 =
    // 240.
    EXPECT_NEAR(knob->localPosition.x, 1200 - 960, 1);
    Run("release");
    EXPECT_FALSE(Active("Arrow"));
    EXPECT_EQ(knob->localPosition.x, rest);
    // A tap without a drag leaves the knob working, hint down.
    Tap("Button_X");
    EXPECT_FALSE(Active("Arrow"));
    Run("press @Button_X");
    EXPECT_TRUE(Active("Arrow"));
    Run("release");
    // The press, drag and release above stayed short of the quit position, and so did the taps, so
    // the log must hold no confirmation.
    EXPECT_FALSE(vp::Log::Contains("Confirmed !"));
}

// ------------------------------------------------------------------ slide controls

class SlideControls : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // A size other than the 1920-wide viewport, so that a threshold in screen pixels and a
        // position in canvas units cannot be mistaken for each other.
        vp::Screen::SetSize(1080, 608);
    }
    void TearDown() override {
        // Drops a touch that a test left down; the input state is global and would carry over to
        // the next test.
        vp::Input::Reset();
        FlowFixture::TearDown();
    }
    // A touch at screen x (pixels from the left), dispatched without a frame
    // so the 1080-wide screen stays.
    void TouchAt(float x, vp::PointerPhase phase = vp::PointerPhase::Down) {
        vp::Input::Push({phase, 0, x, 300, true});
        vp::Input::DispatchFrame();
    }
};

TEST_F(SlideControls, QuitThresholdOnA1080WideScreen) {
    struct Case {
        float x;
        bool quits;
    };
    // The limit belongs to the quitting side: 91 px keeps the app open and 90 px, a twelfth of the
    // 1080 px width, quits.
    for (Case c : {Case{91, false}, Case{90, true}, Case{40, true}}) {
        SCOPED_TRACE(c.x);
        vp::Log::Clear();
        vp::Input::Reset();
        vp::GameObject* root = nullptr;
        vp::GameObject* knob = nullptr;
        Confirm* confirm = nullptr;
        // The knob is placed and the fields are set inside the factory, before Start runs, because
        // Start notes the knob's x as the rest position. Start and Update are called by hand, as
        // no frame runs in these tests.
        vp::Instantiate(
            [&](vp::GameObject*) {
                root = vp::GameObject::Create("ConfirmRoot");
                knob = vp::GameObject::Create("Knob", root);
                knob->localPosition = {830, 430};
                confirm = root->AddComponent<Confirm>();
                confirm->Button_X = knob;
                confirm->Arrow = vp::GameObject::Create("Arrow", root);
                return root;
            },
            nullptr);
        confirm->Start();
        EXPECT_FLOAT_EQ(confirm->Start_X, 830);
        confirm->BeginDrag();
        TouchAt(c.x);
        confirm->Update();
        EXPECT_EQ(vp::Log::Contains("Confirmed !"), c.quits);
        EXPECT_EQ(root->destroyed(), c.quits);
        // Once it has quit, the root is destroyed, so confirm may be used further only in the case
        // that did not quit. There, letting go puts the knob back at 830.
        if (!c.quits) {
            confirm->EndDrag();
            EXPECT_FLOAT_EQ(knob->localPosition.x, 830);
        }
        vp::World::Get().Clear();
    }
}

TEST_F(SlideControls, SlideToLeaveFiresBelowATenthAndLiftingEndsIt) {
    auto make = [] {
        BackSlider* slider = nullptr;
        vp::Instantiate(
            [&](vp::GameObject*) {
                auto* root = vp::GameObject::Create("SliderRoot");
                slider = root->AddComponent<BackSlider>();
                slider->X_Button = vp::GameObject::Create("X", root);
                slider->SlideButton = vp::GameObject::Create("Knob", root);
                slider->SlideButton->localPosition = {0, -20};
                slider->SlidePanel = vp::GameObject::Create("Panel", root);
                slider->SlidePanel->SetActive(false);
                return root;
            },
            nullptr);
        slider->Start();
        // The scene does not exist on purpose: the attempt to load it leaves a log line with its
        // name, which shows that the slider fired without any scene being opened.
        slider->StartDrag("NoSuchScene");
        return slider;
    };
    BackSlider* s = make();
    EXPECT_TRUE(s->SlidePanel->activeSelf());
    // 108 px is exactly a tenth of 1080 and must not fire; 107, one pixel less, must. So the limit
    // here is strict, unlike that of the quit knob.
    TouchAt(108);
    s->Update();
    EXPECT_FALSE(vp::Log::Contains("Scene 'NoSuchScene'"));
    EXPECT_TRUE(s->enabled);
    // Screen pixels are turned into canvas units measured from the centre: (108 - 540) * 1920 /
    // 1080 = -768. The y keeps its starting value, so the knob slides along a level line.
    EXPECT_FLOAT_EQ(s->SlideButton->localPosition.x, (108.f - 540.f) * 1920.f / 1080.f);
    EXPECT_FLOAT_EQ(s->SlideButton->localPosition.y, -20);
    TouchAt(107, vp::PointerPhase::Move);
    s->Update();
    EXPECT_TRUE(vp::Log::Contains("Scene 'NoSuchScene'"));
    // Firing switches the component off, so a finger that stays past the limit cannot ask for the
    // scene again on the next frame.
    EXPECT_FALSE(s->enabled);
    vp::World::Get().Clear();
    vp::Input::Reset();

    s = make();
    TouchAt(500);
    s->Update();
    TouchAt(500, vp::PointerPhase::Up);
    s->Update();
    EXPECT_FALSE(s->Active);
    EXPECT_FALSE(s->SlidePanel->activeSelf());
}

// ------------------------------------------------------------------ shared handlers

TEST_F(ShellFlow, SaveTakesNoSecondTapWithinItsGuardAndOneAfterIt) {
    // A name too short keeps the form open, so the button stays to be pressed.
    Returning();
    OpenMenu();
    User()->ShowProfile();
    Frames(1);
    User()->NameInput->SetText("M");
    auto* save = vp::GameObject::Find("SaveButton")->GetComponent<vp::Button>();
    Tap("SaveButton");
    EXPECT_FALSE(save->interactable);
    Step(0.1f);
    Tap("SaveButton");  // within the guard: it reaches nothing and does not lengthen it
    EXPECT_FALSE(save->interactable);
    // About 0.22 s after the first tap. If the tap at 0.1 s had started the guard again, the
    // button would still be off now.
    Step(0.12f);
    EXPECT_TRUE(save->interactable);
    Tap("SaveButton");
    EXPECT_FALSE(save->interactable);
    Step(0.25f);
    EXPECT_TRUE(save->interactable);
    EXPECT_TRUE(Active("ProfilPanel"));
}

TEST_F(ShellFlow, EventButtonsSendTheirEventsWhenPressed) {
    // The recorder's and the deletion card's are pressed in their own flows.
    Returning();
    struct Case {
        const char* control;
        const char* event;
        bool settings;  // behind the gate, in Settings
        // The default lets the rows for the main menu leave the scene out; the home button names
        // the hub instead.
        const char* scene = "MainMenu";
    };
    const Case cases[] = {
        {"SettingsOK", "settings_ok", true},
        {"SettingsCancel", "settings_cancel", true},
        {"ParentsIntroButton", "parents_intro_button", false},
        {"HomeButton", "back_to_homepage", false, "Nupis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const bool hub = std::string(c.scene) == "Nupis";
        Static_Val::EditMode = hub;  // home from the hub leaves edit mode
        Load(c.scene);
        Frames(2);
        if (c.settings) OpenSettings();
        const size_t before = Events().size();
        Tap(c.control);
        Frames(1);
        const std::vector<std::string> all = Events();
        // The search starts at the events recorded since the tap, because the list still holds
        // those of the earlier rows and of opening the settings.
        EXPECT_THAT(std::vector<std::string>(all.begin() + long(before), all.end()), ::testing::Contains(c.event));
        if (hub) EXPECT_FALSE(Static_Val::EditMode);
    }
}

TEST_F(ShellFlow, TheCarouselsPagesAndTheFoodMascotAnswerTheirControls) {
    OpenMenu();
    // Each page landed on records itself in "State"; the last one ends the
    // carousel: "Ended", the start button instead of next.
    struct Page {
        const char* state;
        int stateParam;
        bool ended;
    };
    // "State" counts the pages from 0, so landing on page 2 gives 1 and on page 3 gives 2.
    for (Page p : {Page{"Tutorial_2", 1, false}, Page{"Tutorial_3", 2, true}}) {
        SCOPED_TRACE(p.state);
        Tap("TutorialNextButton");
        Step(1.4f);
        EXPECT_EQ(State(), p.state);
        EXPECT_EQ(Anim()->GetInteger("State"), p.stateParam);
        EXPECT_EQ(Anim()->GetBool("Ended"), p.ended);
        EXPECT_EQ(Active("LetsStartButton"), p.ended);
        EXPECT_EQ(Active("TutorialNextButton"), !p.ended);
    }

    Returning();
    OpenMenu();
    // The profile stored above opens the menu without the tutorial and the form, which would
    // otherwise lie over the mascot.
    Tap("FoodMascot");
    Frames(1);
    EXPECT_EQ(User()->FoodNupi->GetComponent<vp::Animator>()->CurrentStateName(), "Click");
}

TEST_F(ShellFlow, TutorialOverlayCountsItsShowings) {
    struct Case {
        int stored;  // -1: none
        int shown;   // 0: destroyed
        int after;
    };
    // The overlay shows the stored number plus one and stops once 4 is stored. It writes to the
    // preferences just when there was no key, putting 1 there: a stored 3 is shown as 4 and
    // remains 3.
    const Case cases[] = {{-1, 1, 1}, {1, 2, 1}, {3, 4, 3}, {4, 0, 4}, {1001, 0, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::DeleteKey("Tutorial");
        if (c.stored >= 0) Prefs::SetInt("Tutorial", c.stored);
        auto* o = vp::GameObject::Create("Overlay");
        auto* anim = o->AddComponent<vp::Animator>();
        o->AddComponent<TutorialCode>();
        Frames(1);
        EXPECT_EQ(Prefs::GetInt("Tutorial"), c.after);
        if (c.shown) {
            EXPECT_EQ(anim->GetInteger("Tutorial"), c.shown);
            EXPECT_TRUE(anim->IsTriggerSet("Play"));
            o->GetComponent<TutorialCode>()->SkipTutorial();
            EXPECT_EQ(Prefs::GetInt("Tutorial"), 1001);
        }
        // One frame later the overlay is gone either way: skipped by the call above, or removed by
        // itself when there was nothing to show.
        Frames(1);
        EXPECT_FALSE(Active("Overlay"));
    }
}

TEST_F(ShellFlow, CanvasCodeKeepsTheFirstCanvas) {
    OpenMenu();
    vp::GameObject* first = CanvasCode::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Canvas");
    vp::GameObject::Create("Other")->AddComponent<CanvasCode>();
    // The Instance is set by the first canvas; a later one must not take it over, or code that
    // holds on to the first would work on another object.
    EXPECT_EQ(CanvasCode::Instance(), first);
}

TEST_F(ShellFlow, TheNameFieldTakesTypingAndBackspaceAndAsksForTheKeyboard) {
    OpenMenu();
    // On a first start the tutorial lies over the form and would take the tap meant for the name
    // field.
    User()->IntroPanel->SetActive(false);
    Tap("NameField");
    auto* display = vp::Engine::Get().display();
    EXPECT_TRUE(display->textInputShown());
    Run("type Miaa");
    vp::InputField::Backspace();
    EXPECT_EQ(User()->NameInput->text(), "Mia");
    Run("tap 100 1000");  // elsewhere: the field lets go
    EXPECT_FALSE(display->textInputShown());
}

// ------------------------------------------------------------------ the profile record

class ProfileRecord : public ShellFlow {
protected:
    // The server answers on its own thread, so the handler and Puts() share puts_ under mutex_.
    // The device id cache is reset because each test has its own store and the id is part of the
    // path that is checked.
    void SetUp() override {
        ShellFlow::SetUp();
        server_ = std::make_unique<vp::testing::TlsTestServer>(tmp_ + "/tls");
        if (!server_->ok()) GTEST_SKIP() << "no openssl tool to make a test certificate";
        server_->http().Put(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            puts_.emplace_back(req.path, req.body);
            res.set_content(req.body, "application/json");
        });
        server_->Start();
        vp::DeviceId::ResetCache();
        vp::RealtimeDatabase::Instance().Configure(server_->Url("/db"));
        vp::RealtimeDatabase::Instance().SetCaFile(server_->certFile());
    }
    void TearDown() override {
        // The order counts: pending writes finish while the server still runs, then the address is
        // cleared, then the server stops. This also runs after the skip in SetUp, when the server
        // was made but not started.
        vp::RealtimeDatabase::Instance().WaitIdle(10);
        vp::RealtimeDatabase::Instance().Configure("");
        vp::RealtimeDatabase::Instance().SetCaFile("");
        if (server_) server_->Stop();
        vp::DeviceId::ResetCache();
        ShellFlow::TearDown();
    }
    // Waits for the queue to empty before it reads, so an empty result means that nothing was sent
    // and not that it was read too soon. Returns a copy, as the server thread may still add to the
    // list.
    std::vector<std::pair<std::string, std::string>> Puts() {
        vp::RealtimeDatabase::Instance().WaitIdle(30);
        std::lock_guard lock(mutex_);
        return puts_;
    }
    void FillAndSave() {
        User()->NameInput->SetText("Mia");
        User()->ConfirmGender(false);
        User()->ConfirmAge(3);
        User()->SaveProfile();
    }
    std::unique_ptr<vp::testing::TlsTestServer> server_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> puts_;
};

TEST_F(ProfileRecord, ThreeValuesUnderUsersAndTheDeviceIdAfterConsent) {
    OpenMenu();
    User()->ConfirmGDPR();
    FillAndSave();
    auto puts = Puts();
    std::string id = vp::DeviceId::Get();
    ASSERT_EQ(puts.size(), 3u);
    // The bodies are JSON values, so the name and the gender arrive with their quotation marks and
    // the age as a bare number. The comparison by index also fixes the order of the three writes.
    EXPECT_EQ(puts[0], std::make_pair("/db/Users/" + id + "/Baby_Name.json", std::string("\"Mia\"")));
    EXPECT_EQ(puts[1], std::make_pair("/db/Users/" + id + "/Baby_Age.json", std::string("3")));
    EXPECT_EQ(puts[2], std::make_pair("/db/Users/" + id + "/Baby_Gender.json", std::string("\"Girl\"")));
    // Neither the name nor the profile's events (gender, age band) reach the log.
    for (auto& l : vp::Log::Lines()) {
        EXPECT_EQ(l.text.find("Mia"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("kid_gender_"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("kid_age_"), std::string::npos) << l.text;
    }
}

TEST_F(ProfileRecord, NothingLeavesBeforeConsentAndTheKeptProfileGoesOutOnConsent) {
    OpenMenu();
    FillAndSave();
    EXPECT_EQ(Prefs::GetString("Done"), "Mia");
    // The profile is in the preferences by now, so the empty list shows that it was the sending
    // that was held back, not the saving.
    EXPECT_TRUE(Puts().empty());
    EXPECT_EQ(Count(Events(), "save_profile"), 0);
    EXPECT_TRUE(LogHas("Profile kept on this device until consent is given"));
    User()->ConfirmGDPR();
    auto puts = Puts();
    ASSERT_EQ(puts.size(), 3u);
    EXPECT_EQ(puts[0].second, "\"Mia\"");
    EXPECT_EQ(Count(Events(), "save_profile"), 1);
    // Confirming again sends nothing more.
    User()->ConfirmGDPR();
    // The kept profile is sent once. Without that rule every further confirmation would write the
    // three values again.
    EXPECT_EQ(Puts().size(), 3u);
}

TEST_F(ProfileRecord, AnHttpAddressIsRefused) {
    vp::RealtimeDatabase::Instance().Configure("http://127.0.0.1:9/db");
    OpenMenu();
    User()->ConfirmGDPR();
    FillAndSave();
    EXPECT_TRUE(Puts().empty());
    // The empty list alone would also fit a failed connection; the log line shows that the address
    // was turned down for its scheme.
    EXPECT_TRUE(LogHas("only https is used for user data"));
}

// ------------------------------------------------------------------ events about the child

// The events that name the child's age band or gender, each made through its
// own control, before and after consent, with the analytics client sending
// to an https collector: before consent none is recorded, sent or printed
// (dropped: consent covers the play from then on); after it each goes to the
// collector, and the console never names one.
class ChildEventsFlow : public ShellFlow {
protected:
    void SetUp() override {
        ShellFlow::SetUp();
        collector_.http().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            for (const auto& e : nlohmann::json::parse(req.body)) sent_.push_back(e.at("name"));
            res.status = 204;
        });
        collector_.Start();
        auto& a = vp::AnalyticsClient::Instance();
        a.SetCaFile(collector_.CaFile());
        // One event makes a batch and the delay is short, so the events go out almost at once and
        // the test need not wait for a full batch. The client is shared by all tests, which is why
        // TearDown sets other values again.
        a.SetBatching(1, 0.05);
        a.SetCollectorUrl(collector_.Url("/collect"));
    }
    void TearDown() override {
        auto& a = vp::AnalyticsClient::Instance();
        a.SetCollectorUrl("");
        a.SetCaFile("");
        a.SetBatching(20, 30);
        collector_.Stop();
        ShellFlow::TearDown();
    }
    // What the collector has received once the outbox is empty.
    std::vector<std::string> Sent() {
        auto& a = vp::AnalyticsClient::Instance();
        a.Flush();
        // Pending reaches 0 when the outbox is empty, so a count of 0 afterwards means the event
        // was not sent, and not that it was still on its way.
        EXPECT_TRUE(vp::testing::WaitFor([&] { return a.Pending() == 0; }));
        std::lock_guard lock(mutex_);
        return sent_;
    }
    vp::testing::TestServer collector_;
    std::mutex mutex_;
    std::vector<std::string> sent_;
};

TEST_F(ChildEventsFlow, NoneIsRecordedSentOrPrintedBeforeConsentAndEachGoesOutAfter) {
    Returning("Mia", 3, "Girl");
    Prefs::DeleteKey("GDPR");
    const std::string band = UserInfo::AgeString(3);
    auto lower = [](std::string s) {
        for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    struct Case {
        const char* control;
        std::string event;
    };
    // "SaveProfile" is no control of the scene; act() recognises the word and fills in the form
    // itself. One save covers two rows, the gender event and the age event.
    const std::vector<Case> cases = {
        {"PlayButton", lower("play_button_" + band)},  {"Age2Stop", "click_0_24_on_path"},
        {"Age3Stop", "click_24_36_on_path"},           {"Age4Stop", "click_age_4_5_on_path"},
        {"Age5Stop", "click_age_5_on_path"},           {"SaveProfile", "kid_gender_girl"},
        {"SaveProfile", lower("kid_age_" + band)},
    };
    auto act = [&](const Case& c) {
        // Loading the menu anew clears away what the row before left behind, such as the question
        // an age stop opens or the scene the play button leads to.
        OpenMenu();
        if (std::string(c.control) == "SaveProfile") {
            User()->NameInput->SetText("Mia");
            User()->ConfirmGender(false);
            User()->ConfirmAge(3);
            User()->SaveProfile();
        } else {
            Tap(c.control);
        }
        Step(0.2f);
    };
    // Returns the whole log line that holds the name, so a failed comparison with the empty string
    // prints what leaked.
    auto printed = [&](const std::string& name) {
        for (auto& l : vp::Log::Lines())
            if (l.text.find(name) != std::string::npos) return l.text;
        return std::string();
    };

    for (const auto& c : cases) act(c);
    auto sent = Sent();
    for (const auto& c : cases) {
        EXPECT_EQ(Count(sent, c.event), 0) << c.event << " left before consent";
        EXPECT_EQ(Count(Events(), c.event), 0) << c.event << " recorded before consent";
        EXPECT_EQ(printed(c.event), "") << c.event;
    }

    // Consent: the kept profile goes out, then every control's event does.
    User()->ConfirmGDPR();
    for (const auto& c : cases) act(c);
    sent = Sent();
    for (const auto& c : cases) {
        // At least one and not exactly one: the kept profile already sends the gender and age
        // events on consent, and the SaveProfile rows then send them again.
        EXPECT_GE(Count(sent, c.event), 1) << c.event << " not sent after consent";
        EXPECT_EQ(printed(c.event), "") << c.event;
    }
}
