// Builds the scene "MainMenu": the profile component that loads the library,
// the play and edit buttons, the mascots, the age path, the parents' buttons
// (settings, introduction, slide-to-quit), and the first-start screens.
#include "family/FamilyPanel.h"
#include "kit/BinPanel.h"
#include "kit/ButtonCode.h"
#include "kit/HideEditButton.h"
#include "kit/SceneLoader.h"
#include "kit/UiKit.h"
#include "platform/engine/World.h"
#include "services/StringExtensions.h"
#include "shell/MainMenuPanels.h"
#include "kit/ParentialControl.h"
#include "shell/Scenes.h"
#include "shell/UserInfo.h"

namespace shell {
using namespace vp;

namespace {
// Layout, in canvas units.
constexpr Vec2 kTitlePos{0, 410};
constexpr Vec2 kTitleSize{1100, 150};
constexpr float kTitleFont = 104;
constexpr Vec2 kPlayPos{0, 120};
constexpr Vec2 kPlaySize{340, 340};
// Relative to Parent, not to the play button, so moving the button means moving this too; the edit
// button and its label are paired the same way.
constexpr Vec2 kPlayLabelPos{0, -90};
constexpr Vec2 kPlayLabelSize{500, 90};
constexpr float kPlayLabelFont = 64;
constexpr Vec2 kEditPos{640, 110};
constexpr Vec2 kEditSize{220, 220};
constexpr Vec2 kEditLabelPos{640, -35};
constexpr Vec2 kEditLabelSize{420, 70};
constexpr float kEditLabelFont = 48;
constexpr Vec2 kFoodPos{-640, 120};
constexpr Vec2 kFoodSize{280, 280};
// Relative to the FoodNupi node, since the text is its child: at node x -640, y 120 the text lands
// at x -640, y -40.
constexpr Vec2 kFoodTextPos{0, -160};
constexpr Vec2 kFoodTextSize{300, 60};
constexpr float kFoodTextFont = 40;
// The parents' corner along the top.
constexpr Vec2 kCornerButtonSize{140, 140};
constexpr Vec2 kSettingsPos{-830, 430};
constexpr Vec2 kParentsIntroPos{650, 430};
constexpr Vec2 kQuitSliderPos{830, 430};
}  // namespace

// Builds everything in one pass, and the order matters twice. An object made later under the
// canvas draws over the earlier ones, and a handler can capture only what already exists. That is
// why some buttons are made near the top but connected further down, once the panel or component
// they open has been built.
void BuildMainMenuScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_menu");
    // Made before the buttons because the play and edit handlers capture it.
    auto* loader = ui::Node(canvas, "SceneLoader")->AddComponent<SceneLoader>();

    // Groups the title and the menu's buttons so that one switch shows or hides them together. It
    // starts hidden, and nothing in this builder shows it again; UserInfo receives it below as its
    // Parent.
    GameObject* parent = ui::Node(canvas, "Parent", {0, 0}, ui::kCanvasSize);
    parent->SetActive(false);
    // A child of the canvas rather than of Parent, so hiding Parent does not hide the path.
    GameObject* menu = BuildAgePath(canvas);

    auto* title = ui::Label(parent, "Title", StringExtensions::Localize("app_title"), kTitlePos, kTitleSize, kTitleFont,
                            ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.8f);

    // The one big button a child presses.
    auto* play = ui::PictureButton(parent, "PlayButton", "ui/btn_play", kPlayPos, kPlaySize);
    play->gameObject()->AddComponent<Animator>(ui::PulseController());
    // The double-tap guard keeps a second tap from starting a second load.
    ButtonCode* playCode = ui::PlaySoundOnEnter(play);
    // The guard goes up before the load is asked for, so it is already in place if a second tap
    // arrives during the animation or the load.
    play->onClick.Connect({loader, play, playCode}, [loader, play, playCode] {
        playCode->DisableButton();
        ui::Pop(play);
        loader->PlayButton();
    });
    ui::Label(parent, "PlayLabel", StringExtensions::Localize("play"), kPlayLabelPos, kPlayLabelSize, kPlayLabelFont,
              ui::kWhite)->shadow = true;

    auto* edit = ui::PictureButton(parent, "EditButton", "ui/btn_edit", kEditPos, kEditSize);
    ButtonCode* editCode = ui::ClickSoundOnEnter(edit);
    // "My photos" is the grown-ups' side: behind the gate (the gate is made
    // below, with the other panels, so that it draws over them).
    edit->onClick.Connect({loader, editCode}, [loader, editCode] {
        editCode->DisableButton();
        // Looked up at the press, because the gate does not exist yet when this handler is made.
        // The edit step is handed over as a callback, so it runs only if the gate calls it;
        // without a gate nothing opens.
        if (auto* gate = ParentialControl::Instance())
            gate->AskQuestion("MyPhotos", [loader] { loader->EditButton(); });
    });
    edit->gameObject()->AddComponent<Animator>(ui::PopController());
    edit->gameObject()->AddComponent<HideEditButton>();
    ui::Label(parent, "EditLabel", StringExtensions::Localize("edit"), kEditLabelPos, kEditLabelSize, kEditLabelFont,
              ui::kWhite)->shadow = true;

