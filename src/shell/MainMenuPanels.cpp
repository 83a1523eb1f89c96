// The main menu's shell screens. Layout in reference-canvas units (1920 x
// 1080, origin at the centre, y up).
#include "shell/MainMenuPanels.h"

#include "kit/ButtonCode.h"
#include "kit/SceneLoader.h"
#include "kit/UiKit.h"
#include "platform/engine/Animator.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "services/StringExtensions.h"
#include "shell/Confirm.h"
#include "shell/MenuController.h"
#include "kit/ParentialControl.h"
#include "shell/Settings.h"
#include "shell/MenuComponents.h"
#include "shell/UserInfo.h"

namespace shell {
using namespace vp;
using StringExtensions::Localize;

namespace {

constexpr Color kSoftInk = Color::Hex(0x5A4E7C);
constexpr Color kLink = Color::Hex(0x2F7FD8);
constexpr Color kWarn = Color::Hex(0xE5484D);
// The settings card's left column, top to bottom.
constexpr float kMusicRowY = 185, kSoundRowY = 65, kLanguageRowY = -50;
constexpr float kLanguageX = -170, kLanguageStep = 175;
constexpr Vec2 kLanguageSize{165, 72};

// "Idle", "Click" (a pop), "Wiggle" (a nudge that says "press me") and
// "Enter" (pops in).
ControllerPtr LivelyButtonController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->AddState("Idle").Track(AnimProp::Scale, {{0, 1}}).Track(AnimProp::Rotation, {{0, 0}});
        ctl->AddState("Click", 0.45f).Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.86f}, {0.25f, 1.12f}, {0.45f, 1}});
        ctl->AddState("Wiggle", 0.9f)
            .Track(AnimProp::Scale, {{0, 1}, {0.15f, 1.14f}, {0.75f, 1.08f}, {0.9f, 1}})
            .Track(AnimProp::Rotation, {{0, 0}, {0.15f, 9}, {0.3f, -9}, {0.45f, 7}, {0.6f, -5}, {0.75f, 2}, {0.9f, 0}});
        ctl->AddState("Enter", 0.45f)
            .Track(AnimProp::Scale, {{0, 0}, {0.3f, 1.15f}, {0.45f, 1}}, {}, Ease::Out);
        for (const char* s : {"Click", "Wiggle", "Enter"}) ctl->AfterEnd(s, "Idle");
        ctl->OnTrigger("*", "Click", "Click");
        ctl->OnTrigger("*", "Wiggle", "Wiggle");
        return ctl;
    }();
    return c;
}

// The form's "Warning": the name field shakes and the warning line flashes.
ControllerPtr FormController() {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Idle").Track(AnimProp::Alpha, {{0, 0}}, "Card/Warning");
    ctl->AddState("Warning", 2.4f)
        .Track(AnimProp::PosX, {{0, 0}, {0.06f, -26}, {0.14f, 24}, {0.22f, -18}, {0.3f, 12}, {0.38f, -6}, {0.45f, 0}},
               "Card/NameField")
        .Track(AnimProp::Alpha, {{0, 0}, {0.15f, 1}, {2.0f, 1}, {2.4f, 0}}, "Card/Warning");
    ctl->OnTrigger("*", "Warning", "Warning");
    ctl->AfterEnd("Warning", "Idle");
    return ctl;
}

Text* Body(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, float font,
           TextAlign align = TextAlign::Center) {
    return ui::Label(parent, name, text, pos, size, font, kSoftInk, false, align);
}

Button* WideButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 pos,
                   Vec2 size = {420, 130}) {
    Button* b = ui::PictureButton(parent, name, "ui/btn_wide", pos, size);
    ui::Label(b->gameObject(), "Label", label, {0, 6}, {size.x - 40, size.y - 20}, 56, ui::kWhite)->shadow = true;
    b->gameObject()->AddComponent<Animator>(LivelyButtonController());
    ui::ClickSoundOnEnter(b);
    return b;
}

Button* RoundButton(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos, float size) {
    Button* b = ui::PictureButton(parent, name, tex, pos, {size, size});
    b->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(b);
    return b;
}

