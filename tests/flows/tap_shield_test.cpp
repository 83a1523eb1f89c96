// One input rule for every screen: once a tap has closed a panel or changed
// the screen, the rest of that touch and the taps of the next 300 ms reach
// nothing under it; a tap after that reaches what is there. A table of the
// double taps that went through a closing panel.
#include <gmock/gmock.h>

#include <functional>

#include "browse/DefaultPhotos.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "kit/ParentialControl.h"

using vp::GameObject;
using vp::Prefs;

namespace {

class TapShieldFlow : public FlowFixture {
protected:
    void Returning() {
        Prefs::SetString("Done", "Mia");
        Prefs::SetString("Username", "Mia");
        Prefs::SetInt("Age", 3);
        Prefs::SetString("Age_S", "24_36");
        Prefs::SetString("Gender", "Girl");
        Prefs::SetInt("GDPR", 1);
    }
    // Viewport pixels (top-left origin) of the centre of the active object.
    std::string PixelOf(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        EXPECT_TRUE(o) << name;
        if (!o) return "0 0";
        vp::Vec2 s = vp::Screen::CanvasToScreen(o->WorldRect().center);
        return std::to_string(int(s.x)) + " " + std::to_string(int(float(vp::Screen::height()) - s.y));
    }
    std::string Scene() { return vp::World::Get().ActiveSceneName(); }
};

TEST_F(TapShieldFlow, ADoubleTapEndsWithThePanelItClosed) {
    struct Case {
        const char* name;
        std::function<void()> open;        // brings up the panel
        std::function<std::string()> at;   // the pixel tapped twice
        std::function<bool()> reachedBelow;
    };
    const std::vector<Case> cases = {
        {"Later twice on the pack question",
         [&] {
             Prefs::SetInt(PrefKeys::Age, 3);
             Load("Nupis");
             Step(2.5f);
             Tap("Animal");
             Step(0.5f);
         },
         [&] { return PixelOf("LaterButton"); }, [&] { return Active("FirebasePatcher"); }},
        {"a wrong gate answer twice over the photos",
         [&] {
             auto db = std::make_shared<DataBase>();
             for (int i = 0; i < browse::kBuiltinPlaces; ++i) db->PhotoIDs.push_back(browse::BuiltinRecord(i));
             // Enough own photos that tiles lie under the whole gate.
             for (int i = 0; i < 7; ++i) {
                 auto p = std::make_shared<PhotoInfo>("PI" + std::to_string(100 + i), PhotoCategory::User, 0,
                                                      std::vector<AudioInfoPtr>{});
                 p->MadebyUser = true;
                 db->PhotoIDs.push_back(p);
             }
             Static_Val::DB = db;
             Static_Val::SelectedCategory = PhotoCategory::User;
             Load("Category");
             Step(1.5f);
             Tap("PlusButton");
             Step(0.5f);
         },
         [&] {
             // A wrong digit with a photo's tile under it.
             auto* gate = ParentialControl::Instance();
             for (int d = 0; d < ParentialControl::kPadDigits; ++d) {
                 if (d == gate->Ansver) continue;
                 GameObject* b = GameObject::Find("Answer_" + std::to_string(d));
                 for (auto& p : Static_Val::DB->PhotoIDs)
                     if (GameObject* tile = GameObject::Find(p->PhotoID);
                         tile && b && tile->WorldRect().Contains(b->WorldRect().center))
                         return PixelOf(b->name);
             }
             ADD_FAILURE() << "no digit lies over a photo";
             return std::string("0 0");
         },
         [&] { return Scene() != "Category"; }},
        {"Settings OK twice over the age path",
         [&] {
             Returning();
             Load("MainMenu");
             Step(1.f);
             Run("tap @SettingsButton");
             Step(0.5f);
             if (auto* gate = ParentialControl::Instance(); gate && gate->IsAsking()) {
                 Tap("Answer_" + std::to_string(gate->Ansver));
                 Step(0.5f);
             }
             ASSERT_TRUE(Active("SettingsPanel"));
         },
         [&] { return PixelOf("SettingsOK"); },
         [&] { return ParentialControl::Instance()->IsAsking() || Active("ProfilPanel"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        const std::string at = c.at();
        Run("tap " + at);
        Frames(4);  // a toddler's second tap, 100 ms after the first
        Run("tap " + at);
        Step(0.5f);
        EXPECT_FALSE(c.reachedBelow()) << "the second tap went through";
        // A tap after the pause is a tap of its own.
        Run("tap " + at);
        Step(0.5f);
        EXPECT_TRUE(c.reachedBelow()) << "nothing there: the case does not test the rule";
    }
}

// A screen that changes by itself (no finger involved) takes the next tap.
TEST_F(TapShieldFlow, AScreenChangeWithoutATapShieldsNothing) {
    Returning();
    Load("MainMenu");
    Frames(2);
    Tap("ParentsIntroButton");
    EXPECT_TRUE(Active("IntroPanel"));
}

}  // namespace
