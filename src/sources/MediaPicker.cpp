/*
 * Takes the user from the choice of a photo source to the recording view, with the picture fitted
 * into the photo area. Gallery and browser picks return as native messages, pass through the
 * Completed or Failed signal and are loaded by a coroutine; the in-app camera hands over through
 * ImageCaptured. Pictures from any source go through ShowPicture, which sizes photo area, canvas
 * and mask alike. Awake must run first: it records the box to fit into and connects the signals.
 */
#include "sources/MediaPicker.h"
#include "platform/engine/Wiring.h"

#include <filesystem>

#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/image/PictureOps.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/UrlLoader.h"
#include "platform/host/Host.h"
#include "platform/permissions/Permission.h"
#include "platform/camera/WebCamTexture.h"
#include "platform/picker/PickerAndroid.h"
#include "platform/picker/PickerPlugin.h"
#include "services/StringExtensions.h"
#include "platform/engine/Time.h"
#include "services/SoundController.h"
#include "sources/DeviceCameraController.h"

using namespace vp;

MediaPicker::MediaPicker() : picker(std::make_unique<PickerAndroid>()) {}

bool MediaPicker::CheckWiring() {
    return vp::CheckWires(*this, "MediaPicker",
                          {{"PhotoZone", PhotoZone}, {"Canvas", Canvas}, {"CanvasMask", CanvasMask},
                           {"Gallery_Nupi", Gallery_Nupi}, {"Camera_Nupi", Camera_Nupi}, {"Browser", Browser},
                           {"BrowseButton", BrowseButton}, {"Notice", Notice}, {"NoticeText", NoticeText},
                           {"audioController", audioController}, {"Highlights", Highlights},
                           {"HighlightsMoved", HighlightsMoved}, {"ResetRecorder", ResetRecorder},
                           {"Close", Close}, {"Open", Open}, {"LoadingPanel", LoadingPanel},
                           {"CameraPanel", CameraPanel}});
}

void MediaPicker::Awake() {
    imagePicker = this;
    // This wired size is the box for every later Fit. ShowPicture overwrites the zone's size, so
    // reading it again after a tall picture would squeeze the next wide one into the narrower
    // area.
    ImageRectWidth = PhotoZone->gameObject()->size.x;
    ImageRectHeight = PhotoZone->gameObject()->size.y;
    Completed.Connect(this, [this](const std::string& path) { StartCoroutine(LoadPicture(path), "LoadPicture"); });
    // Failures the plugin reports and native calls that throw both end here, so the sources are
    // enabled and the panel hidden in one place.
    Failed.Connect(this, [this](const std::string& message) {
        Log::Warning(message);
        Invoke("DisableLoadingPanel", 1.f, [this] { DisableLoadingPanel(); });
        SetSourcesEnabled(true);
        // A cancel is the parent's own choice; anything else they must see.
        if (message != "Picking cancelled") ShowNotice("notice_picture_unreadable");
    });

}

void MediaPicker::OnDestroy() {
    // Another picker may have registered itself in Awake since, so only this object's own entry is
    // cleared.
    if (imagePicker == this) imagePicker = nullptr;
}

bool MediaPicker::OnNativeMessage(const std::string& method, const std::string& arg) {
    if (method == "OnComplete") {
        OnComplete(arg);
        return true;
    }
    if (method == "OnFailure") {
        OnFailure(arg);
        return true;
    }
    if (method == "OnUnavailable") {
        // No desktop chooser answers: the app's own browser instead.
        Log::Info(arg);
        // An activation still pending would bring the panel up after the browser has opened. The
        // sources stay disabled until the browser's Closed callback.
        CancelInvoke("ActiveLoadingPanel");
        DisableLoadingPanel();
        disableTimer = 0;
        Browser->Open();
        return true;
    }
    return false;
}

void MediaPicker::Update() {
    // Counts down the second set once the picker was asked to open, then hides the panel another
    // second later. The negative value fails this test on the next frame, so the hide is scheduled
    // once.
    if (disableTimer > 0) {
        disableTimer -= Time::deltaTime();
        if (disableTimer < 0) Invoke("DisableLoadingPanel", 1.f, [this] { DisableLoadingPanel(); });
    }
}

void MediaPicker::UseBrowser(FileBrowser* browser) {
    Browser = browser;
    if (!Browser) return;
    // The picked file takes the gallery's way: checked, shrunk, turned
    // upright and copied on a worker, then answered as "OnComplete".
    Browser->Picked = [this](const std::string& path) {
        ActiveLoadingPanel();
        PickerPlugin::PickFile(path);
    };
    Browser->Closed = [this] { SetSourcesEnabled(true); };
}

void MediaPicker::SetSourcesEnabled(bool on) {
    sourcesEnabled_ = on;
    for (GameObject* o : {Gallery_Nupi, Camera_Nupi, BrowseButton})
        if (auto* b = o->GetComponent<Button>()) b->interactable = on;
}

