// The kiosk setting: off by default; when on, closing the window and Escape
// ask the parental gate, on screens with a gate and without one, and only
// the right answer ends the app.
#include <gtest/gtest.h>

#include "app/Kiosk.h"
#include "core/PrefKeys.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "kit/ParentialControl.h"

namespace {

class KioskFlow : public FlowFixture {
protected:
    void TearDown() override {
        app::RemoveKiosk();
        FlowFixture::TearDown();
    }
    void Returning() {
        vp::Prefs::SetString(PrefKeys::Done, "Mia");
        vp::Prefs::SetInt(PrefKeys::GDPR, 1);
        vp::Prefs::SetInt(PrefKeys::Age, 3);
    }
    ParentialControl* Gate() { return ParentialControl::Instance(); }
};

TEST_F(KioskFlow, IsOffUnlessTheSettingSaysSo) {
    EXPECT_FALSE(app::KioskWanted());
    vp::Settings::Set("kiosk", "0");
    EXPECT_FALSE(app::KioskWanted());
    vp::Settings::Set("kiosk", "1");
    EXPECT_TRUE(app::KioskWanted());
}

TEST_F(KioskFlow, CloseAndEscapeAskTheGateAndOnlyTheRightAnswerQuits) {
    Returning();
    Load("MainMenu");
    Step(1.f);
    app::InstallKiosk();
    ParentialControl::EndVisit();

    vp::Engine::Get().RequestClose();  // the window's close button
    Frames(2);
    EXPECT_FALSE(vp::Engine::Get().quitting());
    ASSERT_TRUE(Gate()->IsAsking());
    Tap("Answer_" + std::to_string((Gate()->Ansver + 1) % ParentialControl::kPadDigits));
    EXPECT_FALSE(Gate()->IsAsking());
    EXPECT_FALSE(vp::Engine::Get().quitting()) << "a wrong answer keeps the app";

    // The hub has no gate of its own: one comes for the question.
    Load("Nupis");
    Step(1.f);
    Run("key back");  // Escape, which would otherwise go home
    Step(0.5f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    ASSERT_TRUE(Gate() && Gate()->IsAsking());
    Run("key back");  // a second Escape while asking changes nothing
    EXPECT_TRUE(Gate()->IsAsking());
    EXPECT_FALSE(vp::Engine::Get().quitting());
    Tap("Answer_" + std::to_string(Gate()->Ansver));
    EXPECT_TRUE(vp::Engine::Get().quitting());
}

}  // namespace
