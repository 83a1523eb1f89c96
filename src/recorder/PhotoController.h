#pragma once
// The recording screen's controller. A press and hold on the photo records a
// clip while a circle grows under the finger; sliding away opens a trash can
// in the circle and, far enough, drops the recording; a release keeps the
// clip, and 1.5 s later its highlight appears at the press point. At most 10
// clips of at most 10 s each. Saving writes the clips, the picture and its
// thumbnail, then the library (PhotoSaving.cpp).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/AudioInfo.h"
#include "core/PhotoInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"
#include "kit/HighlightDeleter.h"

struct SaveJob;
class MediaPicker;

class PhotoController : public vp::Component, public HighlightDeleter {
public:
    static PhotoController* Instance() { return instance_.get(); }

    // Wired in the scene.
    vp::GameObject* DonePanel = nullptr;
    vp::GameObject* SavingPanel = nullptr;
    vp::GameObject* HintHand = nullptr;
    vp::Button* TurnButton = nullptr;
    vp::Button* SaveButton = nullptr;
    vp::Prefab Circle_Template;
    vp::Prefab Highlight_Template;
    vp::ImageView* PhotoZone = nullptr;
    // The saving panel's progress bar and its message line.
    vp::ImageView* SaveProgress = nullptr;
    vp::Text* SaveMessage = nullptr;
    // Tells the parent that a save failed and the photo is still here.
    vp::GameObject* SaveFailedNotice = nullptr;
    // Ways off the screen (home, back, cancel): off while the files are
    // written, so neither a tap nor the back key leaves a save half done.
    std::vector<vp::Button*> NavButtons;
    // Shown in the recording view while the platform lists no microphone.
    vp::GameObject* MicNotice = nullptr;
    // "Discard this photo?": asked before a way off the screen throws
    // unsaved clips away.
    vp::GameObject* DiscardPanel = nullptr;
    // Shows a saved photo's picture when it is opened for editing.
    MediaPicker* Picker = nullptr;
    // The line that tells how to change a saved photo's spots.
    vp::GameObject* EditHint = nullptr;

    // Working state.
    PhotoInfoPtr CurrentPhoto;
    std::vector<vp::Ref<vp::GameObject>> Highlights;
    vp::Ref<vp::GameObject> Circle;
    vp::Ref<vp::GameObject> Trash;
    bool isRecording = false;
    float RecordTimer = 0;
    float ClickHolder = 0;
    int RecordCount = 0;
    int MaxRecordCount = 10;
    float VerticalMultiplayer = 1;
    float HorizontalMultiplayer = 1;
    vp::Vec2 StartPoz;
    bool Saved = false;
    bool HighlightLoading = false;

    static constexpr float MaxRecordLenght = 10.0f;
    static constexpr float ClickFreq = 0.5f;
    static constexpr float MinRecTime = 0.5f;
    static constexpr float CancelToSlideMin = 100;
    static constexpr float CancelToSlideMax = 250;
    static constexpr float ReferanceScreenWith = 1920;
    static constexpr float ReferanceScreenHeight = 1080;
    // The longest the saving panel shows before the done panel.
    static constexpr float kDonePanelAfter = 1.2f;

    bool CheckWiring() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The screen start, also run by the media picker's cancel.
    void ResetScreen();
    void onButtonDown(int pointerId = 0);
    void onButtonUp(int pointerId = 0);
    void CancelRec();
    // `InstatiatePos`: the controller's local canvas point of the press.
    vp::Routine InstantiateHighlight(vp::Vec2 InstatiatePos, AudioInfoPtr audioInfo);
    void DeleteHighlight(vp::GameObject* highlight, const AudioInfoPtr& audioInfo);
    void DeleteHighlight(HighlightCode& highlight) override;
    void ResetAudioPositions();

    // Saving.
    void SaveImage();
    static vp::AudioClipPtr MakeSubclip(const vp::AudioClip& clip, float start);
    void ActiveButtons();
    bool saving() const { return saving_; }
    // Highlight placements still waiting for their 1.5 s.
    int pendingPlacements() const { return pendingPlacements_; }

    // Screen pixels (bottom-left origin) to the controller's local canvas point.
    vp::Vec2 ScreenToLocal(vp::Vec2 screen) const;

    // Editing a saved photo (PhotoEditing.cpp): its picture and spots come
    // onto the screen; a save replaces the record where it stands.
    void BeginEdit(const PhotoInfoPtr& saved);
    // The library record being edited, or null for a new photo.
    const PhotoInfoPtr& Editing() const { return editing_; }
    // A press and hold on a spot's microphone records that spot again.
    void ReRecordDown(HighlightCode& spot, int pointerId) override;
    void ReRecordUp(int pointerId) override;
    // Clips that a way off the screen would throw away: a new photo's clips,
    // or any change to a saved photo.
    bool HasUnsavedWork();
    // Runs `leave` at once, or after "Discard" when there is unsaved work.
    void LeaveOrAsk(std::function<void()> leave);
    void ConfirmDiscard();
    void KeepEditing();

private:
    vp::Vec2 PointerPosition() const;
    void SetButtons(bool on);
    void SetNavButtons(bool on);
    bool MayEnableButtons() const;
    void ShowMicNotice();
    void FollowScreenSize();
    // A microphone is there and its permission is not refused.
    static bool MicUsable();
    // The circle's "Level": how loud the voice is right now.
    void ShowLevel();
    vp::Routine SaveRoutine();
    // Once the files are in place and `library` (with the photo at
    // `replaced`, or -1 when added) is stored: takes it and shows the result.
    void FinishSave(SaveJob& job, std::vector<PhotoInfoPtr> library, int replaced);
    void FailSave(const std::string& why);
    // Puts CurrentPhoto into `photos`: over the built-in photo it was
    // recorded on (its index is returned), else at index 5 (-1).
    int PlaceInLibrary(std::vector<PhotoInfoPtr>& photos) const;

    vp::Routine LoadForEdit(PhotoInfoPtr saved);
    // The release of a re-recording: the new clip takes the spot's place.
    void KeepReRecording();
    vp::Routine LoadClip(AudioInfoPtr clip);
    vp::GameObject* PlaceSpot(const AudioInfoPtr& clip, vp::Vec2 local);

    PhotoInfoPtr editing_;
    // The edited photo's clip ids and picture as they were opened.
    std::set<std::string> savedClipIds_;
    vp::TexturePtr savedPicture_;
    vp::Ref<vp::GameObject> reRecordTarget_;
    std::function<void()> leaveAfterDiscard_;
    int recordingPointer_ = -1;
    int pendingPlacements_ = 0;
    bool saving_ = false;
    float saveElapsed_ = 0;
    std::shared_ptr<SaveJob> job_;
    static inline vp::Ref<PhotoController> instance_;
};