Toggle* Switch(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size = {180, 99}) {
    GameObject* o = ui::Panel(parent, name, pos, size, Color::Hex(0xFFFFFF, 0.f), 0)->gameObject();
    auto* t = o->AddComponent<Toggle>();
    auto* on = ui::Picture(o, "On", "ui/switch_on", {0, 0}, size);
    auto* off = ui::Picture(o, "Off", "ui/switch_off", {0, 0}, size);
    on->raycastTarget = off->raycastTarget = false;
    t->graphicOn = on->gameObject();
    t->graphicOff = off->gameObject();
    return t;
}

// One illustrated page of the carousel: the picture on the left, the words
// on the right, on a soft white card.
GameObject* Page(GameObject* pages, int index, const std::string& key) {
    GameObject* page = ui::Node(pages, "Page" + std::to_string(index + 1), {1920.f * float(index), 0}, {1920, 1080});
    ui::Panel(page, "Card", {0, 30}, {1700, 780}, Color::Hex(0xFBFAFF), 64)->raycastTarget = false;
    auto* title = ui::Label(page, "Title", Localize(key + "_title"), {470, 200}, {760, 120}, 74, ui::kOrange);
    title->shadow = true;
    title->shadowColor = Color::Hex(0x7A3E00, 0.25f);
    Body(page, "Text", Localize(key + "_text"), {470, -10}, {740, 300}, 44);
    return page;
}

// A photo in the tablet, with room for voice spots on it.
GameObject* TabletWithPhoto(GameObject* page, const std::string& photo) {
    GameObject* art = ui::Node(page, "Art", {-400, 30}, {760, 480});
    art->AddComponent<Animator>(ui::FloatController(8, 3.2f));
    ui::Picture(art, "Photo", "Photos/" + photo, {0, 2}, {648, 366})->raycastTarget = false;
    ui::Picture(art, "Tablet", "ui/tut_tablet", {0, 0}, {760, 480})->raycastTarget = false;
    return art;
}

// A golden spot that plays one of the tutorial voices when tapped.
Button* VoiceSpot(GameObject* parent, const std::string& name, Vec2 pos, void (ButtonCode::*say)()) {
    Button* b = ui::PictureButton(parent, name, "ui/tut_voice", pos, {120, 120});
    b->gameObject()->AddComponent<Animator>(ui::PulseController(0.1f, 1.2f));
    ButtonCode* code = ui::ClickSoundOnEnter(b);
    code->ActiveSound = false;  // the voice is the sound
    b->onClick.AddListener([code, say, b] {
        ui::Pop(b);
        (code->*say)();
    });
    return b;
}

}  // namespace

