// Builds the scene "GameScene": the photo box with its three picture slots
// on a sliding row, the mascot corner, the navigation buttons, the
// first-play guide, the completed panel and the parental gate.
#include "kit/UiKit.h"
#include "kit/SceneLoader.h"
#include "platform/engine/Graphic.h"
#include "player/GameController.h"
#include "player/PlayerTemplates.h"
#include "spot/SpotTemplate.h"
#include "player/PlayerNames.h"
#include "player/PlayerScenes.h"
#include "services/StringExtensions.h"
#include "kit/ParentialControl.h"

namespace player {
using namespace vp;

namespace {

// Layout, in canvas units (the photo box's size is the player art's).
constexpr Vec2 kBoxSize{spot::kBoxWidth, spot::kBoxHeight};
constexpr Vec2 kFrameSize{1660, 960};  // the frame overlaps the box's edges
constexpr Vec2 kCaptionPos{0, -372};   // on the photo's lower edge
constexpr Vec2 kCaptionSize{720, 118};
constexpr float kCaptionFont = 72;
constexpr Color kCaptionColor = Color::Hex(0xFF9F1C, 0.92f);
constexpr Color kCaptionShadow = Color::Hex(0x7A3E00, 0.45f);
constexpr Vec2 kNupiZonePos{-770, -318};
constexpr Vec2 kNupiZoneSize{300, 300};
constexpr Vec2 kBackPos{-860, 445};
constexpr float kBackSize = 130;
constexpr Vec2 kPrevPos{-858, 0};
constexpr Vec2 kNextPos{858, 0};
constexpr float kArrowSize = 170;
constexpr Vec2 kCreateNewPos{795, -385};
constexpr Vec2 kCreateNewSize{210, 210};
// The first-play guide: three bubbles, the last one on the right, mirrored.
constexpr Vec2 kGuideStepSize{560, 240};
constexpr Vec2 kGuideLeftPos{-420, -215};
constexpr Vec2 kGuideRightPos{420, -215};
constexpr Vec2 kGuideTextPos{0, 14};
constexpr Vec2 kGuideTextSize{480, 170};
constexpr float kGuideFont = 50;
// The completed panel: confetti falling over the screen, the card with its
// title, OK and home.
constexpr int kConfettiCount = 14;
constexpr float kConfettiFirstX = -880, kConfettiStep = 136;
constexpr float kConfettiTop = 560, kConfettiTopStep = 40;  // five heights, so they do not fall in a line
constexpr Vec2 kConfettiSize{110, 110};
constexpr float kConfettiFall = 1250, kConfettiSway = 60;
constexpr Vec2 kCardPos{0, 20};
constexpr Vec2 kCardSize{1100, 720};
constexpr Vec2 kTitlePos{0, -188};
constexpr Vec2 kTitleSize{900, 110};
constexpr float kTitleFont = 84;
constexpr ui::PillLabel kOkLabel{.size = {280, 120}, .fontSize = 64};
constexpr Vec2 kOkPos{130, -345};
constexpr Vec2 kPanelHomePos{-150, -345};
constexpr Vec2 kPanelHomeSize{150, 150};

// Shows the caption's pill only while the caption has a text.
class CaptionPill : public Component {
public:
    void LateUpdate() override {
        auto* pill = GetComponent<ImageView>();
        auto* text = GetComponent<Text>();
        if (pill && text) pill->enabled = !text->text.empty();
    }
};

struct Slot {
    GameObject* root;
    ImageView* canvas;
    ImageView* mask;
    ImageView* zone;
};

// One picture slot: the picture, with a shadow and a mat image kept at its
// size. Photos are opaque and the frame on top carries the box's shadow and
// rounds its corners, so both stay undrawn: a full-size fill under every
// picture would cost a frame's worth of blending for nothing.
Slot MakeSlot(GameObject* row, const std::string& prefix, const std::string& slotName, float x) {
    GameObject* root = ui::Node(row, slotName, {x, 0}, kBoxSize);
    ImageView* shadow = ui::Panel(root, prefix + "Canvas", {0, 0}, kBoxSize,
                                  spot::kBoxShade, 0);
    shadow->raycastTarget = false;
    shadow->enabled = false;
    ImageView* mat = ui::Panel(root, prefix + "CanvasMask", {0, 0}, kBoxSize, ui::kCream, 0);
    mat->raycastTarget = false;
    mat->enabled = false;
    GameObject* zoneObj = ui::Node(root, prefix + "PhotoZone", {0, 0}, kBoxSize);
    auto* zone = zoneObj->AddComponent<ImageView>();
    zone->raycastTarget = false;
    return {root, shadow, mat, zone};
}

// The photo's caption: a big label on a warm pill at the bottom of the photo.
void MakeCaption(ImageView* zone) {
    GameObject* text = ui::Node(zone->gameObject(), names::kCaption, kCaptionPos, kCaptionSize);
    auto* pill = text->AddComponent<ImageView>();
    pill->color = kCaptionColor;
    pill->cornerRadius = kCaptionSize.y / 2;
    pill->raycastTarget = false;
    auto* t = text->AddComponent<Text>("", kCaptionFont, ui::kWhite);
    t->bold = true;
    t->shadow = true;
    t->shadowColor = kCaptionShadow;
    // White alone on the pill is too faint; the pill's own darker shade edges it.
    ui::Outline(t, ui::Darker(pill->color, 0.55f));
    text->AddComponent<CaptionPill>();
}

GameObject* MakeGuide(GameObject* canvas) {
    GameObject* guide = ui::Node(canvas, "UserDirection", {0, 0}, ui::kCanvasSize);
    struct StepPlace {
        Vec2 pos;
        bool flip;
    };
    const StepPlace places[3] = {{kGuideLeftPos, false}, {kGuideLeftPos, false}, {kGuideRightPos, true}};
    for (int i = 1; i <= 3; ++i) {
        const StepPlace& p = places[i - 1];
        GameObject* step = ui::Node(guide, "Step" + std::to_string(i), p.pos, kGuideStepSize);
        ImageView* bubble = ui::Picture(step, "Bubble", "ui/guide_bubble", {0, 0}, kGuideStepSize);
        bubble->flipX = p.flip;
        bubble->raycastTarget = false;
        ui::Label(step, "Text", StringExtensions::Localize("inGame_" + std::to_string(i)), kGuideTextPos,
                  kGuideTextSize, kGuideFont, ui::kInk);
        step->SetActive(false);
    }
    guide->AddComponent<Animator>(GuideController());
    guide->SetActive(false);
    return guide;
}

ControllerPtr ConfettiController(float delay, float fall, float sway) {
    auto ctl = std::make_shared<AnimatorController>();
    const float len = 3.2f;
    ctl->AddState("Fall", len, true)
        .Track(AnimProp::PosY, {{0, 0}, {delay, 0}, {len, -fall}}, {}, Ease::Linear)
        .Track(AnimProp::PosX, {{0, 0}, {len / 2, sway}, {len, 0}})
        .Track(AnimProp::Rotation, {{0, 0}, {len, 360}}, {}, Ease::Linear)
        .Track(AnimProp::Alpha, {{0, 0}, {delay + 0.2f, 1}, {len - 0.4f, 1}, {len, 0}});
    return ctl;
}

GameObject* MakeCompletedPanel(GameObject* canvas, SceneLoader* loader) {
    // The dimmer takes every stray tap so nothing behind the panel reacts.
    GameObject* panel = ui::DimmedPanel(canvas, "CompletedPanel");
    for (int i = 0; i < kConfettiCount; ++i) {
        float x = kConfettiFirstX + float(i) * kConfettiStep;
        float y = kConfettiTop + float((i * 37) % 5) * kConfettiTopStep;
        ImageView* bit = ui::Picture(panel, "Confetti" + std::to_string(i), "ui/confetti", {x, y}, kConfettiSize);
        bit->raycastTarget = false;
        bit->gameObject()->AddComponent<Animator>(
            ConfettiController(float((i * 53) % 7) * 0.3f, kConfettiFall, (i % 2 ? kConfettiSway : -kConfettiSway)));
    }
    GameObject* card = ui::Picture(panel, "Card", "ui/panel_completed", kCardPos, kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.5f));
    auto* title = ui::Label(card, "Title", StringExtensions::Localize("congrats_title"), kTitlePos, kTitleSize,
                            kTitleFont, ui::kTangerine);
    title->shadow = true;
    title->shadowColor = ui::kGlow;
    ui::Outline(title, ui::Darker(title->color, 0.6f));

