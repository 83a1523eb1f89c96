#pragma once
// Brings a picture into the recorder: the gallery through the native picker
// bridge, or the in-app camera. It fits the photo area to the picture, turns
// the picture a quarter (with the highlights already on it) and offers the
// cancel back to the source choice. The object it sits on is named
// "MediaPicker", the picker plugin's answers arrive there by name.
#include <functional>
#include <memory>
#include <string>

#include "kit/FileBrowser.h"
#include "platform/engine/Component.h"
#include "platform/native/NativeBridge.h"
#include "platform/picker/IPicker.h"
#include "platform/render/Texture.h"
#include "platform/signal/Signal.h"
#include "platform/ui/ImageView.h"


class MediaPicker : public vp::Component, public vp::MessageReceiver {
public:
    static inline MediaPicker* imagePicker = nullptr;
    static inline bool isFromCamera = false;
    static constexpr int MaxImageSizeByte = 2048;

    // Wired in the scene.
    vp::ImageView* PhotoZone = nullptr;
    vp::ImageView* Canvas = nullptr;
    vp::ImageView* CanvasMask = nullptr;
    vp::GameObject* Gallery_Nupi = nullptr;
    vp::GameObject* Camera_Nupi = nullptr;
    // The app's own picture browser and the button beside the sources that
    // opens it.
    FileBrowser* Browser = nullptr;
    vp::GameObject* BrowseButton = nullptr;
    // One line on the source choice that says what cannot be used.
    vp::GameObject* Notice = nullptr;
    vp::Text* NoticeText = nullptr;
    static constexpr float kNoticeTime = 5.f;
    // The recorder's microphone component, woken once a picture is there.
    vp::Component* audioController = nullptr;
    // The recorder's side, wired by its scene (the sources sit below it):
    // the spots to carry along when the picture turns, and what a turn or a
    // cancel must tell it.
    std::function<std::vector<vp::Ref<vp::GameObject>>*()> Highlights;
    std::function<void()> HighlightsMoved;
    std::function<void()> ResetRecorder;
    vp::GameObject* Close = nullptr;
    vp::GameObject* Open = nullptr;
    vp::GameObject* LoadingPanel = nullptr;
    vp::GameObject* CameraPanel = nullptr;

    float ImageRectWidth = 1480;
    float ImageRectHeight = 833;
    float disableTimer = 0;
    std::unique_ptr<vp::IPicker> picker;
    vp::Signal<const std::string&> Completed;
    vp::Signal<const std::string&> Failed;

    MediaPicker();
    bool CheckWiring() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    bool OnNativeMessage(const std::string& method, const std::string& arg) override;

    void OnPressShowPicker();
    void OnPressShowCapture();
    void OnPressBrowse();
    void UseBrowser(FileBrowser* browser);
    // The source buttons take no tap while one source is opening.
    void SetSourcesEnabled(bool on);
    bool SourcesEnabled() const { return sourcesEnabled_; }
    // Shows the text of `key` on the source choice for a while.
    void ShowNotice(const std::string& key);
    void ShowAfter();
    void CaptureAfter();
    void ActiveLoadingPanel();
    void DisableLoadingPanel();
    void Show(const std::string& title, const std::string& outputFileName, int maxSize);
    void Capture();
    void OnComplete(const std::string& path);
    void OnFailure(const std::string& message);
    void ImageCaptured();
    void TurnPhoto();
    void SetCanvasSize(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                       const vp::TexturePtr& texture);
    void CancelButton();
    // A picture already at hand (a saved photo opened for editing) into the
    // photo area, and the recording view.
    void OpenPicture(vp::TexturePtr texture);

    vp::Routine LoadPicture(std::string path);
    static vp::TexturePtr rotateTexture(const vp::Texture& originalTexture, bool clockwise);
    // The photo area's size for a tw x th picture in a Bw x Bh box.
    static vp::Vec2 Fit(float tw, float th, float Bw, float Bh);
    // Where a highlight at `p` goes when the photo area turns a quarter
    // clockwise from Wo x Ho to Wn x Hn.
    static vp::Vec2 TurnPoint(vp::Vec2 p, float Wo, float Ho, float Wn, float Hn);

private:
    bool sourcesEnabled_ = true;
    void ShowPicture(vp::TexturePtr texture);
    void EnterRecordingView();
};
