// Builds the scene "Record".
#include "kit/HideBackButton.h"
#include "platform/engine/Wiring.h"
#include "core/Static_Val.h"
#include "kit/ButtonCode.h"
#include "kit/FileBrowser.h"
#include "kit/SceneLoader.h"
#include "kit/UiKit.h"
#include "platform/engine/World.h"
#include "platform/engine/Graphic.h"
#include "recorder/AudioController.h"
#include "recorder/PhotoController.h"
#include "recorder/RecordLayout.h"
#include "recorder/RecordTemplates.h"
#include "recorder/RecorderScenes.h"
#include "services/SoundController.h"
#include "services/StringExtensions.h"
#include "sources/DeviceCameraController.h"
#include "sources/MediaPicker.h"
#include "spot/SpotTemplate.h"

namespace recorder {
using namespace vp;

namespace {

using namespace layout;

// Press and release on the photo: the recording's begin and end.
class PressArea : public Component, public PointerHandler {
public:
    // The handlers use it unchecked, so it must be set before the first press; BuildRecordScene
    // sets it in the same statement that adds the component.
    PhotoController* controller = nullptr;
    bool CheckWiring() override { return CheckWires(*this, "PressArea", {{"controller", controller}}); }
    void OnPointerDown(const PointerData& p) override { controller->onButtonDown(p.pointerId); }
    void OnPointerUp(const PointerData& p) override { controller->onButtonUp(p.pointerId); }
};

Text* ShadowLabel(GameObject* parent, const std::string& name, const std::string& key, Vec2 pos, Vec2 size,
                  float fontSize, Color color = ui::kWhite) {
    Text* t = ui::Label(parent, name, StringExtensions::Localize(key), pos, size, fontSize, color);
    t->shadow = true;
    return t;
}

// A notice, hidden; its line is the child "Text".
Text* Notice(GameObject* parent, const std::string& name, const std::string& key, const NoticeLayout& at) {
    // The raycast flag goes off so that the strip does not take presses meant for what lies under
    // it. Callers that need the strip and not its line go up one level with
    // gameObject()->parent(), so the text has to stay a direct child.
    GameObject* notice = ui::Panel(parent, name, at.pos, at.size, at.color, at.radius)->gameObject();
    notice->GetComponent<ImageView>()->raycastTarget = false;
    Text* text = ShadowLabel(notice, "Text", key, kPlateLabelPos, at.labelSize, at.fontSize);
    notice->SetActive(false);
    return text;
}


// One source: the mascot with its thing, its label on a pill, the whole a button.
GameObject* SourceMascot(GameObject* parent, const std::string& name, const std::string& art, const std::string& key,
                         Vec2 pos, float phase) {
    GameObject* root = ui::Node(parent, name, pos, choice::kMascotSize);
    GameObject* body = ui::Node(root, "Body", choice::kBodyPos, choice::kBodySize);
    ui::Picture(body, "Mascot", art, {0, 0}, choice::kBodySize)->raycastTarget = false;
    GameObject* pill =
        ui::Panel(root, "Pill", choice::kPillPos, choice::kPillSize, ui::kOrange, choice::kPillSize.y / 2)
            ->gameObject();
    pill->GetComponent<ImageView>()->raycastTarget = false;
    ShadowLabel(pill, "Label", key, kPlateLabelPos, choice::kPillLabelSize, choice::kPillFont);
    // An image of zero alpha over the whole root takes the press for the mascot and its label,
    // whose own images are no raycast targets. Removing it because it cannot be seen would leave
    // the button without a surface of its own.
    auto* hit = root->AddComponent<ImageView>();
    hit->color = Color{1, 1, 1, 0};
    root->AddComponent<Button>();
    root->AddComponent<Animator>(SourceMascotController(phase));
    return root;
}

GameObject* MakeSourceChoice(GameObject* canvas, MediaPicker* mp) {
    GameObject* close = ui::Node(canvas, "Close", {0, 0}, ui::kCanvasSize);
    Text* title = ui::Label(close, "Title", StringExtensions::Localize("record_title"), choice::kTitlePos,
                            choice::kTitleSize, choice::kTitleFont, ui::kInk);
    title->shadow = true;
    title->shadowColor = ui::kGlow;
    GameObject* gallery =
        SourceMascot(close, "Gallery_Nupi", "ui/mascot_gallery", "source_gallery", choice::kGalleryPos, 1);
    GameObject* camera =
        SourceMascot(close, "Camera_Nupi", "ui/mascot_camera", "source_camera", choice::kCameraPos, -1);
    // SourceMascot gives each its button.
    if (auto* b = gallery->GetComponent<Button>()) {
        b->onClick.Connect(mp, [mp] { mp->OnPressShowPicker(); });
        ui::ClickSoundOnEnter(b);
    }
    if (auto* b = camera->GetComponent<Button>()) {
        b->onClick.Connect(mp, [mp] { mp->OnPressShowCapture(); });
        ui::ClickSoundOnEnter(b);
    }
    mp->Gallery_Nupi = gallery;
    mp->Camera_Nupi = camera;

    // Beside the desktop's chooser, the app's own browser of the family's folders.
    ImageView* pill =
        ui::Panel(close, "BrowseButton", choice::kBrowsePos, choice::kBrowseSize, ui::kSky, choice::kBrowseSize.y / 2);
    auto* browse = pill->gameObject()->AddComponent<Button>();
    pill->gameObject()->AddComponent<Animator>(ui::PopController());
    ShadowLabel(pill->gameObject(), "Label", "source_browse", kPlateLabelPos, choice::kBrowseLabelSize,
                choice::kBrowseFont);
    ui::ClickSoundOnEnter(browse);
    // The list in front of the handler names the objects the lambda captures. The two match for
    // every button in this scene and should change together.
    browse->onClick.Connect({mp, browse}, [mp, browse] {
        ui::Pop(browse);
        mp->OnPressBrowse();
    });
    mp->BrowseButton = pill->gameObject();

    // The picker gets both the line and the strip that holds it. The strip spans y 250 to 334,
    // which just fits between the mascots' top at 240 and the title's lower edge at 335.
    mp->NoticeText = Notice(close, "SourceNotice", "notice_no_camera", choice::kNotice);
    mp->Notice = mp->NoticeText->gameObject()->parent();
    return close;
}

// Serves both the camera and the gallery: the caller hands the hidden panel to the component that
// waits. As a child of the given parent it disappears with it, so closing the camera also takes
// its loading card away.
GameObject* MakeLoadingPanel(GameObject* canvas, const std::string& name, const std::string& key) {
    GameObject* panel = ui::DimmedPanel(canvas, name);
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, loading::kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.3f));
    auto* spin = ui::Picture(card, "Spinner", "ui/highlight_ring", loading::kSpinnerPos, loading::kSpinnerSize);
    spin->fillMethod = FillMethod::Radial360;
    // Seven tenths of the ring is an arc of 252 degrees. The gap makes the turning visible, since
    // a full ring would look much the same at every angle.
    spin->fillAmount = 0.7f;
    spin->color = ui::kSky;
    spin->gameObject()->AddComponent<Animator>(SpinController());
    ui::Label(card, "Text", StringExtensions::Localize(key), loading::kTextPos, loading::kTextSize, loading::kTextFont,
              ui::kInk);
    panel->SetActive(false);
    return panel;
}