GameObject* BuildTutorial(GameObject* canvas, UserInfo* user) {
    GameObject* panel = ui::Picture(canvas, "IntroPanel", "ui/bg_hub", {0, 0}, {1920, 1080})->gameObject();
    panel->AddComponent<RectMask>();
    panel->AddComponent<SwipeArea>();
    auto* anim = panel->AddComponent<Animator>(TutorialController());
    user->TutorialAnim = anim;

    GameObject* pages = ui::Node(panel, "Pages", {0, 0}, {1920, 1080});

    // Page 1: recording voices on a photo.
    GameObject* p1 = Page(pages, 0, "tut1");
    GameObject* art1 = TabletWithPhoto(p1, "Def_Cat_Family");
    VoiceSpot(art1, "SayMother", {140, 28}, &ButtonCode::SayMother);
    VoiceSpot(art1, "SayBrother", {51, -62}, &ButtonCode::SayBrother);
    GameObject* mic = ui::Picture(art1, "Mic", "ui/tut_mic", {330, 200}, {150, 150})->gameObject();
    mic->GetComponent<ImageView>()->raycastTarget = false;
    mic->AddComponent<Animator>(ui::PulseController(0.08f, 1.6f));
    auto* hand1 = ui::Picture(art1, "Hand", "ui/hint_hand", {150, -120}, {170, 170});
    hand1->raycastTarget = false;
    hand1->gameObject()->AddComponent<Animator>(ui::FloatController(-14, 1.4f));

    // Page 2: the child listens.
    GameObject* p2 = Page(pages, 1, "tut2");
    GameObject* art2 = TabletWithPhoto(p2, "Def_Cat_Food");
    VoiceSpot(art2, "SayStrawberry", {30, -72}, &ButtonCode::SayStrawberry);
    auto* hand2 = ui::Picture(art2, "Hand", "ui/hint_hand", {130, -150}, {170, 170});
    hand2->raycastTarget = false;
    hand2->gameObject()->AddComponent<Animator>(ui::FloatController(-14, 1.4f));
    GameObject* kid = ui::Picture(p2, "Kid", "ui/mascot_girl", {-790, -250}, {330, 330})->gameObject();
    kid->GetComponent<ImageView>()->raycastTarget = false;
    auto* star = ui::Picture(p2, "Star", "ui/star", {-50, 250}, {110, 110});
    star->raycastTarget = false;
    star->gameObject()->AddComponent<Animator>(ui::PulseController(0.12f, 1.1f));

    // Page 3: the mascot, sample categories and the grown-ups' corner.
    GameObject* p3 = Page(pages, 2, "tut3");
    const char* tiles[] = {"ui/tile_animals", "ui/tile_food", "ui/tile_toys"};
    for (int i = 0; i < 3; ++i) {
        auto* t = ui::Picture(p3, std::string("Tile") + char('1' + i), tiles[i], {-190.f + 125.f * float(i - 1), 200},
                              {152, 176});
        t->raycastTarget = false;
        t->gameObject()->rotation = float(12 - 12 * i);
    }
    GameObject* nupiRoot = ui::Node(p3, "NupiRoot", {-560, -10}, {440, 440});
    nupiRoot->AddComponent<Animator>(ui::FloatController(14, 2.6f));
    VoiceSpot(nupiRoot, "SayNupiSpot", {175, 40}, &ButtonCode::SayNupi);
    Button* nupi = ui::PictureButton(nupiRoot, "SayNupi", "ui/mascot_happy", {0, 0}, {440, 440});
    nupi->gameObject()->AddComponent<Animator>(ui::PopController());
    ButtonCode* nupiCode = ui::ClickSoundOnEnter(nupi);
    nupiCode->ActiveSound = false;
    nupi->onClick.AddListener([nupi, nupiCode] {
        ui::Pop(nupi);
        nupiCode->SayNupi();
    });
    nupiRoot->GetChild(0)->SetAsLastSibling();  // the spot over the mascot
    GameObject* lock = ui::Node(p3, "Corner", {-160, -230}, {360, 130});
    ui::Picture(lock, "Lock", "ui/tut_lock", {-110, 0}, {130, 130})->raycastTarget = false;
    ui::Label(lock, "Sum", Localize("tut3_sum"), {70, 4}, {240, 90}, 56, Color::Hex(0x008000))->shadow = false;

    // The events of the carousel's animation.
    ButtonCode* events = p3->AddComponent<ButtonCode>();
    events->ActiveSound = false;

    // Bottom bar: page dots, next, let's start.
    GameObject* bar = ui::Node(panel, "Bar", {0, -400}, {1920, 120});
    std::vector<ImageView*> dots;
    for (int i = 0; i < 3; ++i) {
        auto* d = ui::Panel(bar, "Dot" + std::to_string(i + 1), {-60.f + 60.f * float(i), 0}, {34, 34},
                            shell::kDotOff, 17);
        d->raycastTarget = false;
        dots.push_back(d);
    }
    Button* next = ui::PictureButton(panel, "TutorialNextButton", "ui/btn_next", {800, -400}, {170, 170});
    next->gameObject()->AddComponent<Animator>(LivelyButtonController());
    ui::ClickSoundOnEnter(next);
    next->onClick.AddListener([user] { user->TutorialNextButton(); });
    Button* lets = WideButton(panel, "LetsStartButton", Localize("tut_start"), {690, -400});
    lets->onClick.AddListener([user] { user->TutorialEnd(); });
    Button* close = RoundButton(panel, "TutorialClose", "ui/btn_close", {840, 440}, 110);
    close->onClick.AddListener([panel, user] {
        user->StopTutorialMoves();
        panel->SetActive(false);
    });
    ui::MarkBack(close);

    auto* view = panel->AddComponent<TutorialCarousel>();
    view->Anim = anim;
    view->Pages = pages;
    view->NextButton = next->gameObject();
    view->LetsButton = lets->gameObject();
    view->CloseButton = close->gameObject();
    view->Dots = dots;
    view->Events = events;

    user->IntroPanel = panel;
    panel->SetActive(false);
    return panel;
}

