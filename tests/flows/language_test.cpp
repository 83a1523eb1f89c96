// The family's language, chosen in the settings: stored, applied at once to
// the screen (rebuilt with the settings open again), and used at the next
// start whatever the locale says.
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "core/LibraryLoader.h"
#include "flows/FlowFixture.h"
#include "platform/engine/World.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Prefs.h"
#include "services/StringExtensions.h"
#include "kit/ParentialControl.h"

namespace {

class LanguageFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        vp::Localization::SetLanguage("en");
        vp::Prefs::SetString(PrefKeys::Done, "Mia");
        vp::Prefs::SetString(PrefKeys::Username, "Mia");
        vp::Prefs::SetInt(PrefKeys::GDPR, 1);
        vp::Prefs::SetInt(PrefKeys::Age, 3);
        Static_Val::DB = LibraryLoader::BuiltinLibrary();
    }
    void TearDown() override {
        vp::Localization::SetLanguage("");
        FlowFixture::TearDown();
    }
};

TEST_F(LanguageFlow, TheSettingsSwitchTheLanguageAtOnceAndKeepIt) {
    Load("MainMenu");
    Step(1.5f);
    Tap("SettingsButton");  // behind the gate
    Step(0.5f);
    Tap("Answer_" + std::to_string(ParentialControl::Instance()->Ansver));
    Step(1.f);
    Run("expect-text @SettingsPanel Settings");
    Tap("Language_de");
    Step(1.f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(Active("SettingsPanel")) << "the parent stays in the settings";
    Run("expect-text @SettingsPanel Einstellungen");
    Run("expect-text @SettingsCancel Abbrechen");
    Run("expect-text @PlayLabel Spielen");
    Run("expect-pref Language de");
    EXPECT_TRUE(LogHas("Language: de"));

    // The next start: the locale's language first, then the stored one.
    vp::Localization::SetLanguage("");
    StringExtensions::ApplyStoredLanguage();
    EXPECT_EQ(vp::Localization::Language(), "de");

    Tap("Language_en");
    Step(1.f);
    Run("expect-text @SettingsPanel Settings");
    Run("expect-pref Language en");
    // A language the app does not offer is neither stored nor used.
    EXPECT_FALSE(StringExtensions::ChooseLanguage("xx"));
    vp::Prefs::SetString(PrefKeys::Language, "xx");
    StringExtensions::ApplyStoredLanguage();
    EXPECT_EQ(vp::Localization::Language(), "en");
}

}  // namespace
