// The main menu's shell screens; where each puts things is in
// shell/MainMenuLayout.h.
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
#include "shell/MainMenuLayout.h"
#include "shell/MenuController.h"
#include "kit/ParentialControl.h"
#include "shell/Settings.h"
#include "shell/MenuComponents.h"
#include "shell/UserInfo.h"

namespace shell {
using namespace vp;
using StringExtensions::Localize;

namespace {
using namespace layout;

// "Idle", "Click" (a pop), "Wiggle" (a nudge that says "press me") and
// "Enter" (pops in).
ControllerPtr LivelyButtonController() {
    // Built once, on the first call, and then handed out again, so the buttons that use it all
    // hold the same controller. A state or key changed here changes the next button, the wide
    // buttons and whatever else asks for it.
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        // Keys are pairs of time and value. Idle keys both scale and rotation because Wiggle moves
        // both; coming back to it therefore names a resting value for each, scale 1 and angle 0.
        // Click keys scale alone.
        ctl->AddState("Idle").Track(AnimProp::Scale, {{0, 1}}).Track(AnimProp::Rotation, {{0, 0}});
        // The last key falls at 0.45, the state's own length, and its value is Idle's scale of 1,
        // so the hand-over to Idle shows no jump. Keep the length and the last key equal when
        // changing the timing; Wiggle and Enter follow the same rule.
        ctl->AddState("Click", 0.45f).Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.86f}, {0.25f, 1.12f}, {0.45f, 1}});
        ctl->AddState("Wiggle", 0.9f)
            .Track(AnimProp::Scale, {{0, 1}, {0.15f, 1.14f}, {0.75f, 1.08f}, {0.9f, 1}})
            .Track(AnimProp::Rotation, {{0, 0}, {0.15f, 9}, {0.3f, -9}, {0.45f, 7}, {0.6f, -5}, {0.75f, 2}, {0.9f, 0}});
        // Starts from scale 0, so the button is invisible until this state has run a little. The
        // triggers below lead to Click and Wiggle only; Enter has no trigger of its own.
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
    // The paths start at the object that carries the Animator, which is the form's panel.
    // BuildProfileForm must therefore go on naming its children Card, NameField and Warning;
    // renaming one there without changing the path here cuts that track off from its target.
    ctl->AddState("Idle").Track(AnimProp::Alpha, {{0, 0}}, "Card/Warning");
    // Two lengths in one state: the shake has died down by 0.45 seconds, while the warning is
    // fully visible from 0.15 to 2.0 and gone at 2.4. The state has to last as long as the slower
    // track, or the line would be cut off before it fades.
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

// A card's orange title.
Text* CardTitle(GameObject* card, const std::string& text, Vec2 pos, Vec2 size, float font) {
    Text* title = ui::Label(card, "Title", text, pos, size, font, ui::kOrange);
    title->shadow = true;
    title->shadowColor = ui::kTitleShadow;
    return title;
}

// A modal card over a dimmer, popping in; its panel is the card's parent.
GameObject* DimmedCard(GameObject* canvas, const std::string& name, Vec2 size) {
    // Callers get the card, since that is what they fill, but they show and hide its parent.
    // Hiding only the card would leave the dimmer on the screen.
    GameObject* panel = ui::DimmedPanel(canvas, name);
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, size)->gameObject();
    // The entry animation sits on the card and not on the panel, so the dimmer does not scale
    // along with it.
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    return card;
}

// A line of link text that is a button, with a chevron after it.
Button* LinkButton(GameObject* card, const std::string& name, const std::string& key, Vec2 pos, Vec2 size,
                   float font, TextAlign align) {
    // A clear panel of the full given size carries the button, so the whole box can be tapped and
    // not just the letters.
    Button* b = ui::Panel(card, name, pos, size, ui::kClear, 0)->gameObject()->AddComponent<Button>();
    // The chevron is added after the translated text, so the translations do not have to contain
    // it.
    ui::Label(b->gameObject(), "Text", Localize(key) + "  \u203A", {0, 0}, size, font, kLink, true, align);
    ui::ClickSoundOnEnter(b);
    return b;
}

Button* WideButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 pos,
                   Vec2 size = kWideButtonSize) {
    Button* b = ui::PictureButton(parent, name, "ui/btn_wide", pos, size);
    // The label's box is worked out from the button's size less a fixed inset, so a caller that
    // passes its own size gets a label that fits it.
    ui::Label(b->gameObject(), "Label", label, kWideLabelPos, size - kWideLabelInset, kWideFont, ui::kWhite)->shadow =
        true;
    b->gameObject()->AddComponent<Animator>(LivelyButtonController());
    // This also puts a ButtonCode on the button. BuildProfileForm fetches that component from its
    // save button and uses it without a null check, so the call has to stay.
    ui::ClickSoundOnEnter(b);
    return b;
}

Toggle* Switch(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size = kSwitchSize) {
    GameObject* o = ui::Panel(parent, name, pos, size, ui::kClear, 0)->gameObject();
    auto* t = o->AddComponent<Toggle>();
    auto* on = ui::Picture(o, "On", "ui/switch_on", {0, 0}, size);
    auto* off = ui::Picture(o, "Off", "ui/switch_off", {0, 0}, size);
    // Both pictures cover the whole switch. With their own hit testing off, a tap goes through to
    // the clear panel behind them, where the Toggle is.
    on->raycastTarget = off->raycastTarget = false;
    t->graphicOn = on->gameObject();
    t->graphicOff = off->gameObject();
    return t;
}