GameObject* BuildConsent(GameObject* canvas, UserInfo* user, SceneLoader* loader) {
    GameObject* panel = ui::Node(canvas, "GDPRPanel", {0, 0}, {1920, 1080});
    ui::Panel(panel, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, {1300, 850})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    auto* title = ui::Label(card, "Title", Localize("gdpr_title"), {0, 310}, {1100, 110}, 68, ui::kOrange);
    title->shadow = true;
    title->shadowColor = Color::Hex(0x7A3E00, 0.25f);
    GameObject* shieldRoot = ui::Node(card, "ShieldRoot", {-400, 60}, {300, 300});
    shieldRoot->AddComponent<Animator>(ui::FloatController(10, 2.8f));
    ui::Picture(shieldRoot, "Shield", "ui/privacy_shield", {0, 0}, {300, 300})->raycastTarget = false;
    Body(card, "Text", Localize("gdpr_text"), {150, 90}, {760, 300}, 40, TextAlign::Left);

    Toggle* accept = Switch(card, "AcceptToggle", {-400, -120});
    Button* acceptLabel =
        ui::Panel(card, "AcceptLabel", {130, -120}, {820, 100}, Color::Hex(0xFFFFFF, 0.f), 0)->gameObject()
            ->AddComponent<Button>();
    acceptLabel->pressFeedback = false;
    Body(acceptLabel->gameObject(), "Text", Localize("gdpr_accept"), {0, 0}, {820, 100}, 38, TextAlign::Left)->color =
        ui::kInk;
    acceptLabel->onClick.AddListener([accept] { accept->SetIsOn(!accept->isOn()); });

    Button* policy =
        ui::Panel(card, "PolicyLink", {130, -195}, {820, 60}, Color::Hex(0xFFFFFF, 0.f), 0)->gameObject()
            ->AddComponent<Button>();
    ui::Label(policy->gameObject(), "Text", Localize("gdpr_policy") + "  \u203A", {0, 0}, {820, 60}, 34, kLink, true,
              TextAlign::Left);
    ui::ClickSoundOnEnter(policy);
    policy->onClick.AddListener([loader] { loader->Policy(); });

    Button* confirm = WideButton(card, "ConfirmButton", Localize("gdpr_confirm"), {0, -295});
    auto* look = confirm->gameObject()->AddComponent<DisabledLook>();
    look->Normal = LoadBuiltinTexture("ui/btn_wide");
    look->Disabled = LoadBuiltinTexture("ui/btn_wide_off");
    confirm->interactable = false;
    user->ConfirmButton = confirm;
    accept->onValueChanged.AddListener([user](bool on) { user->AcceptPrivacyPolicyToogle(on); });
    confirm->onClick.AddListener([user, panel, confirm] {
        ui::Pop(confirm);
        user->ConfirmGDPR();
        panel->SetActive(false);
    });

    user->GDPRPanel = panel;
    panel->SetActive(false);
    return panel;
}

