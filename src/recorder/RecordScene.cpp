// Builds the scene "Record".
#include "kit/HideBackButton.h"
#include "core/Static_Val.h"
#include "kit/ButtonCode.h"
#include "kit/FileBrowser.h"
#include "kit/SceneLoader.h"
#include "kit/UiKit.h"
#include "platform/engine/World.h"
#include "platform/engine/Graphic.h"
#include "player/PlayerTemplates.h"
#include "recorder/AudioController.h"
#include "recorder/PhotoController.h"
#include "recorder/RecordTemplates.h"
#include "recorder/RecorderScenes.h"
#include "services/SoundController.h"
#include "services/StringExtensions.h"
#include "sources/DeviceCameraController.h"
#include "sources/MediaPicker.h"

namespace recorder {
using namespace vp;

namespace {

constexpr Vec2 kBrowsePos{0, -455};
constexpr Vec2 kBrowseSize{700, 110};
constexpr Vec2 kNoticePos{0, 292};
constexpr Vec2 kNoticeSize{1400, 84};

// Press and release on the photo: the recording's begin and end.
class PressArea : public Component, public PointerHandler {
public:
    PhotoController* controller = nullptr;
    void OnPointerDown(const PointerData& p) override {
        if (controller) controller->onButtonDown(p.pointerId);
    }
    void OnPointerUp(const PointerData& p) override {
        if (controller) controller->onButtonUp(p.pointerId);
    }
};

Button* RoundButton(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos, float size) {
    Button* b = ui::PictureButton(parent, name, tex, pos, {size, size});
    b->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(b);
    return b;
}

Text* ShadowLabel(GameObject* parent, const std::string& name, const std::string& key, Vec2 pos, Vec2 size,
                  float fontSize, Color color = ui::kWhite) {
    Text* t = ui::Label(parent, name, StringExtensions::Localize(key), pos, size, fontSize, color);
    t->shadow = true;
    return t;
}

GameObject* Dimmed(GameObject* canvas, const std::string& name) {
    GameObject* panel = ui::Node(canvas, name, {0, 0}, {1920, 1080});
    // The dimmer takes every tap, so nothing behind the panel reacts.
    ui::Panel(panel, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);
    return panel;
}

// One source: the mascot with its thing, its label on a pill, the whole a button.
GameObject* SourceMascot(GameObject* parent, const std::string& name, const std::string& art, const std::string& key,
                         Vec2 pos, float phase) {
    GameObject* root = ui::Node(parent, name, pos, {520, 560});
    GameObject* body = ui::Node(root, "Body", {0, 40}, {480, 480});
    ui::Picture(body, "Mascot", art, {0, 0}, {480, 480})->raycastTarget = false;
    GameObject* pill = ui::Panel(root, "Pill", {0, -250}, {360, 100}, ui::kOrange, 50)->gameObject();
    pill->GetComponent<ImageView>()->raycastTarget = false;
    ShadowLabel(pill, "Label", key, {0, 2}, {340, 96}, 58);
    auto* hit = root->AddComponent<ImageView>();
    hit->color = Color{1, 1, 1, 0};
    root->AddComponent<Button>();
    root->AddComponent<Animator>(SourceMascotController(phase));
    return root;
}

GameObject* MakeSourceChoice(GameObject* canvas, MediaPicker* mp) {
    GameObject* close = ui::Node(canvas, "Close", {0, 0}, {1920, 1080});
    Text* title = ui::Label(close, "Title", StringExtensions::Localize("record_title"), {0, 400}, {1400, 130}, 92,
                            ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.9f);
    GameObject* gallery = SourceMascot(close, "Gallery_Nupi", "ui/mascot_gallery", "source_gallery", {-380, -40}, 1);
    GameObject* camera = SourceMascot(close, "Camera_Nupi", "ui/mascot_camera", "source_camera", {380, -40}, -1);
    // SourceMascot gives each its button.
    if (auto* b = gallery->GetComponent<Button>()) {
        b->onClick.AddListener([mp] { mp->OnPressShowPicker(); });
        ui::ClickSoundOnEnter(b);
    }
    if (auto* b = camera->GetComponent<Button>()) {
        b->onClick.AddListener([mp] { mp->OnPressShowCapture(); });
        ui::ClickSoundOnEnter(b);
    }
    mp->Gallery_Nupi = gallery;
    mp->Camera_Nupi = camera;

    // Beside the desktop's chooser, the app's own browser of the family's folders.
    ImageView* pill = ui::Panel(close, "BrowseButton", kBrowsePos, kBrowseSize, Color::Hex(0x4DA3FF), 55);
    auto* browse = pill->gameObject()->AddComponent<Button>();
    pill->gameObject()->AddComponent<Animator>(ui::PopController());
    ShadowLabel(pill->gameObject(), "Label", "source_browse", {0, 2}, {kBrowseSize.x - 40, kBrowseSize.y - 10}, 50);
    ui::ClickSoundOnEnter(browse);
    browse->onClick.AddListener([mp, browse] {
        ui::Pop(browse);
        mp->OnPressBrowse();
    });
    mp->BrowseButton = pill->gameObject();

    GameObject* notice = ui::Panel(close, "SourceNotice", kNoticePos, kNoticeSize, Color::Hex(0xFF6B6B, 0.95f), 45)
                             ->gameObject();
    notice->GetComponent<ImageView>()->raycastTarget = false;
    mp->NoticeText = ShadowLabel(notice, "Text", "notice_no_camera", {0, 2}, {kNoticeSize.x - 40, kNoticeSize.y - 8}, 42);
    notice->SetActive(false);
    mp->Notice = notice;
    return close;
}

GameObject* MakeLoadingPanel(GameObject* canvas, const std::string& name, const std::string& key) {
    GameObject* panel = Dimmed(canvas, name);
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, {760, 500})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.3f));
    auto* spin = ui::Picture(card, "Spinner", "ui/highlight_ring", {0, 60}, {190, 190});
    spin->fillMethod = FillMethod::Radial360;
    spin->fillAmount = 0.7f;
    spin->color = Color::Hex(0x4DA3FF);
    spin->gameObject()->AddComponent<Animator>(SpinController());
    ui::Label(card, "Text", StringExtensions::Localize(key), {0, -130}, {680, 110}, 54, ui::kInk);
    panel->SetActive(false);
    return panel;
}

