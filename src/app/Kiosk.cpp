#include "app/Kiosk.h"

#include "kit/BackKey.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "kit/ParentialControl.h"

namespace app {

bool KioskWanted() { return vp::Settings::Get("kiosk") == "1"; }

bool AskGateToQuit() {
    ParentialControl* gate = ParentialControl::Instance();
    if (!gate || gate->gameObject()->destroyed()) {
        // Screens without a gate of their own (the hub, the recorder) get
        // one over everything on them.
        vp::GameObject* canvas = vp::GameObject::Find("Canvas");
        if (!canvas) {
            vp::Log::Warning("No screen to ask the gate on; the app stays open");
            return true;
        }
        // Built as a template is, so the gate wakes with its fields wired.
        vp::Instantiate([&gate](vp::GameObject* parent) { return (gate = ui::BuildParentalGate(parent))->gameObject(); },
                        canvas);
    }
    if (gate->IsAsking()) return true;
    gate->AskQuestion("Quit", [] {
        vp::Log::Info("The gate was answered; the app ends");
        vp::Application::Quit();
    });
    return true;
}

void InstallKiosk() {
    auto& engine = vp::Engine::Get();
    if (auto* d = engine.display()) d->SetFullscreen(true);
    engine.SetCloseHandler(AskGateToQuit);
    BackKey::Intercept = AskGateToQuit;
    vp::Log::Info("Kiosk: the window fills the screen; closing it and Escape ask the gate");
}

void RemoveKiosk() {
    vp::Engine::Get().SetCloseHandler(nullptr);
    BackKey::Intercept = nullptr;
}

}  // namespace app