void MediaPicker::ShowNotice(const std::string& key) {
    NoticeText->text = StringExtensions::Localize(key);
    Notice->SetActive(true);
    // Restarts the time: a notice shown at 0 s and replaced at 3 s hides at 8 s, not at 5 s.
    CancelInvoke("HideNotice");
    Invoke("HideNotice", kNoticeTime, [this] { Notice->SetActive(false); });
}

void MediaPicker::OnPressBrowse() {
    if (!sourcesEnabled_) return;
    Static_Val::LogEvent("choose_from_folders");
    isFromCamera = false;
    SetSourcesEnabled(false);
    Browser->Open();
}

void MediaPicker::OnPressShowPicker() {
    if (!sourcesEnabled_) return;
    // Shut before the delayed calls are queued, so a second tap during the click animation cannot
    // open the picker twice.
    SetSourcesEnabled(false);
    Static_Val::LogEvent("choose_from_gallery");
    isFromCamera = false;
    if (auto* s = SoundController::Instance()) s->CameraClick();
    if (auto* a = Gallery_Nupi->GetComponent<Animator>()) a->SetTrigger("Click");
    Invoke("ShowAfter", 1.f, [this] { ShowAfter(); });
    Invoke("ActiveLoadingPanel", 0.8f, [this] { ActiveLoadingPanel(); });
}

void MediaPicker::ShowAfter() {
    Show("Choose a Photo ...", PickerAndroid::OutputFileName, MaxImageSizeByte);
    disableTimer = 1;
}

void MediaPicker::ActiveLoadingPanel() {
    LoadingPanel->SetActive(true);
}

void MediaPicker::DisableLoadingPanel() {
    LoadingPanel->SetActive(false);
}

void MediaPicker::Show(const std::string& title, const std::string& outputFileName, int maxSize) {
    try {
        picker->Show(title, outputFileName, maxSize);
    } catch (const NativeCallError& e) {
        // No picker on this device: the parent still has the camera.
        OnFailure(std::string("The gallery picker cannot open: ") + e.what());
    }
}

void MediaPicker::OnPressShowCapture() {
    if (!sourcesEnabled_) return;
    SetSourcesEnabled(false);
    Static_Val::LogEvent("take_photo");
    isFromCamera = true;
    if (auto* s = SoundController::Instance()) s->CameraClick();
    if (auto* a = Camera_Nupi->GetComponent<Animator>()) a->SetTrigger("Click");
    Invoke("CaptureAfter", 1.5f, [this] { CaptureAfter(); });
}

void MediaPicker::CaptureAfter() {
    Capture();
    // Enabled without waiting for a photo: Capture may have only asked for permission or shown a
    // notice, and neither enables the sources.
    SetSourcesEnabled(true);
}

void MediaPicker::Capture() {
    if (!Permission::HasUserAuthorizedPermission(Permission::Camera)) {
        // Asked once; granted, the camera opens, refused, the screen says so.
        Ref<MediaPicker> self = MakeRef(this);
        // The answer can come after this object is gone, hence the Ref and its test. On a grant,
        // Capture starts again from the top.
        Permission::RequestUserPermission(Permission::Camera, [self](PermissionState state) {
            if (!self) return;
            if (state == PermissionState::Granted) self->Capture();
            else self->ShowNotice("notice_camera_refused");
        });
        return;
    }
    if (WebCamTexture::devices().empty()) {
        // A page on a phone that gives no live camera still has the phone's
        // camera app; its photo comes back as the gallery's does.
        if (Host::InBrowser() && picker) {
            ActiveLoadingPanel();
            try {
                picker->Capture("Take a Photo ...", PickerAndroid::OutputFileName, MaxImageSizeByte);
                disableTimer = 1;
            } catch (const NativeCallError& e) {
                OnFailure(std::string("The camera app cannot open: ") + e.what());
            }
            return;
        }
        Log::Warning("No Available Camera !");
        ShowNotice("notice_no_camera");
        return;
    }
    CameraPanel->SetActive(true);
    if (auto* cam = CameraPanel->GetComponent<DeviceCameraController>()) {
        cam->enabled = true;
        cam->StartCamera();
    }
}

void MediaPicker::OnComplete(const std::string& path) {
    // A picture dropped onto the window while a photo is being voiced is not
    // wanted: it would throw away the clips.
    if (Open->activeSelf()) {
        Log::Info("A picture arrived while a photo is being voiced; it is ignored: " + path);
        return;
    }
    Completed.Invoke(path);
}

void MediaPicker::OnFailure(const std::string& message) { Failed.Invoke(message); }

