// Builds the scene "MainMenu": the profile component that loads the library,
// the play and edit buttons, and the mascots.
#include "kit/UiKit.h"
#include "kit/SceneLoader.h"
#include "platform/engine/World.h"
#include "services/StringExtensions.h"
#include "services/SoundController.h"
#include "shell/Scenes.h"
#include "shell/UserInfo.h"

namespace shell {
using namespace vp;

void BuildMainMenuScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_menu");
    auto* loader = ui::Node(canvas, "SceneLoader")->AddComponent<SceneLoader>();

    GameObject* parent = ui::Node(canvas, "Parent", {0, 0}, {1920, 1080});
    parent->SetActive(false);
    GameObject* menu = ui::Node(canvas, "MenuController", {0, 0}, {1920, 1080});
    menu->SetActive(false);

    auto* title = ui::Label(parent, "Title", StringExtensions::Localize("app_title"), {0, 400}, {1400, 150}, 104, ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.8f);

    // The one big button a child presses.
    auto* play = ui::PictureButton(parent, "PlayButton", "ui/btn_play", {0, 0}, {380, 380});
    play->gameObject()->AddComponent<Animator>(ui::PulseController());
    play->onClick.AddListener([loader, play] {
        ui::Pop(play);
        loader->PlayButton();
    });
    play->onPointerEnter.AddListener([](const PointerData&) {
        if (auto* s = SoundController::Instance()) s->PlayClick();
    });
    ui::Label(parent, "PlayLabel", StringExtensions::Localize("play"), {0, -245}, {500, 90}, 64, ui::kWhite)->shadow = true;

    auto* edit = ui::PictureButton(parent, "EditButton", "ui/btn_edit", {640, -300}, {220, 220});
    edit->onClick.AddListener([loader] { loader->EditButton(); });
    ui::ClickSoundOnEnter(edit);
    edit->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::Label(parent, "EditLabel", StringExtensions::Localize("edit"), {640, -440}, {420, 70}, 48, ui::kWhite)->shadow = true;

    GameObject* mascotRoot = ui::Node(parent, "MascotRoot", {-600, -180}, {420, 420});
    mascotRoot->AddComponent<Animator>(ui::FloatController(14, 2.6f));
    ui::Picture(mascotRoot, "Mascot", "ui/mascot", {0, 0}, {420, 420});

    GameObject* food = ui::Node(parent, "FoodNupi", {-620, 260}, {260, 260});
    ui::Picture(food, "FoodMascot", "ui/mascot_food", {0, 0}, {260, 260});
    ui::Label(food, "Text", "", {0, -150}, {300, 60}, 40);
    food->AddComponent<Animator>(ui::PopController());

    auto* user = ui::Node(canvas, "UserInfo")->AddComponent<UserInfo>();
    user->Parent = parent;
    user->MenuController = menu;
    user->FoodNupi = food;
}

}  // namespace shell
