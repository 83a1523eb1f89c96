/*
 * Shows the device camera in a panel and turns one frame into the picture the media picker
 * receives. StartCamera picks a camera and Open runs it; Update then copies each frame to the
 * preview and sets its scale from the screen's orientation. CaptureButton reads that same scale to
 * flip the pixels, so the picture matches what the parent saw. WebCam is empty before a start and
 * after a capture, and the other methods test it for that reason.
 */
#include "sources/DeviceCameraController.h"
#include "platform/engine/Wiring.h"

#include "core/Static_Val.h"
#include "platform/engine/Input.h"
#include "platform/log/Log.h"
#include "platform/permissions/Permission.h"
#include "sources/MediaPicker.h"
#include "sources/TextureBridges.h"

using namespace vp;

// Levels outside 0 to 5 leave both sizes as the caller had them.
void DeviceCameraController::RequestedSize(int qualityLevel, int& w, int& h) {
    if (qualityLevel >= 0 && qualityLevel <= 3) {
        w = 1280;
        h = 720;
    } else if (qualityLevel == 4 || qualityLevel == 5) {
        w = 1920;
        h = 1080;
    }
}

bool DeviceCameraController::CheckWiring() {
    return vp::CheckWires(*this, "DeviceCameraController",
                          {{"PhotoZone", PhotoZone}, {"LoadingPanel", LoadingPanel},
                           {"Capture_Button", Capture_Button}, {"ChangeCamera_Button", ChangeCamera_Button}});
}

void DeviceCameraController::Start() {
    // The media picker runs the start procedure when it opens the panel;
    // the first start of the component only does it when nobody has.
    if (!WebCam) StartCamera();
}

void DeviceCameraController::OnDestroy() {
    if (WebCam) WebCam->Stop();
}

// Locks both buttons for a fixed time, not until a frame arrives. The pending timer is cancelled
// first, so a camera change during loading gets the full time again.
void DeviceCameraController::BeginLoading() {
    Capture_Button->interactable = false;
    ChangeCamera_Button->interactable = false;
    LoadingPanel->SetActive(true);
    CancelInvoke("DisableLoadingPanel");
    Invoke("DisableLoadingPanel", kLoadingTime, [this] { DisableLoadingPanel(); });
}

void DeviceCameraController::Open(const WebCamDevice& device) {
    isFrontFacing = device.isFrontFacing;
    // The running camera is stopped before the next one is created, so two are never playing at
    // once.
    if (WebCam) WebCam->Stop();
    WebCam = std::make_unique<WebCamTexture>(device.name, resWidth, resHeight, kFps);
    WebCam->Play();
}

void DeviceCameraController::StartCamera() {
    BeginLoading();
    RequestedSize(GraphicsQualityLevel(), resWidth, resHeight);
    auto cams = WebCamTexture::devices();
    // With no camera listed the panel closes itself after asking for a permission not yet granted.
    // Nothing here waits for the answer; the camera is tried again at the next StartCamera.
    if (cams.empty()) {
        Log::Warning("No Available Camera !");
        CameraAvailable = false;
        PermissionState state = Permission::Check(Permission::Camera);
        if (state != PermissionState::Granted) {
            Permission::RequestUserPermission(Permission::Camera);
            Log::Info(std::string("Permission result: ") + PermissionStateName(state));
        }
        enabled = false;
        gameObject()->SetActive(false);
        return;
    }
    bool anyFront = false, anyBack = false;
    for (auto& c : cams) {
        Log::Info(c.name + " : " + (c.isFrontFacing ? "True" : "False"));
        (c.isFrontFacing ? anyFront : anyBack) = true;
    }
    // Changing needs a camera on both sides; two back cameras alone leave the button hidden.
    ChangeCamera_Button->gameObject()->SetActive(anyFront && anyBack);
    // The camera that faces the parent comes first; a device with only
    // back cameras starts its first one.
    const WebCamDevice* pick = &cams.front();
    for (auto& c : cams)
        if (c.isFrontFacing) {
            pick = &c;
            break;
        }
    Open(*pick);
    CameraAvailable = true;
    // A capture or a failed start switched the component off, and without this Update would not
    // run on reopening.
    enabled = true;
    instance_ = MakeRef(this);
}

// Gives the signs that turn and mirror the preview. LandscapeLeft with a front camera gives (-1,
// 1), a left-to-right mirror; LandscapeRight with a back camera gives (-1, -1), a half turn. In
// another orientation it returns false with the scale untouched, so the preview keeps its last
// one.
bool DeviceCameraController::PreviewScale(const std::string& orientation, bool frontFacing, bool verticallyMirrored,
                                          Vec2& scale) {
    float a;
    if (orientation == "LandscapeLeft")
        a = 1;
    else if (orientation == "LandscapeRight")
        a = -1;
    else
        return false;
    scale = {frontFacing ? -a : a, verticallyMirrored ? -a : a};
    return true;
}

void DeviceCameraController::Update() {
    if (!CameraAvailable || !WebCam) return;
    // A width of 0 means no picture yet, and such a size is kept out of the fitting below.
    if (WebCam->isPlaying() && WebCam->width() > 0) {
        PhotoTexture = TextureBridges::ToTexture2D(*WebCam);
        PhotoZone->texture = PhotoTexture;
        PhotoZone->gameObject()->size =
            MediaPicker::Fit(float(WebCam->width()), float(WebCam->height()), PreviewBox.x, PreviewBox.y);
    }
    Vec2 scale;
    if (PreviewScale(Screen::orientation(), isFrontFacing, WebCam->videoVerticallyMirrored(), scale))
        PhotoZone->gameObject()->localScale = scale;
}

// Opens the first camera listed on the other side. If there is none, the present one keeps running
// behind the loading panel until the timer ends.
void DeviceCameraController::ChangeCameraButton() {
    BeginLoading();
    auto cams = WebCamTexture::devices();
    const bool wantFront = !isFrontFacing;
    for (auto& c : cams)
        if (c.isFrontFacing == wantFront) {
            Open(c);
            return;
        }
}

// The scale must hold exactly 1 or -1, as PreviewScale gives it, since the tests compare for
// equality. With (-1, 1) only the left-to-right flip runs.
Image DeviceCameraController::CapturedPixels(const Image& frame, Vec2 s) {
    // Top-to-bottom first, then left-to-right: both make the half turn.
    Image out = frame;
    if (s.y == -1) out = TextureBridges::ColorsToImage(TextureBridges::FlipTextureVerticaltoColor(out), out.width, out.height);
    if (s.x == -1)
        out = TextureBridges::ColorsToImage(TextureBridges::FlipTextureHorizontaltoColor(out), out.width, out.height);
    return out;
}

void DeviceCameraController::CaptureButton() {
    if (!WebCam || WebCam->width() <= 0) {
        Log::Warning("The camera has no picture yet");
        return;
    }
    Image frame = WebCam->GetPixels();
    Vec2 s = PhotoZone->gameObject()->localScale;
    // Stored before the picker is told, so the picture is already in place when ImageCaptured
    // runs.
    Static_Val::CapturedImage = Texture::FromImage(CapturedPixels(frame, s), "captured");
    if (MediaPicker::imagePicker) MediaPicker::imagePicker->ImageCaptured();
    WebCam->Stop();
    // Emptying the pointer lets Start see that no camera is open, and stops a second capture at
    // the check above.
    WebCam.reset();
    enabled = false;
    gameObject()->SetActive(false);
}

void DeviceCameraController::DisableLoadingPanel() {
    Capture_Button->interactable = true;
    ChangeCamera_Button->interactable = true;
    LoadingPanel->SetActive(false);
}
