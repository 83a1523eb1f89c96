// The category grid: list, rows, thumbnails, entry slide and photo taps.
#include "browse/ImagesView.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <cmath>

#include "browse/CategoryNames.h"
#include "browse/CategoryPhotos.h"
#include "browse/DefaultPhotos.h"
#include "core/DeletedPhotos.h"
#include "core/LibraryLoader.h"
#include "browse/RowController.h"
#include "core/MediaFiles.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "family/FamilyPanel.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "services/SoundController.h"

using namespace vp;

// Most of these fields are used later without a null test, so a new field used that way belongs in
// this list. The scroll view is not here because Start looks it up and its users test it.
bool ImagesView::CheckWiring() {
    return vp::CheckWires(*this, "ImagesView",
                   {{"Content", Content}, {"Row_Template", Row_Template}, {"EditButton", EditButton},
                    {"BinButton", BinButton}, {"DeletePanel", DeletePanel},
                    {"SaveFailedNotice", SaveFailedNotice}, {"UserDirection", UserDirection}});
}

void ImagesView::Start() {
    scroll_ = GetComponent<ScrollRect>();
    // Without limits the view leaves the start offset of -600 alone until Update switches it to
    // elastic. FitContent keeps the content's top edge during the build, so the offset survives
    // that too.
    if (scroll_) scroll_->movementType = MovementType::Unrestricted;
    Content->localPosition = {0, -600};
    // ButtonClicked sets this for a built-in photo but does not clear it for an own one, so an
    // earlier choice has to go before the grid takes taps.
    Static_Val::SelectedDefPhoto = nullptr;
    LoadAllImages();
    if (auto* s = SoundController::Instance()) s->Resume();
    if (Static_Val::SelectedCategory == PhotoCategory::User &&
        !Prefs::HasKey(PrefKeys::UserDirectionCategory)) {
        // The key is written as the hint appears, so the hint shows on one visit only, even if the
        // child leaves at once.
        Prefs::SetInt(PrefKeys::UserDirectionCategory, 1);
        UserDirection->SetActive(true);
        if (auto* a = UserDirection->GetComponent<Animator>()) a->SetTrigger("Category");
    }
}

void ImagesView::Update() {
    if (SlideAfter <= 0) return;
    SlideAfter -= Time::deltaTime();
    // Reached once, in the frame where the countdown crosses zero; after that the early return
    // above ends each update. The elastic mode then pulls the offset content into place.
    if (SlideAfter <= 0 && scroll_) {
        scroll_->movementType = MovementType::Elastic;
        scroll_->elasticity = 0.25f;
    }
}