    Button* ok =
        ui::PillButton(card, "OkButton", "ui/btn_ok", StringExtensions::Localize("ok"), kOkPos, kOkLabel);
    ok->onClick.Connect({loader, ok}, [loader, ok] {
        ui::Pop(ok);
        loader->ComplatedPanelOK();
        loader->LoadScene("Category");
    });
    Button* home = ui::PictureButton(card, "HomeButton", "ui/btn_home", kPanelHomePos, kPanelHomeSize);
    home->gameObject()->AddComponent<Animator>(ui::PopController());
    home->onClick.Connect({loader, home}, [loader, home] {
        ui::Pop(home);
        loader->LoadScene("MainMenu");
    });
    ui::ClickSoundOnEnter(home);
    ui::MarkBack(home);
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildGameScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_game");
    auto* loader = ui::Node(canvas, "SceneLoader")->AddComponent<SceneLoader>();
    auto* gc = ui::Node(canvas, "GameController", {0, 0}, ui::kCanvasSize)->AddComponent<GameController>();

    // The photo box: a mask that shows only the middle slot of the sliding
    // row, under a frame that rounds off the photo's edges.
    ImageView* box = ui::Panel(canvas, "PhotoBox", {0, 0}, kBoxSize, ui::kCream, 0);
    box->raycastTarget = false;
    box->gameObject()->AddComponent<RectMask>();
    GameObject* row = ui::Node(box->gameObject(), "Slots", {0, 0}, kBoxSize);
    gc->SlideAnimator = row->AddComponent<Animator>(SlideController());
    Slot prew = MakeSlot(row, "Prew", "PrewSlot", -kSlotStep);
    Slot cur = MakeSlot(row, "", "CurrentSlot", 0);
    Slot next = MakeSlot(row, "Next", "NextSlot", kSlotStep);
    MakeCaption(cur.zone);
    ui::Picture(canvas, "PhotoFrame", "ui/photo_frame", {0, 0}, kFrameSize)->raycastTarget = false;
    gc->PrewSlot = prew.root;
    gc->PrewCanvas = prew.canvas;
    gc->PrewCanvasMask = prew.mask;
    gc->PrewPhotoZone = prew.zone;
    gc->CurrentSlot = cur.root;
    gc->Canvas = cur.canvas;
    gc->CanvasMask = cur.mask;
    gc->PhotoZone = cur.zone;
    gc->NextSlot = next.root;
    gc->NextCanvas = next.canvas;
    gc->NextCanvasMask = next.mask;
    gc->NextPhotoZone = next.zone;