// One illustrated page of the carousel: the picture on the left, the words
// on the right, on a soft white card.
GameObject* Page(GameObject* pages, int index, const std::string& key) {
    // Pages lie side by side, one canvas width apart: index 0 at x 0, index 1 one width to the
    // right, index 2 two widths. Moving their common parent left by one width brings in the next
    // page. Names count from 1, so index 0 is Page1.
    GameObject* page =
        ui::Node(pages, "Page" + std::to_string(index + 1), {ui::kCanvasSize.x * float(index), 0}, ui::kCanvasSize);
    ui::Panel(page, "Card", tutorial::kCardPos, tutorial::kCardSize, tutorial::kCardColor, tutorial::kCardRadius)
        ->raycastTarget = false;
    // One key gives both texts: "tut1" looks up "tut1_title" here and "tut1_text" for the body. A
    // new page needs both entries in the translations.
    CardTitle(page, Localize(key + "_title"), tutorial::kTitlePos, tutorial::kTitleSize, tutorial::kTitleFont);
    Body(page, "Text", Localize(key + "_text"), tutorial::kTextPos, tutorial::kTextSize, tutorial::kTextFont);
    return page;
}

// A photo in the tablet, with room for voice spots on it.
GameObject* TabletWithPhoto(GameObject* page, const std::string& photo) {
    // The floating animation is on this parent node, so the photo, the frame and whatever the
    // caller adds to the returned node move as one. Voice spots placed on it stay over the same
    // part of the photo.
    GameObject* art = ui::Node(page, "Art", tutorial::kTabletPos, tutorial::kTabletSize);
    art->AddComponent<Animator>(ui::FloatController(tutorial::kTabletFloat, 3.2f));
    ui::Picture(art, "Photo", "Photos/" + photo, tutorial::kTabletPhotoPos, tutorial::kTabletPhotoSize)
        ->raycastTarget = false;
    // Added after the photo, so it is drawn over it and the frame covers the photo's edges.
    ui::Picture(art, "Tablet", "ui/tut_tablet", {0, 0}, tutorial::kTabletSize)->raycastTarget = false;
    return art;
}

// The pointing hand, bobbing.
void Hand(GameObject* parent, Vec2 pos) {
    auto* hand = ui::Picture(parent, "Hand", "ui/hint_hand", pos, tutorial::kHandSize);
    // The hand points at a voice spot and may lie over it; it must not catch the tap meant for the
    // spot.
    hand->raycastTarget = false;
    hand->gameObject()->AddComponent<Animator>(ui::FloatController(tutorial::kHandFloat, 1.4f));
}

// A picture that only decorates (it takes no taps).
GameObject* Decor(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos, Vec2 size) {
    auto* art = ui::Picture(parent, name, tex, pos, size);
    art->raycastTarget = false;
    return art->gameObject();
}

// A golden spot that plays one of the tutorial voices when tapped.
Button* VoiceSpot(GameObject* parent, const std::string& name, Vec2 pos, void (ButtonCode::*say)()) {
    // The last parameter is a pointer to a ButtonCode method, so one builder serves the different
    // voices. The tap handler pops the spot and then calls that method on the spot's own
    // ButtonCode.
    Button* b = ui::PictureButton(parent, name, "ui/tut_voice", pos, {kVoiceSpotSize, kVoiceSpotSize});
    b->gameObject()->AddComponent<Animator>(ui::PulseController(0.1f, 1.2f));
    ButtonCode* code = ui::ClickSoundOnEnter(b);
    code->ActiveSound = false;  // the voice is the sound
    // The first argument lists the same objects that the lambda captures by pointer. The other
    // Connect calls in this code keep to that too, so extend both lists together when a handler
    // starts using another object.
    b->onClick.Connect({code, b}, [code, say, b] {
        ui::Pop(b);
        (code->*say)();
    });
    return b;
}

}  // namespace