// Builds the whole grid anew from the library, the selected category and the age. It is also the
// refresh after a deletion, so everything that describes the previous rows is reset first.
void ImagesView::LoadAllImages() {
    for (auto& child : Content->children()) GameObject::Destroy(child.get());
    Images.clear();
    rowObjects_.clear();
    rows_ = 0;

    // Gives null when the template makes no object or the row has no RowController; the slot check
    // in the loop below catches both. A row object counts for the layout as soon as it exists.
    auto makeRow = [this]() -> RowController* {
        GameObject* row = Instantiate(Row_Template, Content);
        if (!row) return nullptr;
        rowObjects_.push_back(row);
        ++rows_;
        return row->GetComponent<RowController>();
    };

    RowController* row = makeRow();
    // The same list object goes to Static_Val and to built_. ButtonClicked may later put a shorter
    // list into Static_Val, while built_ stays the list these tiles were made from.
    Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(browse::ListCategoryPhotos(
        Static_Val::DB ? *Static_Val::DB : DataBase{}, Static_Val::SelectedCategory,
        Prefs::GetInt(PrefKeys::Age)));
    built_ = Static_Val::SelectedCategoryPhotos;
    const PhotoList& photos = *built_;

    // The first row was made before the list was known, so an empty category has to remove it
    // again. With no rows, FitContent falls back to the view's height.
    if (photos.empty()) {
        if (!rowObjects_.empty()) GameObject::Destroy(rowObjects_.back());
        rowObjects_.clear();
        rows_ = 0;
        FitContent();
        return;
    }

    int counter = 0;
    for (size_t i = 0; i < photos.size(); ++i) {
        const PhotoInfoPtr& photo = photos[i];
        // A new row is made only when another photo needs it, so the last row holds at least one
        // photo. Seven photos give rows of 3, 3 and 1.
        if (counter >= RowController::kSlots) {
            row = makeRow();
            counter = 0;
        }
        // A row that is missing or lacks a part ends the build here, with the rows so far laid
        // out. Past this check the row is not null, which the trimming after the loop relies on.
        if (!row || !row->SlotComplete(counter)) {
            Log::Warning("Missing Object Referance !");
            FitContent();
            return;
        }
        GameObject* tile = row->Images[size_t(counter)].get();
        ImageView* canvas = row->Canvas[size_t(counter)].get();
        ImageView* mask = row->Mask[size_t(counter)].get();
        ImageView* zone = row->PhotoZone[size_t(counter)].get();
        // Own photos load in a coroutine that can outlive these tiles, so it gets Refs instead of
        // plain pointers. Built-in ones load at once. Only own tiles enter Images, which is why
        // edit mode leaves built-in photos alone.
        if (photo->PhotoCategory != PhotoCategory::None) {
            StartCoroutine(LoadThumbImage(MakeRef(canvas), MakeRef(mask), MakeRef(zone), photo->PhotoID));
            Images.push_back(tile->ref());
        } else {
            LoadThumbImageFromResources(canvas, mask, zone, photo->PhotoID);
        }
        // In edit mode no opening handler is connected: EnableEdit gives own tiles an edit handler
        // instead, and built-in tiles get none. The captured index is a position in built_, so it
        // fits only the build that made it.
        if (!Static_Val::EditMode) {
            if (auto* b = tile->GetComponentInChildren<Button>(true)) {
                int index = int(i);
                b->onClick.Connect(this, [this, index] { ButtonClicked(index); });
            }
        }
        // The name carries the photo id to EnableEdit and ShowConfirmationPanel, so it must be set
        // before ApplyEditMode runs at the end of the build.
        tile->name = photo->PhotoID;
        ++counter;
    }

    // The empty slots of the last row go, so the row ends with its last photo.
    GameObject* last = row->gameObject();
    // The counter holds the photos in the last row: 3 removes nothing, 2 removes the third slot,
    // and 1 removes the third here and the second below.
    if (counter <= 2)
        if (GameObject* o = last->FindChild(browse::names::kSlots[2])) GameObject::Destroy(o);
    if (counter == 1)
        if (GameObject* o = last->FindChild(browse::names::kSlots[1])) GameObject::Destroy(o);
    FitContent();
    ApplyEditMode();
}

void ImagesView::ApplyEditMode() {
    if (!Static_Val::EditMode) return;
    if (!Images.empty()) {
        EnableEdit(true);
        return;
    }
    // The last own photo is gone: the grid opens photos again.
    Static_Val::EditMode = false;
    // EditMode is already false here, so the rebuild below connects the opening handlers that the
    // current tiles lack, and its own ApplyEditMode call returns at once instead of recursing
    // further.
    EditButton->SetActive(false);
    // The way back to what was just deleted stays for this visit.
    BinButton->SetActive(!DeletedPhotos::Load(Static_Val::DB.get()).empty());
    LoadAllImages();
}