GameObject* MakeSavingPanel(GameObject* canvas, PhotoController* pc) {
    GameObject* panel = Dimmed(canvas, "SavingPanel");
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, {900, 590})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    GameObject* mascot = ui::Node(card, "MascotRoot", {0, 95}, {300, 300});
    mascot->AddComponent<Animator>(ui::FloatController(12, 1.2f));
    ui::Picture(mascot, "Mascot", "ui/mascot_happy", {0, 0}, {300, 300})->raycastTarget = false;
    pc->SaveMessage = ui::Label(card, "Text", StringExtensions::Localize("saving"), {0, -105}, {800, 90}, 56, ui::kInk);
    ui::Panel(card, "Track", {0, -200}, {620, 44}, Color::Hex(0xDDEBF8), 22);
    GameObject* barRoot = ui::Node(card, "Bar", {0, -200}, {620, 44});
    auto* bar = barRoot->AddComponent<ImageView>(LoadBuiltinTexture("ui/progress_fill"));
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    pc->SaveProgress = bar;
    panel->SetActive(false);
    return panel;
}

GameObject* MakeDonePanel(GameObject* canvas, SceneLoader* loader) {
    GameObject* panel = Dimmed(canvas, "DonePanel");
    for (int i = 0; i < 12; ++i) {
        float x = -860.f + float(i) * 156.f;
        ImageView* bit = ui::Picture(panel, "Confetti" + std::to_string(i), "ui/confetti", {x, 600.f}, {110, 110});
        bit->raycastTarget = false;
        auto ctl = std::make_shared<AnimatorController>();
        float delay = float((i * 53) % 7) * 0.25f;
        ctl->AddState("Fall", 3.2f, true)
            .Track(AnimProp::PosY, {{0, 0}, {delay, 0}, {3.2f, -1250}}, {}, Ease::Linear)
            .Track(AnimProp::Rotation, {{0, 0}, {3.2f, i % 2 ? 360.f : -360.f}}, {}, Ease::Linear)
            .Track(AnimProp::Alpha, {{0, 0}, {delay + 0.2f, 1}, {2.8f, 1}, {3.2f, 0}});
        bit->gameObject()->AddComponent<Animator>(ctl);
    }
    GameObject* card = ui::Picture(panel, "Card", "ui/panel_completed", {0, 20}, {1100, 720})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.5f));
    // The card's art scatters confetti right up to the title: a plate of
    // the card's white keeps every letter clear of it.
    ui::Panel(card, "TitlePlate", {0, -182}, {860, 116}, Color::Hex(0xFFFFFF), 58)->raycastTarget = false;
    Text* title = ui::Label(card, "Title", StringExtensions::Localize("save_done"), {0, -182}, {700, 100}, 66,
                            Color::Hex(0xFF7A1A));
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.9f);

    Button* play = RoundButton(card, "DonePlayButton", "ui/btn_play", {170, -340}, 190);
    ButtonCode* playCode = ui::PlaySoundOnEnter(play);
    play->onClick.AddListener([play, playCode] {
        ui::Pop(play);
        playCode->DonePanelPlayButton();
    });
    Button* again = RoundButton(card, "DoneNewButton", "ui/btn_create_new", {-170, -340}, 170);
    ButtonCode* againCode = ui::ClickSoundOnEnter(again);
    again->onClick.AddListener([again, againCode] {
        ui::Pop(again);
        againCode->DonePanelAddNewButton();
        World::Get().LoadScene("Record");
    });
    Button* home = RoundButton(card, "DoneHomeButton", "ui/btn_home", {-430, -340}, 130);
    home->onClick.AddListener([loader, home] {
        ui::Pop(home);
        loader->LoadScene("MainMenu");
    });
    ui::MarkBack(home);
    panel->SetActive(false);
    return panel;
}