GameObject* BuildProfileForm(GameObject* canvas, UserInfo* user) {
    GameObject* panel = ui::Node(canvas, "ProfilPanel", {0, 0}, {1920, 1080});
    // The form is a screen of its own over the menu: an opaque backdrop (it
    // also takes the taps that miss the card) rather than a dimmer, since the
    // form stays drawn under the tutorial at a first start, where a
    // full-screen blend is costly.
    ui::Picture(panel, "Dimmer", "ui/bg_menu", {0, 0}, {1920, 1080});
    GameObject* card = ui::Panel(panel, "Card", {0, -10}, {1660, 980}, Color::Hex(0xB8A6F0), 70)->gameObject();
    ui::Panel(card, "Face", {0, 0}, {1640, 960}, Color::Hex(0xFFFDF8), 62)->raycastTarget = false;
    panel->AddComponent<Animator>(FormController());

    auto* title = ui::Label(card, "Title", Localize("profile_title"), {0, 390}, {1400, 110}, 70, ui::kOrange);
    title->shadow = true;
    title->shadowColor = Color::Hex(0x7A3E00, 0.25f);

    // The name field: a real text input with a caret.
    ui::Label(card, "NameLabel", Localize("profile_name"), {-170, 290}, {500, 60}, 38, ui::kInk, true, TextAlign::Left);
    GameObject* field = ui::Picture(card, "NameField", "ui/text_field", {0, 205}, {900, 130})->gameObject();
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 24;
    input->textComponent = ui::Label(field, "Text", "", {50, 4}, {720, 100}, 54, ui::kInk, true, TextAlign::Left);
    auto* hint = ui::Label(field, "Placeholder", Localize("profile_name_hint"), {50, 4}, {720, 100}, 50,
                           Color::Hex(0x7F72A6), false, TextAlign::Left);
    input->placeholder = hint->gameObject();
    user->NameInput = input;
    auto* warning = ui::Label(card, "Warning", Localize("profile_warning"), {0, 112}, {1200, 60}, 38, kWarn);
    warning->gameObject()->alpha = 0;

    // Boy or girl.
    auto choice = [&](const std::string& name, const char* art, const char* kidArt, const char* label, float x,
                      bool boy) {
        Button* b = ui::PictureButton(card, name, art, {x, -120}, {300, 333});
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(b);
        ui::Picture(b->gameObject(), "Kid", kidArt, {0, 24}, {280, 280})->raycastTarget = false;
        ui::Label(b->gameObject(), "Label", Localize(label), {0, -128}, {280, 60}, 44, ui::kWhite)->shadow = true;
        auto* frame = ui::Picture(b->gameObject(), "Frame", "ui/choice_frame", {0, 0}, {334, 367});
        frame->raycastTarget = false;
        frame->gameObject()->AddComponent<Animator>(ui::EntryController(0.f, 0.3f));
        b->onClick.AddListener([user, b, boy] {
            ui::Pop(b);
            user->ConfirmGender(boy);
        });
        return frame->gameObject();
    };
    user->Boy_Frame = choice("BoyButton", "ui/choice_boy", "ui/mascot_boy", "profile_boy", -560, true);
    user->Girl_Frame = choice("GirlButton", "ui/choice_girl", "ui/mascot_girl", "profile_girl", -220, false);

    // Four age bands, two by two.
    ui::Label(card, "AgeLabel", Localize("profile_age"), {430, 40}, {600, 70}, 46, ui::kInk);
    TexturePtr normal = LoadBuiltinTexture("ui/btn_age"), chosen = LoadBuiltinTexture("ui/btn_age_on");
    auto age = [&](int value, Vec2 pos) {
        Button* b = ui::PictureButton(card, "Age" + std::to_string(value), "ui/btn_age", pos, {300, 120});
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(b);
        auto* look = b->gameObject()->AddComponent<ChosenLook>();
        look->Normal = normal;
        look->Chosen = chosen;
        ui::Label(b->gameObject(), "Label", Localize("age_" + std::to_string(value)), {0, 6}, {280, 100}, 46,
                  ui::kWhite)->shadow = true;
        b->onClick.AddListener([user, b, value] {
            ui::Pop(b);
            user->ConfirmAge(value);
        });
        return b;
    };
    user->Age1 = age(1, {270, -60});
    user->Age3 = age(3, {600, -60});
    user->Age4 = age(4, {270, -200});
    user->Age5 = age(5, {600, -200});

    Button* save = WideButton(card, "SaveButton", Localize("profile_save"), {0, -390});
    ButtonCode* saveCode = save->gameObject()->GetComponent<ButtonCode>();
    save->onClick.AddListener([user, save, saveCode] {
        saveCode->DisableButton();  // one save per tap, however fast the taps
        ui::Pop(save);
        user->SaveProfile();
    });
    save->gameObject()->GetComponent<Animator>()->SetController(ui::PulseController(0.04f, 1.4f));

    Button* close = RoundButton(card, "ProfileCloseButton", "ui/btn_close", {760, 420}, 110);
    close->onClick.AddListener([panel, close] {
        ParentialControl::EndVisit();
        panel->SetActive(false);
        close->gameObject()->SetActive(false);
    });
    ui::MarkBack(close);
    close->gameObject()->SetActive(false);
    user->CloseButton = close->gameObject();

    user->ProfilPanel = panel;
    panel->SetActive(false);
    return panel;
}