// Also sets SaveMessage and SaveProgress of the controller. SaveImage writes to both without a
// check as soon as a save starts, so this has to run before the save button can be pressed.
GameObject* MakeSavingPanel(GameObject* canvas, PhotoController* pc) {
    GameObject* panel = ui::DimmedPanel(canvas, "SavingPanel");
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, saving::kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    GameObject* mascot = ui::Node(card, "MascotRoot", saving::kMascotPos, saving::kMascotSize);
    mascot->AddComponent<Animator>(ui::FloatController(saving::kMascotFloat, 1.2f));
    ui::Picture(mascot, "Mascot", "ui/mascot_happy", {0, 0}, saving::kMascotSize)->raycastTarget = false;
    pc->SaveMessage = ui::Label(card, "Text", StringExtensions::Localize("saving"), saving::kTextPos, saving::kTextSize,
                                saving::kTextFont, ui::kInk);
    // The track shows the full length, and the bar lies over it at the same place and size,
    // growing as fillAmount goes from 0 to 1. A radius of half the track's height of 44 rounds its
    // ends.
    ui::Panel(card, "Track", saving::kBarPos, saving::kBarSize, Color::Hex(0xDDEBF8), saving::kBarSize.y / 2);
    GameObject* barRoot = ui::Node(card, "Bar", saving::kBarPos, saving::kBarSize);
    auto* bar = barRoot->AddComponent<ImageView>(LoadBuiltinTexture("ui/progress_fill"));
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    pc->SaveProgress = bar;
    panel->SetActive(false);
    return panel;
}