// Switching on may happen again on the same tiles, because old listeners are removed before new
// ones are connected. Switching off does not undo the badges; it leaves for the recorder.
void ImagesView::EnableEdit(bool _EditMode) {
    EditButton->SetActive(_EditMode);
    BinButton->SetActive(_EditMode);
    Static_Val::EditMode = _EditMode;
    if (!_EditMode) {
        World::Get().LoadScene("Record");
        return;
    }
    // A Ref can be empty when its tile was removed since the build, so each lookup below tests the
    // tile first.
    for (auto& ref : Images) {
        GameObject* tile = ref.get();
        if (GameObject* share = tile ? tile->FindChild("Share") : nullptr) {
            share->SetActive(true);
            if (auto* b = share->GetComponent<Button>()) {
                b->onClick.RemoveAllListeners();
                std::string id = tile->name;
                b->onClick.Connect(b, [b, id] {
                    if (auto* a = b->gameObject()->GetComponent<Animator>()) a->SetTrigger("Click");
                    if (!Static_Val::DB || !FamilyPanel::Instance()) return;
                    // The record is looked up by id at the tap, so the handler follows the library
                    // as it is then and holds no photo of its own.
                    for (auto& p : Static_Val::DB->PhotoIDs)
                        if (p && p->PhotoID == id) FamilyPanel::Instance()->SharePhoto(p);
                });
            }
        }
        // The tile itself opens the photo in the recorder, to change its spots.
        if (auto* open = tile ? tile->GetComponentInChildren<Button>(true) : nullptr) {
            open->onClick.RemoveAllListeners();
            std::string id = tile->name;
            open->onClick.Connect(this, [this, id] { EditPhoto(id); });
        }
        GameObject* badge = tile ? tile->FindChild("Delete") : nullptr;
        if (!badge) continue;
        badge->SetActive(true);
        if (auto* b = badge->GetComponent<Button>()) {
            // A rebuild makes new tiles, but the same tile may get here twice.
            b->onClick.RemoveAllListeners();
            std::string id = tile->name;
            b->onClick.Connect({this, b}, [this, b, id] {
                if (auto* a = b->gameObject()->GetComponent<Animator>()) a->SetTrigger("Click");
                ShowConfirmationPanel(id);
            });
        }
    }
}

// Only prepares the question: the id kept in DeletePhotoID is what DeleteButton later removes, so
// it has to match the photo shown on the card.
void ImagesView::ShowConfirmationPanel(const std::string& PhotoID) {
    DeletePanel->SetActive(true);
    // The card shows the photo that would go.
    if (GameObject* preview = DeletePanel->FindChild("Preview"))
        if (auto* img = preview->GetComponent<ImageView>()) {
            // Cleared first, so a photo whose thumbnail has not arrived does not show the one from
            // the previous question. The picture is borrowed from the tile and not loaded again;
            // with none, the image is switched off below.
            img->texture = nullptr;
            for (auto& ref : Images)
                if (GameObject* tile = ref.get(); tile && tile->name == PhotoID)
                    if (GameObject* photo = tile->FindChild("Photo"))
                        if (auto* src = photo->GetComponent<ImageView>()) img->texture = src->texture;
            // Fitted inside the frame's opening, never squashed to it.
            img->preserveAspect = true;
            img->enabled = img->texture != nullptr;
        }
    DeletePhotoID = PhotoID;
    Static_Val::LogEvent("delete_photo");
}

void ImagesView::EditPhoto(const std::string& PhotoID) {
    if (!Static_Val::DB) return;
    for (auto& p : Static_Val::DB->PhotoIDs) {
        // Built-in records are skipped even if the id matches, so only own photos can reach the
        // recorder from here.
        if (!p || p->PhotoID != PhotoID || p->PhotoCategory == PhotoCategory::None) continue;
        Static_Val::LogEvent("edit_saved_photo");
        Static_Val::PhotoToEdit = p;
        Static_Val::SelectedDefPhoto = nullptr;
        Static_Val::EnableRecodBackButton = true;
        World::Get().LoadScene("Record");
        return;
    }
    Log::Warning("The photo to edit is not in the library: " + PhotoID);
}