GameObject* BuildSettingsPanel(GameObject* canvas, SceneLoader* loader) {
    GameObject* panel = ui::Node(canvas, "SettingsPanel", {0, 0}, {1920, 1080});
    ui::Panel(panel, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, {1300, 850})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    auto* title = ui::Label(card, "Title", Localize("settings_title"), {0, 310}, {1000, 110}, 72, ui::kOrange);
    title->shadow = true;
    title->shadowColor = Color::Hex(0x7A3E00, 0.25f);
    auto* s = panel->AddComponent<::Settings>();

    auto row = [&](const std::string& name, const char* icon, const char* label, float y) {
        ui::Picture(card, name + "Icon", icon, {-480, y}, {115, 115})->raycastTarget = false;
        ui::Label(card, name + "Label", Localize(label), {-250, y + 4}, {280, 80}, 50, ui::kInk, true, TextAlign::Left);
        return Switch(card, name + "_Toggle", {-10, y});
    };
    // The scene's initial states are the first-start defaults, so a refresh
    // with the defaults stored runs no handler.
    s->Music_Toggle = row("Music", "ui/btn_music", "settings_music", kMusicRowY);
    s->Sound_Toggle = row("Sound", "ui/btn_sound", "settings_sound", kSoundRowY);
    // The language, in each language's own name; it applies at once.
    ui::Label(card, "LanguageLabel", Localize("settings_language"), {-420, kLanguageRowY + 4}, {250, 70}, 44,
              ui::kInk, true, TextAlign::Left);
    for (size_t i = 0; i < std::size(StringExtensions::kLanguages); ++i) {
        const auto& lang = StringExtensions::kLanguages[i];
        ImageView* pill = ui::Panel(card, std::string("Language_") + lang.code,
                                    {kLanguageX + float(i) * kLanguageStep, kLanguageRowY}, kLanguageSize,
                                    Color::Hex(0x4DA3FF), kLanguageSize.y / 2);
        auto* b = pill->gameObject()->AddComponent<Button>();
        pill->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::Label(pill->gameObject(), "Label", lang.name, {0, 2}, {kLanguageSize.x - 20, kLanguageSize.y - 8}, 36,
                  ui::kWhite);
        ui::ClickSoundOnEnter(b);
        const std::string code = lang.code;
        b->onClick.AddListener([s, b, code] {
            ui::Pop(b);
            s->SetLanguage(code);
        });
        s->LanguageButtons.push_back(pill);
    }
    s->Music_Toggle->SetIsOnWithoutNotify(true);
    s->Sound_Toggle->SetIsOnWithoutNotify(true);
    s->Music_Toggle->onValueChanged.AddListener([s](bool on) { s->SetMusic(on); });
    s->Sound_Toggle->onValueChanged.AddListener([s](bool on) { s->SetSound(on); });

    // The child's profile.
    // The summary is also the way to change the profile: through the gate.
    Button* box = ui::Panel(card, "ProfileBox", {370, 40}, {420, 440}, Color::Hex(0xF1ECFF), 44)->gameObject()
                      ->AddComponent<Button>();
    box->pressFeedback = false;  // the summary's parts are drawn over it, not in it
    ui::ClickSoundOnEnter(box);
    box->onClick.AddListener([panel] {
        if (auto* gate = ParentialControl::Instance()) {
            panel->SetActive(false);
            gate->AskQuestion();
        }
    });
    ui::Picture(card, "EditProfile", "ui/btn_edit", {535, 210}, {76, 76})->raycastTarget = false;
    ui::Label(card, "ProfileTitle", Localize("settings_child"), {370, 220}, {400, 60}, 36, kSoftInk, false);
    s->Boy = LoadBuiltinTexture("ui/mascot_boy");
    s->Girl = LoadBuiltinTexture("ui/mascot_girl");
    s->Gender = ui::Picture(card, "Gender", "ui/mascot_girl", {370, 60}, {250, 250});
    s->Gender->raycastTarget = false;
    s->UserName = ui::Label(card, "UserName", "", {370, -95}, {400, 70}, 52, ui::kInk);
    s->UserAge = ui::Label(card, "UserAge", "", {370, -145}, {400, 50}, 38, ui::kOrange);

    // Links: the privacy policy and the maker's logo.
    Button* logo = ui::PictureButton(card, "LogoButton", "ui/logo_icon", {-470, -165}, {110, 110});
    logo->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(logo);
    logo->onClick.AddListener([loader, logo] {
        ui::Pop(logo);
        loader->Logo();
    });
    Button* policy =
        ui::Panel(card, "PolicyButton", {-200, -145}, {380, 64}, Color::Hex(0xFFFFFF, 0.f), 0)->gameObject()
            ->AddComponent<Button>();
    ui::Label(policy->gameObject(), "Text", Localize("settings_policy") + "  \u203A", {0, 0}, {380, 64}, 38, kLink, true,
              TextAlign::Left);
    ui::ClickSoundOnEnter(policy);
    policy->onClick.AddListener([loader] { loader->Policy(); });
    // "Recently deleted"; the scene puts the parental gate in front of it.
    Button* bin = ui::Panel(card, "BinButton", {-200, -210}, {380, 60}, Color::Hex(0xFFFFFF, 0.f), 0)->gameObject()
                      ->AddComponent<Button>();
    ui::Label(bin->gameObject(), "Text", Localize("bin_button") + "  \u203A", {0, 0}, {380, 60}, 38, kLink, true,
              TextAlign::Left);
    ui::ClickSoundOnEnter(bin);
    // The family album (export, import, tidy recordings); the scene puts the
    // parental gate in front of it.
    Button* family = ui::Panel(card, "FamilyButton", {370, -222}, {420, 64}, Color::Hex(0xFFFFFF, 0.f), 0)
                         ->gameObject()->AddComponent<Button>();
    ui::Label(family->gameObject(), "Text", Localize("settings_family") + "  \u203A", {0, 0}, {420, 64}, 38, kLink,
              true);
    ui::ClickSoundOnEnter(family);

    auto pillButton = [&](const std::string& name, const char* art, const std::string& label, float x) {
        Button* b = ui::PictureButton(card, name, art, {x, -320}, {300, 138});
        // 48: "Abbrechen" fits the pill with its outline.
        ui::Label(b->gameObject(), "Label", label, {0, 6}, {260, 120}, 48, ui::kWhite)->shadow = true;
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        return ui::ClickSoundOnEnter(b);
    };
    ButtonCode* ok = pillButton("SettingsOK", "ui/btn_ok", Localize("ok"), 180);
    ButtonCode* cancel = pillButton("SettingsCancel", "ui/btn_cancel", Localize("cancel"), -180);
    ok->gameObject()->GetComponent<Button>()->onClick.AddListener([ok, panel] {
        ok->SettingsOKButton();
        panel->SetActive(false);
    });
    cancel->gameObject()->GetComponent<Button>()->onClick.AddListener([cancel, panel] {
        cancel->SettingsCancelButton();
        panel->SetActive(false);
    });
    ui::MarkBack(cancel->gameObject()->GetComponent<Button>());

    // Rebuilt for a new language: the parent stays where they chose it.
    panel->SetActive(::Settings::reopen);
    ::Settings::reopen = false;
    s->ShowLanguage();
    return panel;
}

