#pragma once
// The photo grid of the category screen, on its scroll view: lists the
// category's photos for the age band, builds rows of three thumbnails
// (loaded on the URL loader's workers, or from the built-in resources for
// built-in photos), slides the grid up into place and opens the player on a
// tapped photo.
#include <string>
#include <vector>

#include "core/Static_Val.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Texture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollRect.h"

class ImagesView : public vp::Component {
public:
    vp::GameObject* Content = nullptr;
    vp::Prefab Row_Template;
    vp::GameObject* EditButton = nullptr;
    // "Recently deleted", shown with EditButton.
    vp::GameObject* BinButton = nullptr;
    vp::GameObject* DeletePanel = nullptr;
    // Shown when a deletion could not be stored: the photo stays.
    vp::GameObject* SaveFailedNotice = nullptr;
    vp::GameObject* UserDirection = nullptr;  // first-visit hint, trigger "Category"
    // Tiles of the current build whose photo is not built in; a tile removed
    // since reads as empty.
    std::vector<vp::Ref<vp::GameObject>> Images;
    float SlideAfter = 0.15f;
    std::string DeletePhotoID;

    bool CheckWiring() override;
    void Start() override;
    void Update() override;

    void LoadAllImages();
    vp::Routine LoadThumbImage(vp::Ref<vp::ImageView> canvas, vp::Ref<vp::ImageView> canvasMask,
                               vp::Ref<vp::ImageView> photoZone, std::string PhotoID);
    void LoadThumbImageFromResources(vp::ImageView* canvas, vp::ImageView* canvasMask,
                                     vp::ImageView* photoZone, const std::string& PhotoID);
    static void SetCanvasSize(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                              const vp::Texture& texture);
    void ButtonClicked(int PhotoIndex);

    // The end of a grid build while edit mode is on: delete badges on the
    // own photos, or leaving edit mode when none is left. The build itself
    // already leaves out the opening handlers.
    void ApplyEditMode();

    // Edit mode on: badges on every own photo. Off: opens the recorder.
    void EnableEdit(bool _EditMode);
    // In edit mode a tap on an own photo opens it in the recorder.
    void EditPhoto(const std::string& PhotoID);
    // A badge was tapped.
    void ShowConfirmationPanel(const std::string& PhotoID);
    // The confirmation: the photo leaves the library; a built-in photo comes
    // back to a place 0 to 4 that it had taken. When that cannot be stored
    // (a full disk, a read-only store) the photo stays, with the notice.
    void DeleteButton();

    // Layout of the rows inside Content (the scene sets them to its art).
    float rowHeight = 290;
    float paddingTop = 20;
    float paddingBottom = 40;

    // Rows made by the last build.
    int rowCount() const { return rows_; }

private:
    void FailDelete();
    void ShowThumb(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                   vp::TexturePtr texture);
    // Sizes the content to its rows (at least the view's height), keeping
    // its top edge where it is, and stacks the rows from the top, so a short
    // grid rests at the top of the view and a long one scrolls.
    void FitContent();
    // True while this frame may still put a loaded thumbnail on screen.
    bool TakeShowBudget();
    static constexpr int kThumbsPerFrame = 3;
    uint64_t budgetFrame_ = ~uint64_t(0);
    int shownThisFrame_ = 0;
    vp::ScrollRect* scroll_ = nullptr;
    std::vector<vp::GameObject*> rowObjects_;
    // The list of the last build; taps look their photo up here, so a
    // narrowed hand-over to the player never shifts another tap's index.
    PhotoListPtr built_;
    int rows_ = 0;
};
