/*
 * Every handler here runs to completion in one call: it logs an event, switches the scene, opens
 * an address or quits. Plain links go through OpenSetting, which warns instead of opening when the
 * setting is empty; Feedback makes the same check itself because it builds a mail link around the
 * address.
 */
#include "kit/SceneLoader.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

void SceneLoader::LoadScene(const std::string& name) { vp::World::Get().LoadScene(name); }

void SceneLoader::PlayButton() {
    Static_Val::LogEvent("play_button_" + vp::Prefs::GetString(PrefKeys::Age_S));
    vp::World::Get().LoadSceneAsync("Nupis");
}

void SceneLoader::EditButton() {
    // Shared static state, set before the load so that it is already in place when the next scene
    // starts.
    Static_Val::SelectedCategory = PhotoCategory::User;
    Static_Val::EditMode = true;
    Static_Val::LogEvent("edit_photo");
    vp::World::Get().LoadScene("Category");
}

void SceneLoader::OpenSetting(const char* key) {
    std::string url = vp::Settings::Get(key);
    if (url.empty()) {
        vp::Log::Warning(std::string("No address is set for ") + key);
        return;
    }
    vp::Application::OpenURL(url);
}

void SceneLoader::Policy() {
    Static_Val::LogEvent("settings_privacy_policy");
    OpenSetting("policy_url");
}

void SceneLoader::Logo() {
    Static_Val::LogEvent("settings_company_logo");
    OpenSetting("site_url");
}

void SceneLoader::Feedback() {
    std::string mail = vp::Settings::Get("feedback_mail");
    if (mail.empty()) {
        vp::Log::Warning("No address is set for feedback_mail");
        return;
    }
    // The subject is already percent-encoded, so new wording needs %20 for its spaces.
    vp::Application::OpenURL("mailto:" + mail + "?subject=Voiced%20Photos%20feedback&body=");
}

void SceneLoader::gotoStore() { OpenSetting("store_url"); }
void SceneLoader::ExitApplication() { vp::Application::Quit(); }
void SceneLoader::ComplatedPanelOK() { Static_Val::LogEvent("congrats_ok_button"); }