GameObject* BuildAgePath(GameObject* canvas) {
    GameObject* root = ui::Node(canvas, "MenuController", {0, 0}, {1920, 1080});
    auto* menu = root->AddComponent<MenuController>();
    ui::Picture(root, "Path", "ui/path_dots", {0, -400}, {1500, 200})->raycastTarget = false;
    const Vec2 stops[] = {{-568, -416}, {-185, -363}, {185, -363}, {568, -416}};
    GameObject** fields[] = {&menu->Age2, &menu->Age3, &menu->Age4, &menu->Age5};
    for (int i = 0; i < 4; ++i) {
        int value = i + 2;
        Button* b = ui::PictureButton(root, "Age" + std::to_string(value) + "Stop",
                                      "ui/age_stop_" + std::to_string(i + 1), stops[i], {200, 136});
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(b);
        ui::Label(b->gameObject(), "Label", Localize("path_" + std::to_string(value)), {0, 10}, {180, 70}, 44,
                  ui::kWhite)->shadow = true;
        b->onClick.AddListener([b, value] {
            ui::Pop(b);
            if (auto* gate = ParentialControl::Instance()) gate->AskQuestion(value);
        });
        *fields[i] = b->gameObject();
    }
    GameObject* nupi = ui::Node(root, "Nupi", {0, -300}, {200, 200});
    GameObject* bob = ui::Node(nupi, "Bob", {0, 0}, {200, 200});
    bob->AddComponent<Animator>(ui::FloatController(10, 1.8f));
    ui::Picture(bob, "Mascot", "ui/mascot", {0, 0}, {200, 200})->raycastTarget = false;
    GameObject* badge = ui::Panel(nupi, "Badge", {0, 128}, {190, 58}, ui::kWhite, 29)->gameObject();
    badge->GetComponent<ImageView>()->raycastTarget = false;
    ui::Label(badge, "Label", "", {0, 2}, {180, 56}, 36, ui::kOrange);
    nupi->SetActive(false);
    menu->Nupi = nupi;
    root->SetActive(false);
    return root;
}

