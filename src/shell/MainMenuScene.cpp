// Builds the scene "MainMenu": the profile component that loads the library,
// the play and edit buttons, the mascots, the age path, the parents' buttons
// (settings, introduction, slide-to-quit), and the first-start screens.
#include "browse/HideEditButton.h"
#include "kit/ButtonCode.h"
#include "kit/SceneLoader.h"
#include "kit/UiKit.h"
#include "platform/engine/World.h"
#include "services/StringExtensions.h"
#include "shell/MainMenuParts.h"
#include "shell/ParentialControl.h"
#include "shell/Scenes.h"
#include "shell/UserInfo.h"

namespace shell {
using namespace vp;

void BuildMainMenuScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_menu");
    auto* loader = ui::Node(canvas, "SceneLoader")->AddComponent<SceneLoader>();

    GameObject* parent = ui::Node(canvas, "Parent", {0, 0}, {1920, 1080});
    parent->SetActive(false);
    GameObject* menu = BuildAgePath(canvas);

    auto* title = ui::Label(parent, "Title", StringExtensions::Localize("app_title"), {0, 410}, {1100, 150}, 104, ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.8f);

    // The one big button a child presses.
    auto* play = ui::PictureButton(parent, "PlayButton", "ui/btn_play", {0, 120}, {340, 340});
    play->gameObject()->AddComponent<Animator>(ui::PulseController());
    play->onClick.AddListener([loader, play] {
        ui::Pop(play);
        loader->PlayButton();
    });
    ui::PlaySoundOnEnter(play);
    ui::Label(parent, "PlayLabel", StringExtensions::Localize("play"), {0, -90}, {500, 90}, 64, ui::kWhite)->shadow = true;

    auto* edit = ui::PictureButton(parent, "EditButton", "ui/btn_edit", {640, 110}, {220, 220});
    edit->onClick.AddListener([loader] { loader->EditButton(); });
    ui::ClickSoundOnEnter(edit);
    edit->gameObject()->AddComponent<Animator>(ui::PopController());
    edit->gameObject()->AddComponent<HideEditButton>();
    ui::Label(parent, "EditLabel", StringExtensions::Localize("edit"), {640, -35}, {420, 70}, 48, ui::kWhite)->shadow = true;

    GameObject* food = ui::Node(parent, "FoodNupi", {-640, 120}, {280, 280});
    auto* foodButton = ui::PictureButton(food, "FoodMascot", "ui/mascot_food", {0, 0}, {280, 280});
    ui::Label(food, "Text", "", {0, -160}, {300, 60}, 40);
    food->AddComponent<Animator>(ui::PopController());
    ButtonCode* foodCode = ui::ClickSoundOnEnter(foodButton);
    foodButton->onClick.AddListener([foodCode] { foodCode->FoodNupiClick(); });

    // Parents' corner along the top: settings, the introduction again, quit.
    auto* settingsButton = ui::PictureButton(parent, "SettingsButton", "ui/btn_settings", {-830, 430}, {140, 140});
    settingsButton->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(settingsButton);
    auto* intro = ui::PictureButton(parent, "ParentsIntroButton", "ui/btn_intro", {650, 430}, {140, 140});
    intro->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(intro);
    BuildQuitSlider(parent, {830, 430});

    auto* user = ui::Node(canvas, "UserInfo")->AddComponent<UserInfo>();
    user->Parent = parent;
    user->MenuController = menu;
    user->FoodNupi = food;

    GameObject* settings = BuildSettingsPanel(canvas, loader);
    settingsButton->onClick.AddListener([settingsButton, settings] {
        ui::Pop(settingsButton);
        settings->SetActive(true);
    });
    intro->onClick.AddListener([user, intro] {
        ui::Pop(intro);
        user->TutorialStart();
    });

    BuildProfileForm(canvas, user);
    BuildConsent(canvas, user, loader);
    BuildTutorial(canvas, user);
    BuildParentalGate(canvas);
}

}  // namespace shell