// Works on a copy of the library in a fixed order: add to the deleted photos, change the copy,
// store it, then take it over in memory. A failure at any of these steps ends in FailDelete with
// the list in memory unchanged.
void ImagesView::DeleteButton() {
    Static_Val::LogEvent("delete_dialogue_yes");
    DeletePanel->SetActive(false);
    SaveFailedNotice->SetActive(false);
    // The library in memory changes only once the new one is stored, so a
    // store that fails (a full disk, a read-only store) leaves the photo on
    // screen, with the notice a failed save shows.
    bool kept = false;
    if (Static_Val::DB) {
        DataBase next = *Static_Val::DB;
        auto& photos = next.PhotoIDs;
        for (size_t i = 0; i < photos.size(); ++i) {
            if (!photos[i] || photos[i]->PhotoID != DeletePhotoID) continue;
            // Into "Recently deleted" first: a crash before the library is
            // stored leaves the photo in both, never in neither.
            if (!DeletedPhotos::Add(photos[i], int(i))) {
                kept = true;
                break;
            }
            // Erase comes before insert so that the built-in photo lands on the freed position.
            // Deleting at 2 puts "Def_Cat_Pets" back at 2 and later photos keep their positions;
            // deleting at 7 inserts nothing and the photo at 8 moves to 7.
            photos.erase(photos.begin() + long(i));
            if (PhotoInfoPtr builtin = browse::BuiltinRecord(int(i)))
                photos.insert(photos.begin() + long(i), std::move(builtin));
            break;
        }
        // When the deleted list refused the photo, the short circuit skips the store. Only the
        // photo list is moved over, so the DataBase object that others reach through Static_Val
        // stays the same.
        if (!kept && LibraryLoader::Store(next)) Static_Val::DB->PhotoIDs = std::move(next.PhotoIDs);
        else kept = true;
    }
    // Leaves before the photo's preference is removed and the grid rebuilt, as both still belong
    // to a photo that stays.
    if (kept) return FailDelete();
    Prefs::DeleteKey(DeletePhotoID);
    LoadAllImages();
}

void ImagesView::FailDelete() {
    Log::Error("The photo could not be deleted; it stays in the library: " + DeletePhotoID);
    SaveFailedNotice->SetActive(true);
}

// The id is taken by value and the views as Refs because the coroutine continues after its caller
// has returned and may outlast the tiles.
Routine ImagesView::LoadThumbImage(Ref<ImageView> canvas, Ref<ImageView> canvasMask, Ref<ImageView> photoZone,
                                   std::string PhotoID) {
    const std::string url = MediaFiles::ThumbUrl(PhotoID);
    if (url.empty()) co_return;
    // Decoded at about the size of its slot, not the photo's full size.
    DecodeHint hint;
    if (auto* zone = photoZone.get(); zone && zone->gameObject()) {
        // The factor is the screen width over 1920, but at least 1. At 2880 it is 1.5, so a slot
        // 301 wide asks for 452 pixels; at 1280 the slot's own size is used. The slot must be read
        // before ShowThumb, which resizes it.
        const float px = std::max(1.f, float(Screen::width()) / 1920.f);
        const Vec2 size = zone->gameObject()->size;
        hint = {int(std::ceil(size.x * px)), int(std::ceil(size.y * px))};
    }
    UrlRequestPtr request = UrlLoader::Start(url, UrlResult::Picture, hint);
    co_await request;
    if (!request->Error().empty() || !request->Picture()) {
        Log::Error("Failed to load texture url:" + url + " (" + request->Error() + ")");
        co_return;
    }
    // Putting a new picture on screen costs the renderer an upload and a
    // scaled copy, so a grid whose loads land together shows a few per frame
    // instead of stalling one frame with all of them.
    while (!TakeShowBudget()) co_await NextFrame{};
    // A rebuild may have removed the slot while the load ran.
    if (!photoZone) co_return;
    ShowThumb(canvas.get(), canvasMask.get(), photoZone.get(), Texture::FromImage(*request->Picture(), PhotoID));
}

// A true result uses up one place of this frame, so call it only when about to show a picture.
// With eight loads ready together, three show in the first frame, three in the next and two in the
// third.
bool ImagesView::TakeShowBudget() {
    if (budgetFrame_ != Time::frameCount()) {
        budgetFrame_ = Time::frameCount();
        shownThisFrame_ = 0;
    }
    if (shownThisFrame_ >= kThumbsPerFrame) return false;
    ++shownThisFrame_;
    return true;
}

// Runs to its end without waiting, so plain pointers are enough and the frame budget is not asked.
// A missing picture is logged and leaves the slot as the template made it.
void ImagesView::LoadThumbImageFromResources(ImageView* canvas, ImageView* canvasMask, ImageView* photoZone,
                                             const std::string& PhotoID) {
    std::string why;
    TexturePtr texture = TryLoadBuiltinTexture("Photos/" + PhotoID + "_thumb", &why);
    if (!texture) {
        Log::Error("Failed to load texture url:/Photos/" + PhotoID + "_thumb" + ".jpg (" + why + ")");
        return;
    }
    ShowThumb(canvas, canvasMask, photoZone, std::move(texture));
}