// Built hidden; ActiveButtons shows it once the photo is in the library. The three buttons
// straddle the card's lower edge: their centres are at y -340 in the card's frame and the edge is
// at -360.
GameObject* MakeDonePanel(GameObject* canvas, SceneLoader* loader) {
    GameObject* panel = ui::DimmedPanel(canvas, "DonePanel");
    for (int i = 0; i < done::kConfettiCount; ++i) {
        // The twelve pieces run from x -860 to 856 in steps of 156, nearly the width of the 1920
        // canvas, so a different count needs a different step.
        float x = done::kConfettiFirstX + float(i) * done::kConfettiStep;
        ImageView* bit = ui::Picture(panel, "Confetti" + std::to_string(i), "ui/confetti", {x, done::kConfettiTop},
                                     done::kConfettiSize);
        bit->raycastTarget = false;
        auto ctl = std::make_shared<AnimatorController>();
        // Spreads the starts without random numbers: i = 0, 1, 2, 3 gives 0, 1, 0.25 and 1.25
        // seconds, so neighbours do not fall in a row. The pattern repeats after seven pieces, and
        // the longest delay is 1.5 seconds, at i = 5.
        float delay = float((i * 53) % 7) * 0.25f;
        // Each piece lands at 3.2 seconds whatever its delay, so a late one falls faster: 1250
        // units in 1.7 seconds instead of 3.2. The fall is an offset from the start at y 600 and
        // ends at -650, below the screen's edge at -540. Alpha reaches 1 at delay + 0.2, which
        // must stay before the fade key at 2.8; the largest value is 1.7.
        ctl->AddState("Fall", 3.2f, true)
            .Track(AnimProp::PosY, {{0, 0}, {delay, 0}, {3.2f, done::kConfettiFall}}, {}, Ease::Linear)
            .Track(AnimProp::Rotation, {{0, 0}, {3.2f, i % 2 ? 360.f : -360.f}}, {}, Ease::Linear)
            .Track(AnimProp::Alpha, {{0, 0}, {delay + 0.2f, 1}, {2.8f, 1}, {3.2f, 0}});
        bit->gameObject()->AddComponent<Animator>(ctl);
    }
    GameObject* card = ui::Picture(panel, "Card", "ui/panel_completed", done::kCardPos, done::kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.5f));
    // The card's art scatters confetti right up to the title: a plate of
    // the card's white keeps every letter clear of it.
    ui::Panel(card, "TitlePlate", done::kTitlePos, done::kTitlePlateSize, ui::kWhite, done::kTitlePlateSize.y / 2)
        ->raycastTarget = false;
    Text* title = ui::Label(card, "Title", StringExtensions::Localize("save_done"), done::kTitlePos, done::kTitleSize,
                            done::kTitleFont, ui::kTangerine);
    title->shadow = true;
    title->shadowColor = ui::kGlow;

    Button* play = ui::RoundButton(card, "DonePlayButton", "ui/btn_play", done::kPlayPos, done::kPlaySize);
    ButtonCode* playCode = ui::PlaySoundOnEnter(play);
    play->onClick.Connect({play, playCode}, [play, playCode] {
        ui::Pop(play);
        playCode->DonePanelPlayButton();
    });
    Button* again = ui::RoundButton(card, "DoneNewButton", "ui/btn_create_new", done::kNewPos, done::kNewSize);
    ButtonCode* againCode = ui::ClickSoundOnEnter(again);
    // Loading Record over again gives the next photo freshly built objects, so this handler does
    // not have to clear the old screen.
    again->onClick.Connect({again, againCode}, [again, againCode] {
        ui::Pop(again);
        againCode->DonePanelAddNewButton();
        World::Get().LoadScene("Record");
    });
    Button* home = ui::RoundButton(card, "DoneHomeButton", "ui/btn_home", done::kHomePos, done::kHomeSize);
    home->onClick.Connect({loader, home}, [loader, home] {
        ui::Pop(home);
        loader->LoadScene("MainMenu");
    });
    ui::MarkBack(home);
    panel->SetActive(false);
    return panel;
}