// "Discard this photo?" before a way off the screen throws unsaved clips away.
GameObject* MakeDiscardPanel(GameObject* canvas, PhotoController* pc) {
    GameObject* panel = Dimmed(canvas, "DiscardPanel");
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, {1000, 655})->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    GameObject* mascot = ui::Node(card, "MascotRoot", {0, 130}, {250, 250});
    mascot->AddComponent<Animator>(ui::FloatController(10, 1.6f));
    ui::Picture(mascot, "Mascot", "ui/mascot_talk", {0, 0}, {250, 250})->raycastTarget = false;
    ui::Picture(card, "Trash", "ui/btn_delete", {170, 200}, {100, 100})->raycastTarget = false;
    ui::Label(card, "Question", StringExtensions::Localize("discard_question"), {0, -40}, {880, 90}, 62, ui::kInk);
    ui::Label(card, "Text", StringExtensions::Localize("discard_text"), {0, -110}, {880, 60}, 40,
              Color::Hex(0x6A5C8F), false);
    Button* yes = ui::PictureButton(card, "DiscardYes", "ui/btn_cancel", {180, -222}, {300, 138});
    ui::Label(yes->gameObject(), "Label", StringExtensions::Localize("discard_yes"), {0, 6}, {280, 120}, 52,
              ui::kWhite)
        ->shadow = true;
    yes->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(yes);
    yes->onClick.AddListener([pc, yes] {
        ui::Pop(yes);
        pc->ConfirmDiscard();
    });
    Button* no = ui::PictureButton(card, "DiscardNo", "ui/btn_ok", {-180, -222}, {300, 138});
    ui::Label(no->gameObject(), "Label", StringExtensions::Localize("discard_no"), {0, 6}, {280, 120}, 52,
              ui::kWhite)
        ->shadow = true;
    no->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(no);
    no->onClick.AddListener([pc] { pc->KeepEditing(); });
    ui::MarkBack(no);
    panel->SetActive(false);
    return panel;
}