    // The node holds the picture and its text, so the animator and UserInfo deal with one object.
    // The picture sits at 0, 0 inside it, and the text starts empty.
    GameObject* food = ui::Node(parent, "FoodNupi", kFoodPos, kFoodSize);
    auto* foodButton = ui::PictureButton(food, "FoodMascot", "ui/mascot_food", {0, 0}, kFoodSize);
    ui::Label(food, "Text", "", kFoodTextPos, kFoodTextSize, kFoodTextFont);
    food->AddComponent<Animator>(ui::PopController());
    ButtonCode* foodCode = ui::ClickSoundOnEnter(foodButton);
    foodButton->onClick.Connect(foodCode, [foodCode] { foodCode->FoodNupiClick(); });

    // Parents' corner along the top: settings, the introduction again, quit.
    auto* settingsButton = ui::PictureButton(parent, "SettingsButton", "ui/btn_settings", kSettingsPos, kCornerButtonSize);
    settingsButton->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(settingsButton);
    auto* intro = ui::PictureButton(parent, "ParentsIntroButton", "ui/btn_intro", kParentsIntroPos, kCornerButtonSize);
    intro->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(intro);
    BuildQuitSlider(parent, kQuitSliderPos);

    // Placed on the canvas beside Parent, which is inactive at this point. The three fields are
    // set straight away, before the panels below are built and wired to it.
    auto* user = ui::Node(canvas, "UserInfo")->AddComponent<UserInfo>();
    user->Parent = parent;
    user->MenuController = menu;
    user->FoodNupi = food;

    // Built here rather than with the other panels because the settings button's handler needs the
    // pointer.
    GameObject* settings = BuildSettingsPanel(canvas, loader);
    settingsButton->onClick.Connect({settingsButton, settings}, [settingsButton, settings] {
        ui::Pop(settingsButton);
        // The panel is shown from the gate's callback, so pressing the button alone leaves it
        // hidden.
        if (auto* gate = ParentialControl::Instance())
            gate->AskQuestion("Settings", [settings] { settings->SetActive(true); });
    });
    // OK and Cancel end the grown-ups' visit: the next way in asks again.
    for (const char* name : {"SettingsOK", "SettingsCancel"})
        if (auto* o = settings->FindChild(name))
            if (auto* b = o->GetComponent<Button>()) b->onClick.Connect(b, [] { ParentialControl::EndVisit(); });
    // Connected only now because it captures the UserInfo component. Unlike settings, the
    // introduction starts directly, with no question asked.
    intro->onClick.Connect({user, intro}, [user, intro] {
        ui::Pop(intro);
        user->TutorialStart();
    });

    // These builders' results are dropped: the panels are reached through the UserInfo they wire.
    // The tutorial comes last of the three, so it draws over the form and the consent step.
    BuildProfileForm(canvas, user);
    BuildConsent(canvas, user, loader);
    BuildTutorial(canvas, user);
    // From here on the pointer exists, so the handlers below capture it instead of looking it up.
    ParentialControl* gate = ui::BuildParentalGate(canvas);
    // The gate knows nothing of the profile; this hook is what links its age path to the profile
    // form.
    gate->OnAgePath = [] {
        if (auto* u = UserInfo::Instance()) u->ShowProfile();
    };
    // Family sharing: behind the gate, over the settings panel.
    family::BuildFamilyPanel(canvas);
    // The button is found by the name its builder gave it. Renaming it there without changing it
    // here drops this handler silently, and closing the panel would no longer end the visit; the
    // other lookups by name work alike.
    if (auto* f = FamilyPanel::Instance())
        if (auto* o = f->gameObject()->FindChild("FamilyCloseButton"))
            if (auto* b = o->GetComponent<Button>()) b->onClick.Connect(b, [] { ParentialControl::EndVisit(); });
    BinPanel* bin = kit::BuildBinPanel(canvas);
    if (auto* link = settings->FindChild("BinButton"))
        if (auto* b = link->GetComponent<Button>())
            b->onClick.Connect({gate, settings, bin}, [gate, settings, bin] {
                // Settings closes only inside the callback, so it stays open behind the question
                // until the gate lets the parent through, and then the bin takes its place.
                gate->AskQuestion("RecentlyDeleted", [settings, bin] {
                    settings->SetActive(false);
                    bin->Show();
                });
            });
    // Closing the bin ends the visit as closing the settings does, so the next guarded button asks
    // again.
    if (auto* o = bin->gameObject()->FindChild("BinClose"))
        if (auto* b = o->GetComponent<Button>()) b->onClick.Connect(b, [] { ParentialControl::EndVisit(); });
    if (auto* link = settings->FindChild("FamilyButton"))
        if (auto* b = link->GetComponent<Button>())
            b->onClick.Connect({gate, settings}, [gate, settings] {
                // Same exchange as for the bin: settings is hidden first, then the family menu is
                // shown, both only from the gate's callback.
                gate->AskQuestion("Family", [settings] {
                    settings->SetActive(false);
                    if (auto* f = FamilyPanel::Instance()) f->ShowMenu();
                });
            });
    // Over everything, the first-start screens included.
    BuildStorageNotice(canvas);
}

}  // namespace shell
