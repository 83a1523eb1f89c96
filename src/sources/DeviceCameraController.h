#pragma once
// The in-app camera of the recording screen: a live preview, mirrored the way
// the screen and the camera's facing ask for, a switch between the cameras,
// and the capture that hands the picture, exactly as previewed, to the
// media picker. Its object is the camera panel: deactivating it closes it.
#include <memory>

#include "platform/camera/WebCamTexture.h"
#include "platform/engine/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

class DeviceCameraController : public vp::Component {
public:
    static DeviceCameraController* Instance() { return instance_.get(); }

    // Wired in the scene.
    vp::ImageView* PhotoZone = nullptr;
    vp::GameObject* LoadingPanel = nullptr;
    vp::Button* Capture_Button = nullptr;
    vp::Button* ChangeCamera_Button = nullptr;

    bool CameraAvailable = false;
    bool isFrontFacing = false;
    std::unique_ptr<vp::WebCamTexture> WebCam;
    vp::TexturePtr PhotoTexture;
    int resWidth = 0, resHeight = 0;
    // The preview's box; the camera's picture is fitted into it.
    vp::Vec2 PreviewBox{1280, 720};

    static constexpr int kFps = 25;
    static constexpr float kLoadingTime = 0.75f;

    bool CheckWiring() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The start procedure: every opening of the panel runs it.
    void StartCamera();
    void ChangeCameraButton();
    void CaptureButton();
    void DisableLoadingPanel();

    // The preview's scale for an orientation ("LandscapeLeft" 1,
    // "LandscapeRight" -1), the facing and the camera's mirrored flag; false
    // for other orientations (the scale stays as it is).
    static bool PreviewScale(const std::string& orientation, bool frontFacing, bool verticallyMirrored,
                             vp::Vec2& scale);
    // The captured picture for the preview's scale.
    static vp::Image CapturedPixels(const vp::Image& frame, vp::Vec2 previewScale);
    static void RequestedSize(int qualityLevel, int& w, int& h);

private:
    void BeginLoading();
    void Open(const vp::WebCamDevice& device);
    static inline vp::Ref<DeviceCameraController> instance_;
};