// Leaves the finished panel hidden and hands it to UserInfo as IntroPanel, so showing it is a
// separate step. The page row, the dots and the buttons are built first, because the carousel
// component added near the end is given pointers to them.
GameObject* BuildTutorial(GameObject* canvas, UserInfo* user) {
    GameObject* panel = ui::Picture(canvas, "IntroPanel", "ui/bg_hub", {0, 0}, ui::kCanvasSize)->gameObject();
    // Pages 2 and 3 sit one and two canvas widths to the right; the mask clips what lies outside
    // the panel.
    panel->AddComponent<RectMask>();
    panel->AddComponent<SwipeArea>();
    // A single Animator is shared: UserInfo gets it here as TutorialAnim and the carousel gets it
    // below as Anim. Both act on the same animation, so a change to how one drives it concerns the
    // other.
    auto* anim = panel->AddComponent<Animator>(TutorialController());
    user->TutorialAnim = anim;

    GameObject* pages = ui::Node(panel, "Pages", {0, 0}, ui::kCanvasSize);

    // Page 1: recording voices on a photo.
    GameObject* p1 = Page(pages, 0, "tut1");
    GameObject* art1 = TabletWithPhoto(p1, "Def_Cat_Family");
    VoiceSpot(art1, "SayMother", tutorial::kMotherSpotPos, &ButtonCode::SayMother);
    VoiceSpot(art1, "SayBrother", tutorial::kBrotherSpotPos, &ButtonCode::SayBrother);
    Decor(art1, "Mic", "ui/tut_mic", tutorial::kMicPos, tutorial::kMicSize)
        ->AddComponent<Animator>(ui::PulseController(0.08f, 1.6f));
    Hand(art1, tutorial::kHand1Pos);

    // Page 2: the child listens.
    GameObject* p2 = Page(pages, 1, "tut2");
    GameObject* art2 = TabletWithPhoto(p2, "Def_Cat_Food");
    VoiceSpot(art2, "SayStrawberry", tutorial::kStrawberrySpotPos, &ButtonCode::SayStrawberry);
    Hand(art2, tutorial::kHand2Pos);
    // The child and the star hang on the page and not on the tablet, so they do not float with it.
    Decor(p2, "Kid", "ui/mascot_girl", tutorial::kKidPos, tutorial::kKidSize);
    Decor(p2, "Star", "ui/star", tutorial::kStarPos, tutorial::kStarSize)
        ->AddComponent<Animator>(ui::PulseController(0.12f, 1.1f));

    // Page 3: the mascot, sample categories and the grown-ups' corner.
    GameObject* p3 = Page(pages, 2, "tut3");
    const char* tiles[] = {"ui/tile_animals", "ui/tile_food", "ui/tile_toys"};
    for (int i = 0; i < 3; ++i) {
        // i - 1 runs through -1, 0 and 1, which puts the second tile on the middle and the others
        // one step to either side. The tilt below uses 1 - i, giving 1, 0 and -1 times the angle:
        // the outer tiles lean opposite ways and the middle one stands straight.
        Vec2 pos{tutorial::kTileMiddleX + tutorial::kTileStep * float(i - 1), tutorial::kTileY};
        // '1' + i is an int, so the cast turns it back into a character; the names come out as
        // Tile1, Tile2 and Tile3. This works for single digits only.
        Decor(p3, std::string("Tile") + char('1' + i), tiles[i], pos, tutorial::kTileSize)->rotation =
            tutorial::kTileTilt * float(1 - i);
    }
    GameObject* nupiRoot = ui::Node(p3, "NupiRoot", tutorial::kMascotPos, tutorial::kMascotSize);
    // The float runs on the root and the pop on the button inside it. Two objects let the mascot
    // bob and pop at the same time without two animations sharing one Animator.
    nupiRoot->AddComponent<Animator>(ui::FloatController(tutorial::kMascotFloat, 2.6f));
    VoiceSpot(nupiRoot, "SayNupiSpot", tutorial::kMascotSpotPos, &ButtonCode::SayNupi);
    Button* nupi = ui::PictureButton(nupiRoot, "SayNupi", "ui/mascot_happy", {0, 0}, tutorial::kMascotSize);
    nupi->gameObject()->AddComponent<Animator>(ui::PopController());
    ButtonCode* nupiCode = ui::ClickSoundOnEnter(nupi);
    nupiCode->ActiveSound = false;
    nupi->onClick.Connect({nupi, nupiCode}, [nupi, nupiCode] {
        ui::Pop(nupi);
        nupiCode->SayNupi();
    });
    // Child 0 is the voice spot only because it was added to the root before the mascot. Put
    // another child in front of it and this line would raise the wrong one, leaving the spot
    // behind the mascot.
    nupiRoot->GetChild(0)->SetAsLastSibling();  // the spot over the mascot
    GameObject* lock = ui::Node(p3, "Corner", tutorial::kCornerPos, tutorial::kCornerSize);
    Decor(lock, "Lock", "ui/tut_lock", tutorial::kLockPos, tutorial::kLockSize);
    ui::Label(lock, "Sum", Localize("tut3_sum"), tutorial::kSumPos, tutorial::kSumSize, tutorial::kSumFont,
              tutorial::kSumColor)->shadow = false;

    // The events of the carousel's animation.
    ButtonCode* events = p3->AddComponent<ButtonCode>();
    // This ButtonCode belongs to no button: it sits on page 3 and goes to the carousel as Events.
    // Its own click sound is switched off, as on the voice spots.
    events->ActiveSound = false;

    // Bottom bar: page dots, next, let's start.
    GameObject* bar = ui::Node(panel, "Bar", tutorial::kBarPos, tutorial::kBarSize);
    // Filled from left to right in page order, so dots[0] belongs to Page1. The count of 3 in the
    // loop has to match the number of pages built above.
    std::vector<ImageView*> dots;
    for (int i = 0; i < 3; ++i) {
        auto* d =
            ui::Panel(bar, "Dot" + std::to_string(i + 1), {tutorial::kDotFirstX + tutorial::kDotStep * float(i), 0},
                      shell::kDotOffSize, shell::kDotOff, shell::kDotOffSize.y / 2);
        d->raycastTarget = false;
        dots.push_back(d);
    }
    // Next, start and close are children of the panel and not of the page row, so they stay in
    // place while the pages slide.
    Button* next =
        ui::PictureButton(panel, "TutorialNextButton", "ui/btn_next", tutorial::kNextPos, tutorial::kNextSize);
    next->gameObject()->AddComponent<Animator>(LivelyButtonController());
    ui::ClickSoundOnEnter(next);
    next->onClick.Connect(user, [user] { user->TutorialNextButton(); });
    Button* lets = WideButton(panel, "LetsStartButton", Localize("tut_start"), tutorial::kLetsStartPos);
    lets->onClick.Connect(user, [user] { user->TutorialEnd(); });
    Button* close = ui::RoundButton(panel, "TutorialClose", "ui/btn_close", tutorial::kClosePos, kCloseSize);
    // Leaving by the cross stops the tutorial's moves first and then hides the panel; the start
    // button goes through TutorialEnd instead. Code that must run on both ways out has to be
    // reached from both handlers.
    close->onClick.Connect({panel, user}, [panel, user] {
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

// The switch and the confirm button are joined through UserInfo: it is told of each change of the
// switch and holds the pointer to the button. Nothing in this function enables the button, so
// without that link it would stay disabled.
GameObject* BuildConsent(GameObject* canvas, UserInfo* user, SceneLoader* loader) {
    GameObject* card = DimmedCard(canvas, "GDPRPanel", kModalCardSize);
    GameObject* panel = card->parent();
    CardTitle(card, Localize("gdpr_title"), consent::kTitlePos, consent::kTitleSize, consent::kTitleFont);
    GameObject* shieldRoot = ui::Node(card, "ShieldRoot", consent::kShieldPos, consent::kShieldSize);
    shieldRoot->AddComponent<Animator>(ui::FloatController(consent::kShieldFloat, 2.8f));
    Decor(shieldRoot, "Shield", "ui/privacy_shield", {0, 0}, consent::kShieldSize);
    Body(card, "Text", Localize("gdpr_text"), consent::kTextPos, consent::kTextSize, consent::kTextFont,
         TextAlign::Left);

    Toggle* accept = Switch(card, "AcceptToggle", consent::kSwitchPos);
    // The words beside the switch are a button of their own, so the parent can tap the sentence as
    // well as the small switch.
    Button* acceptLabel =
        ui::Panel(card, "AcceptLabel", consent::kAcceptPos, consent::kAcceptSize, ui::kClear, 0)->gameObject()
            ->AddComponent<Button>();
    acceptLabel->pressFeedback = false;
    Body(acceptLabel->gameObject(), "Text", Localize("gdpr_accept"), {0, 0}, consent::kAcceptSize,
         consent::kAcceptFont, TextAlign::Left)->color = ui::kInk;
    // SetIsOn is used here, not the variant without notification, because the change has to reach
    // onValueChanged and through it UserInfo, just as a tap on the switch does.
    acceptLabel->onClick.Connect(accept, [accept] { accept->SetIsOn(!accept->isOn()); });

    Button* policy = LinkButton(card, "PolicyLink", "gdpr_policy", consent::kPolicyPos, consent::kPolicySize,
                                consent::kPolicyFont, TextAlign::Left);
    policy->onClick.Connect(loader, [loader] { loader->Policy(); });

    Button* confirm = WideButton(card, "ConfirmButton", Localize("gdpr_confirm"), consent::kConfirmPos);
    auto* look = confirm->gameObject()->AddComponent<DisabledLook>();
    look->Normal = LoadBuiltinTexture("ui/btn_wide");
    look->Disabled = LoadBuiltinTexture("ui/btn_wide_off");
    // The form opens with nothing accepted, so the button starts disabled. The DisabledLook above
    // holds a texture for each of the two states and needs both.
    confirm->interactable = false;
    user->ConfirmButton = confirm;
    accept->onValueChanged.Connect(user, [user](bool on) { user->AcceptPrivacyPolicyToogle(on); });
    // The consent is passed on before the panel is hidden, so UserInfo runs its step while the
    // panel is still active.
    confirm->onClick.Connect({user, panel, confirm}, [user, panel, confirm] {
        ui::Pop(confirm);
        user->ConfirmGDPR();
        panel->SetActive(false);
    });

    user->GDPRPanel = panel;
    panel->SetActive(false);
    return panel;
}

// Fills in the UserInfo fields that the form's logic works with: the input, the gender frames, the
// age buttons, the close button and the panel itself. The handlers here only pass the choices on;
// checking and storing them is left to UserInfo.
GameObject* BuildProfileForm(GameObject* canvas, UserInfo* user) {
    GameObject* panel = ui::Node(canvas, "ProfilPanel", {0, 0}, ui::kCanvasSize);
    // The form is a screen of its own over the menu: an opaque backdrop (it
    // also takes the taps that miss the card) rather than a dimmer, since the
    // form stays drawn under the tutorial at a first start, where a
    // full-screen blend is costly.
    ui::Picture(panel, ui::kDimmerName, "ui/bg_menu", {0, 0}, ui::kCanvasSize);
    GameObject* card =
        ui::Panel(panel, "Card", profile::kCardPos, profile::kCardSize, profile::kCardColor, profile::kCardRadius)
            ->gameObject();
    ui::Panel(card, "Face", {0, 0}, profile::kFaceSize, profile::kFaceColor, profile::kFaceRadius)->raycastTarget =
        false;
    panel->AddComponent<Animator>(FormController());

    CardTitle(card, Localize("profile_title"), profile::kTitlePos, profile::kTitleSize, profile::kTitleFont);

    // The name field: a real text input with a caret.
    ui::Label(card, "NameLabel", Localize("profile_name"), profile::kNameLabelPos, profile::kNameLabelSize,
              profile::kNameLabelFont, ui::kInk, true, TextAlign::Left);
    GameObject* field =
        ui::Picture(card, "NameField", "ui/text_field", profile::kFieldPos, profile::kFieldSize)->gameObject();
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 24;
    // The typed text and the placeholder share one position and size, so the hint stands where the
    // first letter will appear. The input is given the label for the text, but the whole object
    // for the placeholder.
    input->textComponent = ui::Label(field, "Text", "", profile::kFieldTextPos, profile::kFieldTextSize,
                                     profile::kFieldFont, ui::kInk, true, TextAlign::Left);
    auto* hint = ui::Label(field, "Placeholder", Localize("profile_name_hint"), profile::kFieldTextPos,
                           profile::kFieldTextSize, profile::kHintFont, profile::kHintColor, false, TextAlign::Left);
    input->placeholder = hint->gameObject();
    user->NameInput = input;
    auto* warning = ui::Label(card, "Warning", Localize("profile_warning"), profile::kWarningPos,
                              profile::kWarningSize, profile::kWarningFont, kWarn);
    // The same value as Idle's key in FormController, so the line is already invisible before the
    // Animator has run.
    warning->gameObject()->alpha = 0;

    // Boy or girl.
    auto choice = [&](const std::string& name, const char* art, const char* kidArt, const char* label, float x,
                      bool boy) {
        Button* b = ui::PictureButton(card, name, art, {x, profile::kChoiceY}, profile::kChoiceSize);
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(b);
        Decor(b->gameObject(), "Kid", kidArt, profile::kChoiceKidPos, profile::kChoiceKidSize);
        ui::Label(b->gameObject(), "Label", Localize(label), profile::kChoiceLabelPos, profile::kChoiceLabelSize,
                  profile::kChoiceFont, ui::kWhite)->shadow = true;
        auto* frame = ui::Picture(b->gameObject(), "Frame", "ui/choice_frame", {0, 0}, profile::kChoiceFrameSize);
        // The frame covers the button, so it has to let taps through or the choice could not be
        // tapped again.
        frame->raycastTarget = false;
        frame->gameObject()->AddComponent<Animator>(ui::EntryController(0.f, 0.3f));
        // Captures by value on purpose. The enclosing lambda takes things by reference, but its
        // parameters are gone by the time somebody taps; a reference to boy or b would then
        // dangle.
        b->onClick.Connect({user, b}, [user, b, boy] {
            ui::Pop(b);
            user->ConfirmGender(boy);
        });
        // Returns the frame and not the button: the frame is what UserInfo keeps for each gender,
        // while the button needs no handle because its handler already carries the value.
        return frame->gameObject();
    };
    user->Boy_Frame = choice("BoyButton", "ui/choice_boy", "ui/mascot_boy", "profile_boy", profile::kBoyX, true);
    user->Girl_Frame = choice("GirlButton", "ui/choice_girl", "ui/mascot_girl", "profile_girl", profile::kGirlX, false);

    // Four age bands, two by two.
    ui::Label(card, "AgeLabel", Localize("profile_age"), profile::kAgeLabelPos, profile::kAgeLabelSize,
              profile::kAgeLabelFont, ui::kInk);
    // Loaded once here and shared by the four age buttons, instead of being loaded again for each.
    TexturePtr normal = LoadBuiltinTexture("ui/btn_age"), chosen = LoadBuiltinTexture("ui/btn_age_on");
    // The value is used in three places: 4 makes the object Age4, looks up the text "age_4" and
    // calls ConfirmAge(4). The values are 1, 3, 4 and 5, with no 2, whereas the stops in
    // BuildAgePath run from 2 to 5, so do not carry numbers from one to the other by position.
    auto age = [&](int value, Vec2 pos) {
        Button* b = ui::PictureButton(card, "Age" + std::to_string(value), "ui/btn_age", pos, profile::kAgeSize);
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(b);
        auto* look = b->gameObject()->AddComponent<ChosenLook>();
        look->Normal = normal;
        look->Chosen = chosen;
        ui::Label(b->gameObject(), "Label", Localize("age_" + std::to_string(value)), profile::kAgeTextPos,
                  profile::kAgeTextSize, profile::kAgeFont, ui::kWhite)->shadow = true;
        b->onClick.Connect({user, b}, [user, b, value] {
            ui::Pop(b);
            user->ConfirmAge(value);
        });
        return b;
    };
    user->Age1 = age(1, {profile::kAgeLeftX, profile::kAgeTopY});
    user->Age3 = age(3, {profile::kAgeRightX, profile::kAgeTopY});
    user->Age4 = age(4, {profile::kAgeLeftX, profile::kAgeBottomY});
    user->Age5 = age(5, {profile::kAgeRightX, profile::kAgeBottomY});

    Button* save = WideButton(card, "SaveButton", Localize("profile_save"), profile::kSavePos);
    ButtonCode* saveCode = save->gameObject()->GetComponent<ButtonCode>();
    save->onClick.Connect({user, save, saveCode}, [user, save, saveCode] {
        saveCode->DisableButton();  // one save per tap, however fast the taps
        ui::Pop(save);
        user->SaveProfile();
    });
    // WideButton has already added an Animator, so its controller is swapped instead of adding a
    // second one. Only this button changes; the controller shared by the other wide buttons is
    // left as it was.
    save->gameObject()->GetComponent<Animator>()->SetController(ui::PulseController(0.04f, 1.4f));

    Button* close = ui::RoundButton(card, "ProfileCloseButton", "ui/btn_close", profile::kClosePos, kCloseSize);
    // Closing also ends the parental visit, then hides the cross along with the panel. The cross
    // starts hidden too, so at each opening it is absent until someone shows it through the
    // pointer kept in UserInfo.
    close->onClick.Connect({panel, close}, [panel, close] {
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

// Normally leaves the panel hidden. The exception is a rebuild after a language change: the reopen
// flag decides the first state and is cleared as soon as it has been read, so it holds for one
// build only.
GameObject* BuildSettingsPanel(GameObject* canvas, SceneLoader* loader) {
    GameObject* card = DimmedCard(canvas, "SettingsPanel", kModalCardSize);
    GameObject* panel = card->parent();
    CardTitle(card, Localize("settings_title"), settings::kTitlePos, settings::kTitleSize, settings::kTitleFont);
    // The component sits on the panel, so it is shown and hidden with it. The leading colons pick
    // the global class.
    auto* s = panel->AddComponent<::Settings>();

    // Makes a whole row from one name: "Music" gives MusicIcon, MusicLabel and Music_Toggle, all
    // on the same height y. It returns the switch, the one part that needs a handler.
    auto row = [&](const std::string& name, const char* icon, const char* label, float y) {
        Decor(card, name + "Icon", icon, {settings::kIconX, y}, settings::kIconSize);
        ui::Label(card, name + "Label", Localize(label), {settings::kRowLabelX, y + settings::kRowLabelRaise},
                  settings::kRowLabelSize, settings::kRowFont, ui::kInk, true, TextAlign::Left);
        return Switch(card, name + "_Toggle", {settings::kSwitchX, y});
    };
    // The scene's initial states are the first-start defaults, so a refresh
    // with the defaults stored runs no handler.
    s->Music_Toggle = row("Music", "ui/btn_music", "settings_music", settings::kMusicRowY);
    s->Sound_Toggle = row("Sound", "ui/btn_sound", "settings_sound", settings::kSoundRowY);
    // The language, in each language's own name; it applies at once.
    ui::Label(card, "LanguageLabel", Localize("settings_language"),
              {settings::kLanguageLabelX, settings::kLanguageRowY + settings::kRowLabelRaise},
              settings::kLanguageLabelSize, settings::kLanguageLabelFont, ui::kInk, true, TextAlign::Left);
    // Follows the language table, so a new entry there gets its own pill one step further to the
    // right. Nothing checks that the row still fits on the card; the layout values have to allow
    // for it.
    for (size_t i = 0; i < std::size(StringExtensions::kLanguages); ++i) {
        const auto& lang = StringExtensions::kLanguages[i];
        ImageView* pill =
            ui::Panel(card, std::string("Language_") + lang.code,
                      {settings::kLanguageX + float(i) * settings::kLanguageStep, settings::kLanguageRowY},
                      settings::kLanguageSize, settings::kLanguageColor, settings::kLanguageSize.y / 2);
        auto* b = pill->gameObject()->AddComponent<Button>();
        pill->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::Label(pill->gameObject(), "Label", lang.name, settings::kLanguageLabelPos, settings::kLanguageTextSize,
                  settings::kLanguageFont, ui::kWhite);
        ui::ClickSoundOnEnter(b);
        // The handler needs its own copy of the code, since it runs long after this pass of the
        // loop has ended.
        const std::string code = lang.code;
        b->onClick.Connect({s, b}, [s, b, code] {
            ui::Pop(b);
            s->SetLanguage(code);
        });
        // Pushed in table order, so LanguageButtons[i] is the pill of kLanguages[i].
        s->LanguageButtons.push_back(pill);
    }
    // Set before the handlers are connected and without notification, so building the panel calls
    // neither SetMusic nor SetSound.
    s->Music_Toggle->SetIsOnWithoutNotify(true);
    s->Sound_Toggle->SetIsOnWithoutNotify(true);
    s->Music_Toggle->onValueChanged.Connect(s, [s](bool on) { s->SetMusic(on); });
    s->Sound_Toggle->onValueChanged.Connect(s, [s](bool on) { s->SetSound(on); });

    // The child's profile.
    // The summary is also the way to change the profile: through the gate.
    Button* box = ui::Panel(card, "ProfileBox", settings::kProfileBoxPos, settings::kProfileBoxSize,
                            settings::kProfileBoxColor, settings::kProfileBoxRadius)
                      ->gameObject()->AddComponent<Button>();
    box->pressFeedback = false;  // the summary's parts are drawn over it, not in it
    ui::ClickSoundOnEnter(box);
    // The settings make way for the question only if there is a gate to ask it. With no gate the
    // tap changes nothing and the panel stays open, so the profile is not reached without the
    // question.
    box->onClick.Connect(panel, [panel] {
        if (auto* gate = ParentialControl::Instance()) {
            panel->SetActive(false);
            gate->AskQuestion();
        }
    });
    Decor(card, "EditProfile", "ui/btn_edit", settings::kEditIconPos, settings::kEditIconSize);
    ui::Label(card, "ProfileTitle", Localize("settings_child"), settings::kProfileTitlePos, settings::kProfileTitleSize,
              settings::kProfileTitleFont, kSoftInk, false);
    s->Boy = LoadBuiltinTexture("ui/mascot_boy");
    s->Girl = LoadBuiltinTexture("ui/mascot_girl");
    // The girl's picture is just a starting value, like the empty name and age below. The two
    // textures loaded above are there so that the right one can be put in once the profile is
    // known.
    s->Gender = ui::Picture(card, "Gender", "ui/mascot_girl", settings::kGenderPos, settings::kGenderSize);
    s->Gender->raycastTarget = false;
    s->UserName = ui::Label(card, "UserName", "", settings::kUserNamePos, settings::kUserNameSize,
                            settings::kUserNameFont, ui::kInk);
    s->UserAge = ui::Label(card, "UserAge", "", settings::kUserAgePos, settings::kUserAgeSize, settings::kUserAgeFont,
                           ui::kOrange);

    // Links: the privacy policy and the maker's logo.
    Button* logo = ui::PictureButton(card, "LogoButton", "ui/logo_icon", settings::kLogoPos, settings::kLogoSize);
    logo->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(logo);
    logo->onClick.Connect({loader, logo}, [loader, logo] {
        ui::Pop(logo);
        loader->Logo();
    });
    Button* policy = LinkButton(card, "PolicyButton", "settings_policy", settings::kPolicyPos, settings::kPolicySize,
                                settings::kLinkFont, TextAlign::Left);
    policy->onClick.Connect(loader, [loader] { loader->Policy(); });
    // "Recently deleted"; the scene puts the parental gate in front of it.
    LinkButton(card, "BinButton", "bin_button", settings::kBinPos, settings::kBinSize, settings::kLinkFont,
               TextAlign::Left);
    // The family album (export, import, tidy recordings); the scene puts the
    // parental gate in front of it.
    LinkButton(card, "FamilyButton", "settings_family", settings::kFamilyPos, settings::kFamilySize,
               settings::kLinkFont, TextAlign::Center);

    // Returns the ButtonCode and not the Button, because the OK and cancel actions are methods of
    // ButtonCode. That is why the lines below go back through the object to reach the Button for
    // onClick.
    auto pillButton = [&](const std::string& name, const char* art, const std::string& label, float x) {
        Button* b = ui::PillButton(card, name, art, label, {x, settings::kAnswerY}, settings::kAnswerLabel);
        return ui::ClickSoundOnEnter(b);
    };
    ButtonCode* ok = pillButton("SettingsOK", "ui/btn_ok", Localize("ok"), settings::kOkX);
    ButtonCode* cancel = pillButton("SettingsCancel", "ui/btn_cancel", Localize("cancel"), settings::kCancelX);
    // The action runs first and the panel is hidden after it. Cancel keeps the same order, so both
    // methods find the panel still active.
    ok->gameObject()->GetComponent<Button>()->onClick.Connect({ok, panel}, [ok, panel] {
        ok->SettingsOKButton();
        panel->SetActive(false);
    });
    cancel->gameObject()->GetComponent<Button>()->onClick.Connect({cancel, panel}, [cancel, panel] {
        cancel->SettingsCancelButton();
        panel->SetActive(false);
    });
    ui::MarkBack(cancel->gameObject()->GetComponent<Button>());

    // Rebuilt for a new language: the parent stays where they chose it.
    panel->SetActive(::Settings::reopen);
    ::Settings::reopen = false;
    // Has to come after the loop that fills LanguageButtons, as there would be no pills to mark
    // before it.
    s->ShowLanguage();
    return panel;
}

// The path and its mascot both start hidden, and MenuController receives the pointers needed to
// show them. The stops lead through the parental gate and do not open an age directly.
GameObject* BuildAgePath(GameObject* canvas) {
    GameObject* root = ui::Node(canvas, "MenuController", {0, 0}, ui::kCanvasSize);
    auto* menu = root->AddComponent<MenuController>();
    Decor(root, "Path", "ui/path_dots", agepath::kPathPos, agepath::kPathSize);
    // Addresses of the four fields, so the loop can fill them by index. The order must match the
    // values made below: entry 0 is Age2 and entry 3 is Age5.
    GameObject** fields[] = {&menu->Age2, &menu->Age3, &menu->Age4, &menu->Age5};
    for (int i = 0; i < 4; ++i) {
        // Art and positions count from the index, names and texts from the value. For i = 0 the
        // value is 2: object Age2Stop, art ui/age_stop_1, text "path_2". For i = 3 it is 5, with
        // art ui/age_stop_4.
        int value = i + 2;
        Button* b = ui::PictureButton(root, "Age" + std::to_string(value) + "Stop",
                                      "ui/age_stop_" + std::to_string(i + 1), agepath::kStops[i], agepath::kStopSize);
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(b);
        ui::Label(b->gameObject(), "Label", Localize("path_" + std::to_string(value)), agepath::kStopLabelPos,
                  agepath::kStopLabelSize, agepath::kStopFont, ui::kWhite)->shadow = true;
        // The chosen value travels with the question, unlike in the settings, where AskQuestion
        // gets no argument. With no gate the stop only pops.
        b->onClick.Connect(b, [b, value] {
            ui::Pop(b);
            if (auto* gate = ParentialControl::Instance()) gate->AskQuestion(value);
        });
        *fields[i] = b->gameObject();
    }
    GameObject* nupi = ui::Node(root, "Nupi", agepath::kMascotPos, agepath::kMascotSize);
    // The bobbing is on this inner node, while the badge hangs on the outer one. The mascot moves
    // up and down, the badge stays still enough to read, and moving the outer node carries both.
    GameObject* bob = ui::Node(nupi, "Bob", {0, 0}, agepath::kMascotSize);
    bob->AddComponent<Animator>(ui::FloatController(agepath::kMascotFloat, 1.8f));
    Decor(bob, "Mascot", "ui/mascot", {0, 0}, agepath::kMascotSize);
    GameObject* badge =
        ui::Panel(nupi, "Badge", agepath::kBadgePos, agepath::kBadgeSize, ui::kWhite, agepath::kBadgeSize.y / 2)
            ->gameObject();
    badge->GetComponent<ImageView>()->raycastTarget = false;
    ui::Label(badge, "Label", "", agepath::kBadgeLabelPos, agepath::kBadgeLabelSize, agepath::kBadgeFont, ui::kOrange);
    // Hidden separately from the root, so showing the path does not bring up the mascot by itself.
    // The badge's label is still empty at this point.
    nupi->SetActive(false);
    menu->Nupi = nupi;
    root->SetActive(false);
    return root;
}

// Unlike the menu's panels, this root is returned active; only the hint strip is hidden. The strip
// takes just the height from knobPos and keeps x at 0, so moving the knob sideways leaves it where
// it is.
GameObject* BuildQuitSlider(GameObject* parent, Vec2 knobPos) {
    GameObject* root = ui::Node(parent, "Confirm", {0, 0}, ui::kCanvasSize);
    auto* confirm = root->AddComponent<Confirm>();
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Rest").Track(AnimProp::Scale, {{0, 1}}, "Knob");
    ctl->AddState("Over", 0.2f).Track(AnimProp::Scale, {{0, 1}, {0.2f, 1.18f}}, "Knob");
    ctl->When("Rest", "Over", {{CondKind::IsTrue, "Over"}});
    ctl->When("Over", "Rest", {{CondKind::IsFalse, "Over"}});
    ctl->Param("Over", ParamType::Bool);
    root->AddComponent<Animator>(ctl);

    GameObject* hint =
        ui::Panel(root, "Arrow", {0, knobPos.y}, quit::kStripSize, quit::kStripColor, quit::kStripSize.y / 2)
            ->gameObject();
    hint->GetComponent<ImageView>()->raycastTarget = false;
    Decor(hint, "Chevrons", "ui/quit_arrows", quit::kChevronsPos, quit::kChevronsSize);
    ui::Label(hint, "Text", Localize("quit_hint"), quit::kHintPos, quit::kHintSize, quit::kHintFont, ui::kWhite)
        ->shadow = true;
    hint->SetActive(false);

    GameObject* knob = ui::Node(root, "Button_X", knobPos, quit::kKnobSize);
    ui::Picture(knob, "Knob", "ui/btn_quit", {0, 0}, quit::kKnobSize);
    // The node has no image of its own, since the visible picture is a child. The clear image
    // gives the object that carries SlideKnob an area that can be touched.
    knob->AddComponent<ImageView>()->color = ui::kClear;
    // SlideKnob reports to Confirm, and Confirm in turn holds the knob and the hint strip, so all
    // three have to be linked before the slider is used.
    knob->AddComponent<SlideKnob>()->Target = confirm;
    confirm->Button_X = knob;
    confirm->Arrow = hint;
    return root;
}

namespace {
// Belongs to the run and not to one menu, so building the menu again, as for a new language, does
// not bring the notice back.
bool g_storageNoticeShown = false;
}  // namespace

// May return null, so callers must allow for it. Preferences that are persistent and writable give
// null; persistent but read-only ones give the notice, and so do ones that are not persistent,
// whatever the read-only flag says. When built, the panel is left visible, with no further call to
// show it.
GameObject* BuildStorageNotice(GameObject* canvas) {
    // Once a run, and only when the preferences live in memory or cannot be
    // written (a full disk at the first start, a read-only store).
    if (g_storageNoticeShown || (vp::Prefs::IsPersistent() && !vp::Prefs::IsReadOnly())) return nullptr;
    // Set when the notice is built, not when OK is tapped, so a rebuild with the notice still open
    // does not make a second one.
    g_storageNoticeShown = true;
    GameObject* card = DimmedCard(canvas, "StorageNotice", storage::kCardSize);
    GameObject* panel = card->parent();
    CardTitle(card, Localize("storage_title"), storage::kTitlePos, storage::kTitleSize, storage::kTitleFont);
    Body(card, "Text", Localize("storage_text"), storage::kTextPos, storage::kTextSize, storage::kTextFont);
    Button* ok = WideButton(card, "StorageNoticeOk", Localize("ok"), storage::kOkPos);
    ok->onClick.Connect(panel, [panel] { panel->SetActive(false); });
    ui::MarkBack(ok);
    return panel;
}

// Without this, only the first test in a process could get a notice built.
void ResetStorageNoticeForTest() { g_storageNoticeShown = false; }

}  // namespace shell
