#pragma once
// The player screen's one controller: walks a list of photos with three
// picture slots (previous, current, next) so a slide shows the neighbour at
// once, creates the current photo's highlights, tracks what was heard, shows
// hints when the child hesitates and moves on by itself once a photo is done.
#include <map>
#include <string>
#include <vector>

#include "core/AudioInfo.h"
#include "core/PhotoInfo.h"
#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "spot/SpotHost.h"

class HighlightCode;

class GameController : public vp::Component, public SpotHost {
public:
    static GameController* Instance() { return instance_.get(); }

    // Wired in the scene.
    vp::Prefab Highlight_Template;
    vp::Prefab Hint_Template;
    vp::Prefab Boy_Category_Template;
    vp::GameObject* NupiZone = nullptr;
    vp::GameObject* Nupi_Parent = nullptr;
    vp::GameObject* CompletedPanel = nullptr;
    vp::Button* PrewButton_Button = nullptr;
    vp::Button* NextButton_Button = nullptr;
    vp::Button* CreateNewButton_Button = nullptr;
    vp::Animator* UserDirection = nullptr;
    vp::Animator* SlideAnimator = nullptr;
    vp::ImageView *PrewPhotoZone = nullptr, *PrewCanvas = nullptr, *PrewCanvasMask = nullptr;
    vp::ImageView *PhotoZone = nullptr, *Canvas = nullptr, *CanvasMask = nullptr;
    vp::ImageView *NextPhotoZone = nullptr, *NextCanvas = nullptr, *NextCanvasMask = nullptr;
    vp::GameObject *PrewSlot = nullptr, *CurrentSlot = nullptr, *NextSlot = nullptr;
    float ShowHintTimer = 7.5f;
    float ShowHintAfter = 7.5f;

    // Working state.
    PhotoListPtr PhotoIDs;
    int PhotoIndex = 0;
    PhotoInfoPtr CurrentPhoto;
    std::vector<PhotoInfoPtr> WatchedPhotos;
    std::vector<vp::Ref<HighlightCode>> Highlights;
    vp::Ref<vp::GameObject> ActiveHint;
    vp::Ref<vp::GameObject> Selected_Cat_Nupi;
    vp::Ref<vp::Animator> Selected_Cat_Animator;
    bool isDefault = false;
    bool wasNext = false;
    float AutoScrollTimer = 5000.f;  // 5000 = idle
    float AutoScrollTime = 5.f;
    float ImageRectWidth = 0, ImageRectHeight = 0;

    bool CheckWiring() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Picture and clip loading. A built-in picture comes at once (null and a
    // log line when it is missing); a picture file is loaded by a routine
    // that names its photo, and lands in whichever slots show that photo.
    vp::TexturePtr LoadImageFromResources(const std::string& path);
    vp::Routine LoadImage(std::string key, std::string PhotoID);
    void SetCanvasSize(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                       const vp::TexturePtr& texture);
    vp::AudioClipPtr LoadAudioFromResources(const std::string& AudioID);
    vp::Routine LoadAudio(AudioInfoPtr _audioInfo);
    void FillCanvasses();
    void LoadAttributies();

    // What the spots tell the player.
    void SpotListened(HighlightCode& spot) override;
    void SpotPlaying() override;
    void SpotBurst() override;
    void SpotGuideLastStep() override;
    const std::vector<vp::Ref<HighlightCode>>& Spots() const override { return Highlights; }
    PhotoInfoPtr SpotsPhoto() const override { return CurrentPhoto; }

    // Highlights, hints and the mascot.
    void LoadHighlights();
    void InstantiateHighlight(const AudioInfoPtr& audioInfo);
    bool isDone();
    bool isDoneExtra();
    void ButtonClicked(vp::Animator* animator);
    void ActivateButton();
    void SmokeIN();

    // Navigation.
    void NextButton();
    void PrewButton();
    void LoadNextPhoto();
    void LoadPrewPhoto();
    void activateAutoScroll();
    void EnableSwap();
    void CreateNewButton();

    // The size a w x h picture takes in a W x H box: it fills the box in one
    // dimension and keeps its proportions; smaller pictures are enlarged.
    static vp::Vec2 FitSize(float w, float h, float W, float H);
    // "Region" of a hint at canvas position p: 1 top right, 2 top left,
    // 3 bottom left, 4 bottom right (the axes count as left and bottom).
    static int RegionOf(vp::Vec2 p);

private:
    // The three picture slots. Each names the picture it shows (or awaits);
    // slots that show the same photo share one decoded picture, and a picture
    // no slot shows any more is let go.
    enum { kPrew, kCurrent, kNext, kSlotCount };
    struct PictureSlot {
        vp::Ref<vp::ImageView> canvas, mask, zone;
        std::string key;
    };
    struct Picture {
        vp::TexturePtr texture;
        bool loading = false;
        bool failed = false;
    };
    static std::string PictureKey(const PhotoInfo& photo);
    // Loads a photo into a slot from the built-in resources or the data dir,
    // by its category.
    void LoadSlot(int slot, const PhotoInfoPtr& photo);
    void CopySlot(int from, int to);
    void ShowSlot(int slot);
    bool Wanted(const std::string& key) const;
    void ForgetUnshownPictures();
    void DecodeAhead();
    PictureSlot slots_[kSlotCount];
    std::map<std::string, Picture> pictures_;

    void ShowHint(HighlightCode& highlight, bool asNinthChild);
    void ShowCompleted();
    bool Sliding() const;
    bool Watched(const PhotoInfoPtr& photo) const;
    void AddWatched(const PhotoInfoPtr& photo);
    HighlightCode* FirstUnheard() const;
    void AutoScrollStep();
    void HintTimerStep();

    // Decoded clips belong to the player, not to the library: the records it
    // filled are emptied again when their photo is left and when it goes.
    void KeepClip(const AudioInfoPtr& info, vp::AudioClipPtr clip);
    void ReleaseClips();
    std::vector<std::pair<AudioInfoPtr, vp::AudioClipPtr>> keptClips_;
    // Counts photos left, so a clip that arrives after its photo was left is dropped.
    int clipGeneration_ = 0;

    static inline vp::Ref<GameController> instance_;
};
