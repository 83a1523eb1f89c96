/*
 * Fills the settings panel from the saved preferences and stores what the parent changes. Refresh
 * copies preferences into the controls, and the Set methods write back and log the choice. A
 * language change rebuilds the whole scene, with the reopen flag carrying the wish to show the
 * panel again.
 */
#include "shell/Settings.h"
#include "platform/engine/Wiring.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "kit/UiKit.h"
#include "platform/engine/World.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Prefs.h"
#include "services/StringExtensions.h"
#include "services/SoundController.h"
#include "shell/UserInfo.h"

using vp::Prefs;

bool Settings::CheckWiring() {
    return vp::CheckWires(*this, "Settings",
                          {{"Music_Toggle", Music_Toggle}, {"Sound_Toggle", Sound_Toggle}, {"Gender", Gender},
                           {"UserName", UserName}, {"UserAge", UserAge}, {"LanguageButtons", LanguageButtons}});
}

void Settings::Awake() { instance_ = vp::MakeRef(this); }

void Settings::Refresh() {
    Static_Val::LogEvent("settings_button");
    // Only a stored 1 counts as on.
    Music_Toggle->SetIsOn(Prefs::GetInt(PrefKeys::Music) == 1);
    Sound_Toggle->SetIsOn(Prefs::GetInt(PrefKeys::Sound) == 1);
    // Anything but "Boy", an unset value included, shows the girl.
    Gender->texture = Prefs::GetString(PrefKeys::Gender) == "Boy" ? Boy : Girl;
    UserName->text = Prefs::GetString(PrefKeys::Username);
    const char* label = UserInfo::AgeLabel(Prefs::GetInt(PrefKeys::Age));
    // An empty label means no known band, and the old text stays.
    if (*label) UserAge->text = label;
    ShowLanguage();
}

void Settings::ShowLanguage() {
    const std::string now = vp::Localization::Language();
    // Buttons pair with languages by position, so both lists must keep the same order; the shorter
    // one ends the loop.
    for (size_t i = 0; i < LanguageButtons.size() && i < std::size(StringExtensions::kLanguages); ++i)
        LanguageButtons[i]->color = now == StringExtensions::kLanguages[i].code ? ui::kOrange : ui::kSky;
}

void Settings::SetLanguage(const std::string& code) {
    // Choosing the current language neither logs nor reloads.
    if (code == vp::Localization::Language()) return;
    if (!StringExtensions::ChooseLanguage(code)) return;
    Static_Val::LogEvent("settings_language_" + code);
    // Every label is made in its scene's builder: build the screen again.
    reopen = true;
    // The flag is set before the load is requested, so it is ready for the rebuilt screen.
    vp::World::Get().LoadScene(vp::World::Get().ActiveSceneName());
}

void Settings::SetSound(bool State) {
    Static_Val::LogEvent(State ? "settings_sound_on" : "settings_sound_off");
    Prefs::SetInt(PrefKeys::Sound, State ? 1 : 0);
}

// Music is switched at once as well as saved, while SetSound only saves.
void Settings::SetMusic(bool State) {
    if (auto* s = SoundController::Instance()) s->PlayBackround(State);
    Static_Val::LogEvent(State ? "settings_music_on" : "settings_music_off");
    Prefs::SetInt(PrefKeys::Music, State ? 1 : 0);
}