GameObject* BuildQuitSlider(GameObject* parent, Vec2 knobPos) {
    GameObject* root = ui::Node(parent, "Confirm", {0, 0}, {1920, 1080});
    auto* confirm = root->AddComponent<Confirm>();
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Rest").Track(AnimProp::Scale, {{0, 1}}, "Knob");
    ctl->AddState("Over", 0.2f).Track(AnimProp::Scale, {{0, 1}, {0.2f, 1.18f}}, "Knob");
    ctl->When("Rest", "Over", {{CondKind::IsTrue, "Over"}});
    ctl->When("Over", "Rest", {{CondKind::IsFalse, "Over"}});
    ctl->Param("Over", ParamType::Bool);
    root->AddComponent<Animator>(ctl);

    GameObject* hint = ui::Panel(root, "Arrow", {0, knobPos.y}, {1840, 130}, Color::Hex(0x1E1633, 0.6f), 65)
                           ->gameObject();
    hint->GetComponent<ImageView>()->raycastTarget = false;
    ui::Picture(hint, "Chevrons", "ui/quit_arrows", {-700, 0}, {250, 100})->raycastTarget = false;
    ui::Label(hint, "Text", Localize("quit_hint"), {60, 2}, {1200, 90}, 44, ui::kWhite)->shadow = true;
    hint->SetActive(false);

    GameObject* knob = ui::Node(root, "Button_X", knobPos, {130, 130});
    ui::Picture(knob, "Knob", "ui/btn_quit", {0, 0}, {130, 130});
    knob->AddComponent<ImageView>()->color = Color::Hex(0xFFFFFF, 0.f);
    knob->AddComponent<SlideKnob>()->Target = confirm;
    confirm->Button_X = knob;
    confirm->Arrow = hint;
    return root;
}

namespace {
bool g_storageNoticeShown = false;
}  // namespace

GameObject* BuildStorageNotice(GameObject* canvas) {
    // Once a run, and only when the preferences live in memory or cannot be
    // written (a full disk at the first start, a read-only store).
    if (g_storageNoticeShown || (vp::Prefs::IsPersistent() && !vp::Prefs::IsReadOnly())) return nullptr;
    g_storageNoticeShown = true;
    GameObject* panel = ui::Node(canvas, "StorageNotice", {0, 0}, {1920, 1080});
    ui::Panel(panel, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, {1200, 640})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    auto* title = ui::Label(card, "Title", Localize("storage_title"), {0, 210}, {1050, 110}, 64, ui::kOrange);
    title->shadow = true;
    title->shadowColor = Color::Hex(0x7A3E00, 0.25f);
    Body(card, "Text", Localize("storage_text"), {0, 20}, {1000, 260}, 42);
    Button* ok = WideButton(card, "StorageNoticeOk", Localize("ok"), {0, -210});
    ok->onClick.AddListener([panel] { panel->SetActive(false); });
    ui::MarkBack(ok);
    return panel;
}

void ResetStorageNoticeForTest() { g_storageNoticeShown = false; }

}  // namespace shell