// The path is taken by value: the coroutine goes on after the signal call that passed it, and a
// reference could dangle past the co_await.
Routine MediaPicker::LoadPicture(std::string path) {
    const std::string url = FileUrlFromPath(path);
    UrlRequestPtr request = UrlLoader::Start(url, UrlResult::Picture);
    co_await request;
    SetSourcesEnabled(true);
    if (!request->Error().empty() || !request->Picture()) {
        Log::Error("Failed to load texture url:" + url);
        DisableLoadingPanel();
        ShowNotice("notice_picture_unreadable");
        co_return;
    }
    std::error_code ec;
    auto bytes = std::filesystem::file_size(path, ec);
    Log::Info("Finished Getting Image -> SIZE: " + std::to_string(ec ? 0 : bytes) + ", From : " + url);
    ShowPicture(Texture::FromImage(*request->Picture(), "picked"));
    DisableLoadingPanel();
    EnterRecordingView();
}

// Divides both sides by the larger ratio, so the tighter side fills the box and the other stays
// inside. A 4000 x 3000 picture in a 1480 x 833 box has ratios 2.70 and 3.60 and becomes about
// 1111 x 833. Small pictures grow: 740 x 400 has k = 0.5 and becomes 1480 x 800.
Vec2 MediaPicker::Fit(float tw, float th, float Bw, float Bh) {
    const float rx = tw / Bw, ry = th / Bh;
    const float k = rx >= ry ? rx : ry;
    return {tw / k, th / k};
}

void MediaPicker::ShowPicture(TexturePtr texture) {
    if (!texture) return;
    PhotoZone->texture = std::move(texture);
    PhotoZone->preserveAspect = false;
    GameObject* zone = PhotoZone->gameObject();
    zone->size = Fit(float(PhotoZone->texture->width()), float(PhotoZone->texture->height()), ImageRectWidth,
                     ImageRectHeight);
    Canvas->gameObject()->size = zone->size;
    CanvasMask->gameObject()->size = zone->size;
}

void MediaPicker::EnterRecordingView() {
    Open->SetActive(true);
    Close->SetActive(false);
    audioController->gameObject()->SetActive(true);
    audioController->enabled = true;
    if (auto* s = SoundController::Instance()) s->Pause();
}

void MediaPicker::ImageCaptured() {
    auto* cam = DeviceCameraController::Instance();
    // The captured image is taken only while the camera still plays, so it must not be stopped
    // before this call; otherwise the view opens with the picture already in the zone.
    if (cam && cam->WebCam && cam->WebCam->isPlaying()) {
        // Fitted like a gallery picture, so a spot lands on the same part of
        // the photo in the player, whatever size an earlier picture had set.
        ShowPicture(Static_Val::CapturedImage);
    }
    EnterRecordingView();
}

TexturePtr MediaPicker::rotateTexture(const Texture& originalTexture, bool clockwise) {
    Image turned = RotateQuarter(originalTexture.image(), clockwise ? Turn::Clockwise : Turn::CounterClockwise);
    // Null tells TurnPhoto to leave the picture and its spots as they are.
    if (turned.empty()) return nullptr;
    return Texture::FromImage(std::move(turned), originalTexture.name());
}

// Positions count from the photo's centre with y upwards, so a clockwise quarter sends (x, y) to
// (y, -x), scaled to the new size. Hn / Wo and Wn / Ho are the same factor as long as both sizes
// keep the picture's proportions. With 1110.67 x 833 turned to 624.75 x 833 the factor is 0.75,
// and a spot at (400, 200) moves to (150, -300).
Vec2 MediaPicker::TurnPoint(Vec2 p, float Wo, float Ho, float Wn, float Hn) {
    return {p.y / (Wo / 2) * Hn / 2, -p.x / (Ho / 2) * Wn / 2};
}

void MediaPicker::TurnPhoto() {
    Static_Val::LogEvent("photo_rotate_button");
    if (!PhotoZone->texture) return;
    TexturePtr turned = rotateTexture(*PhotoZone->texture, true);
    if (!turned) return;
    SetCanvasSize(Canvas, CanvasMask, PhotoZone, turned);
}

void MediaPicker::SetCanvasSize(ImageView* canvas, ImageView* canvasMask, ImageView* photoZone,
                                const TexturePtr& texture) {
    if (!photoZone || !texture) return;
    // Read before ShowPicture replaces it; TurnPoint needs the size from both before and after the
    // turn.
    const Vec2 old = photoZone->gameObject()->size;
    ShowPicture(texture);
    const Vec2 now = photoZone->gameObject()->size;
    if (canvas) canvas->gameObject()->size = now;
    if (canvasMask) canvasMask->gameObject()->size = now;
    auto* spots = Highlights();
    if (!spots || spots->empty()) return;
    for (auto& h : *spots)
        if (auto* o = h.get()) o->localPosition = TurnPoint(o->localPosition, old.x, old.y, now.x, now.y);
    // Reached only when there are spots, and after the live ones have their new places.
    HighlightsMoved();
}

void MediaPicker::OpenPicture(TexturePtr texture) {
    ShowPicture(std::move(texture));
    EnterRecordingView();
}

void MediaPicker::CancelButton() {
    ResetRecorder();
    // Once Open is inactive, OnComplete accepts arriving pictures again.
    Open->SetActive(false);
    Close->SetActive(true);
    if (auto* s = SoundController::Instance()) s->Resume();
}