// "Discard this photo?" before a way off the screen throws unsaved clips away.
GameObject* MakeDiscardPanel(GameObject* canvas, PhotoController* pc) {
    // LeaveOrAsk shows this panel, and both answers hide it inside the controller, so the handlers
    // here do not touch it.
    GameObject* panel = ui::DimmedPanel(canvas, "DiscardPanel");
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, discard::kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    GameObject* mascot = ui::Node(card, "MascotRoot", discard::kMascotPos, discard::kMascotSize);
    mascot->AddComponent<Animator>(ui::FloatController(discard::kMascotFloat, 1.6f));
    ui::Picture(mascot, "Mascot", "ui/mascot_talk", {0, 0}, discard::kMascotSize)->raycastTarget = false;
    ui::Picture(card, "Trash", "ui/btn_delete", discard::kTrashPos, discard::kTrashSize)->raycastTarget = false;
    ui::Label(card, "Question", StringExtensions::Localize("discard_question"), discard::kQuestionPos,
              discard::kQuestionSize, discard::kQuestionFont, ui::kInk);
    ui::Label(card, "Text", StringExtensions::Localize("discard_text"), discard::kTextPos, discard::kTextSize,
              discard::kTextFont, ui::kMutedInk, false);
    // Art and effect cross over here: Yes, which throws the clips away, wears the cancel picture,
    // and No, which keeps them, wears the ok picture.
    Button* yes = ui::PillButton(card, "DiscardYes", "ui/btn_cancel", StringExtensions::Localize("discard_yes"),
                                 discard::kYesPos, discard::kAnswerLabel);
    yes->onClick.Connect({pc, yes}, [pc, yes] {
        ui::Pop(yes);
        pc->ConfirmDiscard();
    });
    Button* no = ui::PillButton(card, "DiscardNo", "ui/btn_ok", StringExtensions::Localize("discard_no"),
                                discard::kNoPos, discard::kAnswerLabel);
    no->onClick.Connect(pc, [pc] { pc->KeepEditing(); });
    // No is the answer marked for back, so leaving the question that way keeps the clips.
    ui::MarkBack(no);
    panel->SetActive(false);
    return panel;
}

GameObject* MakeCameraPanel(GameObject* canvas, MediaPicker* mp) {
    GameObject* panel = ui::Node(canvas, "CameraPanel", {0, 0}, ui::kCanvasSize);
    ui::Panel(panel, "Backdrop", {0, 0}, ui::kCanvasSize, Color::Hex(0x231B3A), 0);
    ImageView* frame = ui::Panel(panel, "PreviewBox", camera::kPreviewPos, camera::kPreviewBoxSize,
                                 Color::Hex(0x000000), camera::kPreviewRadius);
    frame->gameObject()->AddComponent<RectMask>();
    GameObject* previewObj = ui::Node(frame->gameObject(), "CameraPreview", {0, 0}, camera::kPreviewSize);
    auto* preview = previewObj->AddComponent<ImageView>();
    preview->raycastTarget = false;
    ui::Picture(panel, "PreviewFrame", "ui/photo_frame", camera::kPreviewPos, camera::kFrameSize)->raycastTarget =
        false;

    auto* cam = panel->AddComponent<DeviceCameraController>();
    cam->PhotoZone = preview;
    // 1420 x 799 is 16:9 to within a unit, since 1420 * 9 / 16 = 798.75. That makes the preview
    // one unit lower than the box that masks it.
    cam->PreviewBox = camera::kPreviewSize;
    Button* shoot =
        ui::RoundButton(panel, "Capture_Button", "ui/btn_capture", camera::kCapturePos, camera::kCaptureSize);
    shoot->onClick.Connect({cam, shoot}, [cam, shoot] {
        ui::Pop(shoot);
        if (auto* s = SoundController::Instance()) s->CameraClick();
        cam->CaptureButton();
    });
    Button* flip =
        ui::RoundButton(panel, "ChangeCamera_Button", "ui/btn_switch_camera", camera::kSwitchPos, camera::kSwitchSize);
    flip->onClick.Connect({cam, flip}, [cam, flip] {
        ui::Pop(flip);
        cam->ChangeCameraButton();
    });
    Button* close = ui::RoundButton(panel, "CameraClose", "ui/btn_close", camera::kClosePos, camera::kCloseSize);
    ui::MarkBack(close);
    close->onClick.Connect({cam, panel}, [cam, panel] {
        // Stop has to come before the reset, because afterwards the pointer is gone. Hiding the
        // panel alone would not stop the camera.
        if (cam->WebCam) cam->WebCam->Stop();
        cam->WebCam.reset();
        cam->CameraAvailable = false;
        panel->SetActive(false);
    });
    cam->Capture_Button = shoot;
    cam->ChangeCamera_Button = flip;
    cam->LoadingPanel = MakeLoadingPanel(panel, "CameraLoading", "camera_loading");
    mp->CameraPanel = panel;
    panel->SetActive(false);
    return panel;
}

}  // namespace

