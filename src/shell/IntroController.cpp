/*
 * Awake settles the sound switches before Start schedules the move to the menu.
 */
#include "shell/IntroController.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/cloud/AnalyticsClient.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"

// The Sound key alone decides: once it exists neither switch is written, so later choices are
// kept.
void IntroController::Awake() {
    // One durable write before the first frame, not two.
    if (!vp::Prefs::HasKey(PrefKeys::Sound)) vp::Prefs::SetInts({{PrefKeys::Sound, 1}, {PrefKeys::Music, 1}});
}

void IntroController::Start() {
    Static_Val::LogEvent(vp::AnalyticsClient::kEventAppOpen);
    Invoke("LoadMainMenu", MenuDelay, [] { vp::World::Get().LoadScene("MainMenu"); });
}