GameObject* MakeCameraPanel(GameObject* canvas, MediaPicker* mp) {
    GameObject* panel = ui::Node(canvas, "CameraPanel", {0, 0}, {1920, 1080});
    ui::Panel(panel, "Backdrop", {0, 0}, {1920, 1080}, Color::Hex(0x231B3A), 0);
    ImageView* frame = ui::Panel(panel, "PreviewBox", {-90, 0}, {1420, 800}, Color::Hex(0x000000), 36);
    frame->gameObject()->AddComponent<RectMask>();
    GameObject* previewObj = ui::Node(frame->gameObject(), "CameraPreview", {0, 0}, {1420, 799});
    auto* preview = previewObj->AddComponent<ImageView>();
    preview->raycastTarget = false;
    ui::Picture(panel, "PreviewFrame", "ui/photo_frame", {-90, 0}, {1474, 852})->raycastTarget = false;

    auto* cam = panel->AddComponent<DeviceCameraController>();
    cam->PhotoZone = preview;
    cam->PreviewBox = {1420, 799};
    Button* shoot = RoundButton(panel, "Capture_Button", "ui/btn_capture", {790, -40}, 230);
    shoot->onClick.AddListener([cam, shoot] {
        ui::Pop(shoot);
        if (auto* s = SoundController::Instance()) s->CameraClick();
        cam->CaptureButton();
    });
    Button* flip = RoundButton(panel, "ChangeCamera_Button", "ui/btn_switch_camera", {790, -330}, 160);
    flip->onClick.AddListener([cam, flip] {
        ui::Pop(flip);
        cam->ChangeCameraButton();
    });
    Button* close = RoundButton(panel, "CameraClose", "ui/btn_close", {800, 420}, 120);
    ui::MarkBack(close);
    close->onClick.AddListener([cam, panel] {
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

void BuildRecordScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_record");
    auto* loader = ui::Node(canvas, "SceneLoader")->AddComponent<SceneLoader>();

    auto* mp = ui::Node(canvas, "MediaPicker")->AddComponent<MediaPicker>();
    GameObject* micObj = ui::Node(canvas, "AudioController");
    auto* mic = micObj->AddComponent<AudioController>();
    micObj->SetActive(false);
    mp->audioController = mic;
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
    GameObject* open = ui::Node(canvas, "Open", {0, 0}, {1920, 1080});
    GameObject* pcObj = ui::Node(open, "PhotoController", {0, 0}, {1920, 1080});
    auto* pc = pcObj->AddComponent<PhotoController>();
    ImageView* box = ui::Panel(pcObj, "PhotoBox", {0, 0}, {player::kBoxWidth, player::kBoxHeight}, ui::kCream, 0);
    box->raycastTarget = false;
    box->gameObject()->AddComponent<RectMask>();
    ImageView* shadow = ui::Panel(box->gameObject(), "Canvas", {0, 0}, {player::kBoxWidth, player::kBoxHeight},
                                  Color::Hex(0x3B2F5C, 0.25f), 0);
    shadow->raycastTarget = false;
    shadow->enabled = false;
    ImageView* mat = ui::Panel(box->gameObject(), "CanvasMask", {0, 0}, {player::kBoxWidth, player::kBoxHeight},
                               ui::kCream, 0);
    mat->raycastTarget = false;
    GameObject* zoneObj = ui::Node(box->gameObject(), "PhotoZone", {0, 0}, {player::kBoxWidth, player::kBoxHeight});
    auto* zone = zoneObj->AddComponent<ImageView>();
    zoneObj->AddComponent<PressArea>()->controller = pc;
    ui::Picture(pcObj, "PhotoFrame", "ui/photo_frame", {0, 0}, {1660, 960})->raycastTarget = false;
    pc->HintHand = MakeHintHand(pcObj);
    GameObject* micNotice = ui::Panel(pcObj, "MicNotice", {0, 395}, {820, 96}, Color::Hex(0xFF6B6B, 0.95f), 48)
                                ->gameObject();
    micNotice->GetComponent<ImageView>()->raycastTarget = false;
    ShadowLabel(micNotice, "Text", "no_mic", {0, 2}, {800, 90}, 46);
    micNotice->SetActive(false);
    pc->MicNotice = micNotice;
    GameObject* editHint = ui::Panel(pcObj, "EditHint", {0, -395}, {1240, 80}, Color::Hex(0x9B7BEA, 0.95f), 40)
                               ->gameObject();
    editHint->GetComponent<ImageView>()->raycastTarget = false;
    ShadowLabel(editHint, "Text", "edit_hint", {0, 2}, {1220, 76}, 36);
    editHint->SetActive(false);
    pc->EditHint = editHint;
    pc->PhotoZone = zone;
    pc->Circle_Template = MakeCircle;
    pc->Highlight_Template = player::MakeHighlight;

    Button* turn = RoundButton(open, "TurnButton", "ui/btn_turn", {862, 130}, 160);
    turn->onClick.AddListener([mp, turn] {
        ui::Pop(turn);
        mp->TurnPhoto();
    });
    Button* save = ui::PictureButton(open, "SaveButton", "ui/btn_save", {855, -330}, {200, 200});
    save->gameObject()->AddComponent<Animator>(ui::PulseController(0.06f, 1.3f));
    ui::ClickSoundOnEnter(save);
    save->onClick.AddListener([pc, save] {
        ui::Pop(save);
        pc->SaveImage();
    });
    Button* cancel = RoundButton(open, "CancelButton", "ui/btn_close", {862, 405}, 120);
    ButtonCode* cancelCode = ui::ClickSoundOnEnter(cancel);
    cancel->onClick.AddListener([mp, pc, cancel, cancelCode] {
        ui::Pop(cancel);
        pc->LeaveOrAsk([mp, pc, cancelCode] {
            cancelCode->CancelRecordButton();
            // A saved photo opened for editing has no source choice to go
            // back to: its category does.
            if (pc->Editing()) {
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
    GameObject* failed = ui::Panel(open, "SaveFailedNotice", {0, -395}, {1180, 100}, Color::Hex(0xFF6B6B, 0.95f), 50)
                             ->gameObject();
    failed->GetComponent<ImageView>()->raycastTarget = false;
    ShadowLabel(failed, "Text", "save_failed", {0, 2}, {1150, 92}, 44);
    failed->SetActive(false);
    pc->SaveFailedNotice = failed;
    open->SetActive(false);

    mp->PhotoZone = zone;
    mp->Canvas = shadow;
    mp->CanvasMask = mat;
    mp->Open = open;
    mp->Close = MakeSourceChoice(canvas, mp);

    // Home (to the main menu) and back (to the own category, when the
    // recorder was reached from there), top left over both views.
    Button* home = RoundButton(canvas, "HomeButton", "ui/btn_home", {-862, 440}, 130);
    ButtonCode* homeCode = ui::ClickSoundOnEnter(home);
    home->onClick.AddListener([loader, pc, home, homeCode] {
        ui::Pop(home);
        pc->LeaveOrAsk([loader, homeCode] {
            homeCode->HomeRecordButton();
            Static_Val::EditMode = false;
            loader->LoadScene("MainMenu");
        });
    });
    ui::MarkBack(home);
    Button* back = RoundButton(canvas, "BackButton", "ui/btn_back", {-862, 290}, 130);
    ui::MarkBack(back);
    auto* hide = back->gameObject()->AddComponent<HideBackButton>();
    hide->HomeButton = home->gameObject();
    back->onClick.AddListener([hide, pc, back] {
        ui::Pop(back);
        pc->LeaveOrAsk([hide, pc] {
            // Back to "My photos" from an edit; from elsewhere, the own category.
            Static_Val::EditMode = pc->Editing() != nullptr;
            hide->GoBacktoMyCategory();
        });
    });
    ui::MarkBack(back);

    pc->NavButtons = {home, back, cancel};
    mp->UseBrowser(BuildFileBrowser(canvas, FileBrowser::Kind::Pictures));
    mp->LoadingPanel = MakeLoadingPanel(canvas, "LoadingPanel", "loading_gallery");
    MakeCameraPanel(canvas, mp);
    pc->SavingPanel = MakeSavingPanel(canvas, pc);
    pc->DonePanel = MakeDonePanel(canvas, loader);
    pc->DiscardPanel = MakeDiscardPanel(canvas, pc);
    pc->Picker = mp;
    // A saved photo opened for editing skips the source choice: the
    // controller wakes with the recording view and loads it.
    if (Static_Val::PhotoToEdit) {
        open->SetActive(true);
        mp->Close->SetActive(false);
    }
}

}  // namespace recorder
