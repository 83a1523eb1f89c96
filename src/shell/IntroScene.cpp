// Builds the scene "Intro": the opening with the mascot and the app's name,
// and the push handlers; the jingle comes from the sound service.
#include "shell/Scenes.h"

#include "kit/UiKit.h"
#include "shell/IntroController.h"
#include "platform/engine/World.h"
#include "services/StringExtensions.h"
#include "services/FirebaseNotificationManager.h"

namespace shell {
using namespace vp;

void BuildIntroScene() {
    // Push handlers are subscribed once per run, by the opening scene.
    GameObject::Create("FirebaseNotificationManager")->AddComponent<FirebaseNotificationManager>();

    GameObject* canvas = ui::MakeCanvas("ui/bg_intro");
    canvas->AddComponent<IntroController>();

    auto* logo = ui::Picture(canvas, "Logo", "ui/logo_icon", {0, 170}, {300, 300});
    logo->gameObject()->AddComponent<Animator>(ui::EntryController(0.25f, 0.7f));

    auto* title = ui::Label(canvas, "Title", StringExtensions::Localize("app_title"), {0, -60}, {1400, 160}, 120,
                            ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.8f);
    title->gameObject()->AddComponent<Animator>(ui::FadeInController(0.8f, 0.6f));

    auto* tagline = ui::Label(canvas, "Tagline", StringExtensions::Localize("tagline"), {0, -170}, {1400, 80}, 54,
                              Color::Hex(0x6A4FB3), false);
    tagline->gameObject()->AddComponent<Animator>(ui::FadeInController(1.4f, 0.6f));

    GameObject* mascotRoot = ui::Node(canvas, "MascotRoot", {-620, -250}, {420, 420});
    mascotRoot->AddComponent<Animator>(ui::FloatController(16, 2.2f));
    auto* mascot = ui::Picture(mascotRoot, "Mascot", "ui/mascot_happy", {0, 0}, {420, 420});
    mascot->gameObject()->AddComponent<Animator>(ui::EntryController(0.5f, 0.6f));
}

}  // namespace shell