// Builds the picker first, then the recording view, the source choice, the buttons over both and
// the panels. The parts point at each other, so much of the wiring can only follow once both ends
// exist.
void BuildRecordScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_record");
    auto* loader = ui::Node(canvas, "SceneLoader")->AddComponent<SceneLoader>();

    auto* mp = ui::Node(canvas, "MediaPicker")->AddComponent<MediaPicker>();
    GameObject* micObj = ui::Node(canvas, "AudioController");
    auto* mic = micObj->AddComponent<AudioController>();
    micObj->SetActive(false);
    mp->audioController = mic;
    // These three callbacks look the controller up when they are called and not here, because it
    // is created further down; without one they return null or do nothing. Highlights hands out
    // the address of the controller's own list and not a copy, so the picker works on the same
    // spots that a save reads.
    mp->Highlights = [] {
        auto* pc = PhotoController::Instance();
        return pc ? &pc->Highlights : nullptr;
    };
    mp->HighlightsMoved = [] {
        if (auto* pc = PhotoController::Instance()) pc->ResetAudioPositions();
    };
    mp->ResetRecorder = [] {
        if (auto* pc = PhotoController::Instance()) pc->ResetScreen();
    };

    // The recording view: the photo box has the player's size and centre,
    // so a spot recorded here plays at the same place of the picture.
    GameObject* open = ui::Node(canvas, "Open", {0, 0}, ui::kCanvasSize);
    GameObject* pcObj = ui::Node(open, "PhotoController", {0, 0}, ui::kCanvasSize);
    auto* pc = pcObj->AddComponent<PhotoController>();
    ImageView* box = ui::Panel(pcObj, "PhotoBox", {0, 0}, kBoxSize, ui::kCream, 0);
    // Inside the box the layers are added from back to front: shade, mat, photo. The box, these
    // two layers and the frame around them are no raycast targets, so a press reaches the photo
    // zone, which carries the PressArea.
    box->raycastTarget = false;
    box->gameObject()->AddComponent<RectMask>();
    ImageView* shadow = ui::Panel(box->gameObject(), "Canvas", {0, 0}, kBoxSize, spot::kBoxShade, 0);
    shadow->raycastTarget = false;
    shadow->enabled = false;
    ImageView* mat = ui::Panel(box->gameObject(), "CanvasMask", {0, 0}, kBoxSize, ui::kCream, 0);
    mat->raycastTarget = false;
    GameObject* zoneObj = ui::Node(box->gameObject(), "PhotoZone", {0, 0}, kBoxSize);
    auto* zone = zoneObj->AddComponent<ImageView>();
    zoneObj->AddComponent<PressArea>()->controller = pc;
    ui::Picture(pcObj, "PhotoFrame", "ui/photo_frame", {0, 0}, view::kFrameSize)->raycastTarget = false;
    pc->HintHand = MakeHintHand(pcObj);
    pc->MicNotice = Notice(pcObj, "MicNotice", "no_mic", view::kMicNotice)->gameObject()->parent();
    pc->EditHint = Notice(pcObj, "EditHint", "edit_hint", view::kEditHint)->gameObject()->parent();
    pc->PhotoZone = zone;
    // The templates are functions that build an object, not hidden objects to copy, so PlaceSpot
    // gets a newly built spot each time.
    pc->Circle_Template = MakeCircle;
    pc->Highlight_Template = spot::MakeHighlight;

    Button* turn = ui::RoundButton(open, "TurnButton", "ui/btn_turn", view::kTurnPos, view::kTurnSize);
    // In an edit, a texture other than the loaded one counts as unsaved work and makes the save
    // store the picture under a new id.
    turn->onClick.Connect({mp, turn}, [mp, turn] {
        ui::Pop(turn);
        mp->TurnPhoto();
    });
    Button* save = ui::PictureButton(open, "SaveButton", "ui/btn_save", view::kSavePos, view::kSaveSize);
    save->gameObject()->AddComponent<Animator>(ui::PulseController(0.06f, 1.3f));
    ui::ClickSoundOnEnter(save);
    // No guard against a second press is needed here: SaveImage ignores presses while a save runs
    // and after the photo is saved.
    save->onClick.Connect({pc, save}, [pc, save] {
        ui::Pop(save);
        pc->SaveImage();
    });
    Button* cancel = ui::RoundButton(open, "CancelButton", "ui/btn_close", view::kCancelPos, view::kCancelSize);
    ButtonCode* cancelCode = ui::ClickSoundOnEnter(cancel);
    cancel->onClick.Connect({mp, pc, cancel, cancelCode}, [mp, pc, cancel, cancelCode] {
        ui::Pop(cancel);
        // The action runs at once when nothing is unsaved, and otherwise only after Yes. Whatever
        // leaving changes therefore belongs inside it; placed outside, it would happen even when
        // the user decides to stay.
        pc->LeaveOrAsk([mp, pc, cancelCode] {
            cancelCode->CancelRecordButton();
            // A saved photo opened for editing has no source choice to go
            // back to: its category does.
            if (pc->Editing()) {
                // The mode and category are set before the load, so they are in place when the
                // Category scene is built. The return keeps the picker's CancelButton, the way
                // back to the source choice, from running as well.
                Static_Val::EditMode = true;
                Static_Val::SelectedCategory = PhotoCategory::User;
                World::Get().LoadScene("Category");
                return;
            }
            mp->CancelButton();
        });
    });
    ui::MarkBack(cancel);
    pc->TurnButton = turn;
    pc->SaveButton = save;
    pc->SaveFailedNotice = Notice(open, "SaveFailedNotice", "save_failed", view::kSaveFailed)->gameObject()->parent();
    open->SetActive(false);

    mp->PhotoZone = zone;
    mp->Canvas = shadow;
    mp->CanvasMask = mat;
    mp->Open = open;
    mp->Close = MakeSourceChoice(canvas, mp);

    // Home (to the main menu) and back (to the own category, when the
    // recorder was reached from there), top left over both views.
    Button* home = ui::RoundButton(canvas, "HomeButton", "ui/btn_home", view::kHomePos, view::kNavSize);
    ButtonCode* homeCode = ui::ClickSoundOnEnter(home);
    // While there is no current photo, HasUnsavedWork is false and home leaves without a question.
    // EditMode is cleared inside the action, so staying on the screen does not change it.
    home->onClick.Connect({loader, pc, home, homeCode}, [loader, pc, home, homeCode] {
        ui::Pop(home);
        pc->LeaveOrAsk([loader, homeCode] {
            homeCode->HomeRecordButton();
            Static_Val::EditMode = false;
            loader->LoadScene("MainMenu");
        });
    });
    ui::MarkBack(home);
    Button* back = ui::RoundButton(canvas, "BackButton", "ui/btn_back", view::kBackPos, view::kNavSize);
    ui::MarkBack(back);
    auto* hide = back->gameObject()->AddComponent<HideBackButton>();
    hide->HomeButton = home->gameObject();
    back->onClick.Connect({hide, pc, back}, [hide, pc, back] {
        ui::Pop(back);
        // EditMode is set before GoBacktoMyCategory, from whether an edit is open at the moment of
        // leaving, so a mode left over from earlier is cleared too.
        pc->LeaveOrAsk([hide, pc] {
            // Back to "My photos" from an edit; from elsewhere, the own category.
            Static_Val::EditMode = pc->Editing() != nullptr;
            hide->GoBacktoMyCategory();
        });
    });
    ui::MarkBack(back);

    // The three ways off the screen, gathered for SetNavButtons: a save switches them off at its
    // start and gets them back when it ends or fails, so nobody leaves while the files are being
    // written.
    pc->NavButtons = {home, back, cancel};
    // The browser and the panels are built after the views and buttons, so that they come later
    // among the canvas's children and lie over them.
    mp->UseBrowser(BuildFileBrowser(canvas, FileBrowser::Kind::Pictures));
    mp->LoadingPanel = MakeLoadingPanel(canvas, "LoadingPanel", "loading_gallery");
    MakeCameraPanel(canvas, mp);
    pc->SavingPanel = MakeSavingPanel(canvas, pc);
    pc->DonePanel = MakeDonePanel(canvas, loader);
    pc->DiscardPanel = MakeDiscardPanel(canvas, pc);
    // Needed before the view is opened for an edit, since LoadForEdit shows the picture through
    // Picker.
    pc->Picker = mp;
    // A saved photo opened for editing skips the source choice: the
    // controller wakes with the recording view and loads it.
    if (Static_Val::PhotoToEdit) {
        // Has to stay behind all the wiring above: the controller that wakes here uses the hint
        // hand, the edit hint and the picker without checking them.
        open->SetActive(true);
        mp->Close->SetActive(false);
    }
}

}  // namespace recorder
