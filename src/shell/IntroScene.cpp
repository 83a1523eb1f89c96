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

namespace {
// Layout, in canvas units.
constexpr Vec2 kLogoPos{0, 170};
constexpr Vec2 kLogoSize{300, 300};
constexpr Vec2 kTitlePos{0, -60};
constexpr Vec2 kTitleSize{1400, 160};
constexpr float kTitleFont = 120;
constexpr Vec2 kTaglinePos{0, -170};
constexpr Vec2 kTaglineSize{1400, 80};
constexpr float kTaglineFont = 54;
constexpr Vec2 kMascotPos{-620, -250};
constexpr Vec2 kMascotSize{420, 420};
constexpr float kMascotFloat = 16;  // how far the mascot bobs
}  // namespace

void BuildIntroScene() {
    // Push handlers are subscribed once per run, by the opening scene.
    GameObject::Create("FirebaseNotificationManager")->AddComponent<FirebaseNotificationManager>();

    GameObject* canvas = ui::MakeCanvas("ui/bg_intro");
    canvas->AddComponent<IntroController>();

    auto* logo = ui::Picture(canvas, "Logo", "ui/logo_icon", kLogoPos, kLogoSize);
    logo->gameObject()->AddComponent<Animator>(ui::EntryController(0.25f, 0.7f));

    auto* title = ui::Label(canvas, "Title", StringExtensions::Localize("app_title"), kTitlePos, kTitleSize,
                            kTitleFont, ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.8f);
    title->gameObject()->AddComponent<Animator>(ui::FadeInController(0.8f, 0.6f));

    auto* tagline = ui::Label(canvas, "Tagline", StringExtensions::Localize("tagline"), kTaglinePos, kTaglineSize,
                              kTaglineFont, Color::Hex(0x6A4FB3), false);
    tagline->gameObject()->AddComponent<Animator>(ui::FadeInController(1.4f, 0.6f));

    GameObject* mascotRoot = ui::Node(canvas, "MascotRoot", kMascotPos, kMascotSize);
    mascotRoot->AddComponent<Animator>(ui::FloatController(kMascotFloat, 2.2f));
    auto* mascot = ui::Picture(mascotRoot, "Mascot", "ui/mascot_happy", {0, 0}, kMascotSize);
    mascot->gameObject()->AddComponent<Animator>(ui::EntryController(0.5f, 0.6f));
}

}  // namespace shell