void ImagesView::ShowThumb(ImageView* canvas, ImageView* canvasMask, ImageView* photoZone, TexturePtr texture) {
    if (!photoZone || !texture) return;
    photoZone->texture = texture;
    // SetCanvasSize gives the zone the picture's own proportions, so filling the zone completely
    // does not distort it.
    photoZone->preserveAspect = false;
    photoZone->gameObject()->localPosition = {0, 0};
    photoZone->gameObject()->SetActive(true);
    SetCanvasSize(canvas, canvasMask, photoZone, *texture);
}

// Fits the picture inside the zone and shrinks the zone and mask to the result. A 600x300 picture
// in a 300x200 zone gives 300x150; a 100x100 one is enlarged to 200x200. It starts from the zone's
// current size, so a second call on the same zone fits into the already reduced box.
void ImagesView::SetCanvasSize(ImageView* canvas, ImageView* canvasMask, ImageView* photoZone,
                               const Texture& texture) {
    if (!photoZone || texture.width() <= 0 || texture.height() <= 0) return;
    GameObject* zone = photoZone->gameObject();
    float W = zone->size.x, H = zone->size.y;
    // Both sizes are used as divisors, so a zero on either side must stop here.
    if (W <= 0 || H <= 0) return;
    float w = float(texture.width()), h = float(texture.height());
    float rw = w / W, rh = h / H;
    float scale;
    // The axis with the larger ratio limits the fit. 1 / rw equals W / w, so both arms make the
    // picture exactly as wide as the zone, and the other branch does the same for the height.
    if (rw >= rh)
        scale = rw > 1 ? 1 / rw : W / w;
    else
        scale = rh > 1 ? 1 / rh : H / h;
    zone->size = {w * scale, h * scale};
    if (canvasMask) canvasMask->gameObject()->size = zone->size;
    (void)canvas;  // the frame keeps its size
}

void ImagesView::ButtonClicked(int PhotoIndex) {
    if (UserDirection->activeSelf()) UserDirection->SetActive(false);
    if (!built_) built_ = Static_Val::SelectedCategoryPhotos;
    const PhotoList& listed = *built_;
    if (PhotoIndex < 0 || size_t(PhotoIndex) >= listed.size() || !listed[size_t(PhotoIndex)]) {
        Log::Warning("Photo " + std::to_string(PhotoIndex) + " is not in the category list; nothing opens");
        return;
    }
    PhotoCategory category = Static_Val::SelectedCategory;
    // For own photos the list and the index are replaced together: the new index counts in the
    // narrowed list, and LastImage and the lookup below must use that pair.
    if (category == PhotoCategory::User) {
        PhotoList copy = listed;
        auto pick = browse::NarrowOwnCategory(copy, PhotoIndex);
        Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(std::move(pick->photos));
        PhotoIndex = pick->index;
    }
    Static_Val::LogEvent(browse::PhotoClickEvent(category));
    if (auto* s = SoundController::Instance()) s->CategoryClick();
    Static_Val::LastImage = PhotoIndex;
    const PhotoInfoPtr& opened = (*Static_Val::SelectedCategoryPhotos)[size_t(PhotoIndex)];
    if (opened->PhotoCategory == PhotoCategory::None) Static_Val::SelectedDefPhoto = opened;
    World::Get().LoadScene("GameScene");
}

// Positions are centres with y pointing up. Four rows of 290 with paddings 20 and 40 need 1220; in
// a view 800 high, content 800 high at -600 has its top at -200, so its centre moves to -810. The
// first row then sits at 445 and the second at 155.
void ImagesView::FitContent() {
    GameObject* view = gameObject();
    float viewH = view ? view->size.y : 0;
    float rowH = rowHeight;
    // Taken before the size changes, since the old height is needed to find the edge that must
    // stay in place.
    float top = Content->localPosition.y + Content->size.y / 2;
    float height = std::max(viewH, float(rows_) * rowH + paddingTop + paddingBottom);
    Content->size.y = height;
    Content->localPosition.y = top - height / 2;
    for (size_t i = 0; i < rowObjects_.size(); ++i)
        rowObjects_[i]->localPosition = {0, height / 2 - paddingTop - rowH * (float(i) + 0.5f)};
}