    gc->Nupi_Parent = ui::Node(canvas, "Nupi_Parent", {0, 0}, ui::kCanvasSize);
    gc->NupiZone = ui::Node(canvas, "NupiZone", kNupiZonePos, kNupiZoneSize);
    gc->Highlight_Template = spot::MakeHighlight;
    gc->Hint_Template = MakeHint;
    gc->Boy_Category_Template = MakeMascot;

    Button* back = ui::RoundButton(canvas, "BackButton", "ui/btn_back", kBackPos, kBackSize);
    back->onClick.Connect({loader, back}, [loader, back] {
        ui::Pop(back);
        loader->LoadScene("Category");
    });
    ui::MarkBack(back);

    Button* prev = ui::RoundButton(canvas, "PrewButton", "ui/btn_prev", kPrevPos, kArrowSize);
    prev->onClick.Connect({gc, prev}, [gc, prev] {
        ui::Pop(prev);
        gc->PrewButton();
    });
    prev->gameObject()->SetActive(false);
    gc->PrewButton_Button = prev;

    Button* nextB = ui::RoundButton(canvas, "NextButton", "ui/btn_next", kNextPos, kArrowSize);
    nextB->onClick.Connect({gc, nextB}, [gc, nextB] {
        ui::Pop(nextB);
        gc->NextButton();
    });
    gc->NextButton_Button = nextB;

    Button* create = ui::PictureButton(canvas, "CreateNewButton", "ui/btn_create_new", kCreateNewPos, kCreateNewSize);
    create->gameObject()->AddComponent<Animator>(ui::PulseController(0.07f, 1.2f));
    create->gameObject()->SetActive(false);
    ui::ClickSoundOnEnter(create);
    gc->CreateNewButton_Button = create;

    gc->UserDirection = MakeGuide(canvas)->GetComponent<Animator>();
    gc->CompletedPanel = MakeCompletedPanel(canvas, loader);

    ParentialControl* gate = ui::BuildParentalGate(canvas);
    // Over the player a request counts as a tap, so a hint on screen leaves.
    gate->OnRequest = [player = MakeRef(gc)] {
        if (auto* g = player.get()) g->ActivateButton();
    };
    create->onClick.Connect({gc, gate, create}, [gc, gate, create] {
        ui::Pop(create);
        gc->CreateNewButton();
        gate->AskQuestion("Record");
    });
}

}  // namespace player
