/*
 * Shows the deleted photos in a fixed set of slots that are built once and filled again after each
 * change. BuildBinPanel makes the objects and hands them to the component; Show drops expired
 * photos, opens the panel and calls Fill, which loads the list into listed_, connects the buttons
 * and starts one thumbnail load per used slot. A button leads to Restore or RemoveForGood, which
 * changes the database and calls Fill again. Fill finds the parts of a slot by name, so the names
 * given in BuildBinPanel and those looked up in Fill must stay the same.
 */
#include "kit/BinPanel.h"
#include "platform/engine/Wiring.h"

#include "core/MediaFiles.h"
#include "core/Static_Val.h"
#include "kit/UiKit.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "services/StringExtensions.h"

using namespace vp;

namespace {
constexpr Vec2 kCardSize{1500, 1000};
constexpr Vec2 kEntrySize{420, 440};
// Centres of the entries on the card. Columns are 470 apart for entries 420 wide, which leaves a
// gap of 50.
constexpr float kColumns[3] = {-470, 0, 470};
constexpr float kRows[2] = {150, -255};
constexpr Vec2 kThumbFrame{360, 225};
constexpr Vec2 kThumb{328, 196};
constexpr Vec2 kTitlePos{0, 420};
constexpr Vec2 kTitleSize{1000, 100};
constexpr float kTitleFont = 68;
constexpr Vec2 kIconPos{-370, 420};  // left of the title
constexpr Vec2 kIconSize{96, 96};
constexpr Vec2 kClosePos{680, 420};
constexpr Vec2 kCloseSize{110, 110};
// An entry, from its centre: the photo, how long it is kept, and restore
// and remove side by side with their words under them.
constexpr Vec2 kThumbPos{0, 80};
constexpr Vec2 kDaysPos{0, -60};
constexpr Vec2 kDaysSize{400, 50};
constexpr float kDaysFont = 36;
constexpr float kRestoreX = -90, kRemoveX = 90;
constexpr float kActionY = -135, kActionLabelY = -200;
constexpr Vec2 kActionSize{96, 96};
constexpr Vec2 kActionLabelSize{200, 40};
constexpr float kActionFont = 30;
// What an empty list shows.
constexpr Vec2 kEmptyPos{0, -20};
constexpr Vec2 kEmptySize{1200, 600};
constexpr Vec2 kEmptyMascotPos{0, 80};
constexpr Vec2 kEmptyMascotSize{330, 330};
constexpr Vec2 kEmptyTextPos{0, -170};
constexpr Vec2 kEmptyTextSize{1200, 80};
constexpr float kEmptyFont = 46;

std::string DaysText(const DeletedPhoto& e) {
    const int days = DeletedPhotos::DaysLeft(e);
    // One day or less, including zero or below, reads as the last day, so the counted text starts
    // at 2.
    if (days <= 1) return StringExtensions::Localize("bin_last_day");
    return std::to_string(days) + " " + StringExtensions::Localize("bin_days_left");
}
}  // namespace

bool BinPanel::CheckWiring() {
    return vp::CheckWires(*this, "BinPanel", {{"Panel", Panel}, {"Empty", Empty}, {"Entries", Entries}});
}

void BinPanel::Awake() { instance_ = MakeRef(this); }

void BinPanel::Show() {
    // Expired photos go before Fill loads the list, so they do not appear in it.
    if (Static_Val::DB) DeletedPhotos::Expire(*Static_Val::DB);
    Static_Val::LogEvent("recently_deleted_open");
    Panel->SetActive(true);
    Fill();
}

void BinPanel::Close() {
    // Ends thumbnail loads that are still waiting, as nobody sees their result.
    StopAllCoroutines();
    Panel->SetActive(false);
}

void BinPanel::Fill() {
    // Slots are used again for other photos, so a load left from the previous list could put its
    // picture into the wrong entry.
    StopAllCoroutines();
    listed_ = DeletedPhotos::Load(Static_Val::DB.get());
    Empty->SetActive(listed_.empty());
    // Slots past the end of the list are hidden. Photos past the last slot stay in listed_ without
    // being shown: with 8 listed and 6 slots, the seventh moves into view once one of the first
    // six is restored or removed.
    for (size_t i = 0; i < Entries.size(); ++i) {
        GameObject* slot = Entries[i];
        const bool used = i < listed_.size();
        slot->SetActive(used);
        if (!used) continue;
        const DeletedPhoto& e = listed_[i];
        if (GameObject* days = slot->FindChild("Days"))
            if (auto* t = days->GetComponent<Text>()) t->text = DaysText(e);
        if (GameObject* pic = slot->FindChild("Thumb"))
            if (auto* img = pic->GetComponent<ImageView>()) {
                // Takes away the picture of the photo that had this slot before; the placeholder
                // shows until LoadThumb brings the new one.
                img->texture = nullptr;
                img->enabled = false;
            }
        // Copied, because the next Fill replaces listed_ while the handlers and the loading
        // coroutine still need the id.
        const std::string id = e.photo->PhotoID;
        for (const char* name : {"Restore", "Remove"}) {
            GameObject* o = slot->FindChild(name);
            auto* b = o ? o->GetComponent<Button>() : nullptr;
            if (!b) continue;
            // Without this, a slot filled for the second time would also act on the photo it held
            // before.
            b->onClick.RemoveAllListeners();
            const bool restore = std::string(name) == "Restore";
            b->onClick.Connect({this, b}, [this, b, id, restore] {
                ui::Pop(b);
                if (restore)
                    Restore(id);
                else
                    RemoveForGood(id);
            });
        }
        StartCoroutine(LoadThumb(slot->ref(), id), "LoadThumb");
    }
}

// Both parameters are taken by value: the coroutine goes on after Fill has returned, when
// references to Fill's locals would be dead.
Routine BinPanel::LoadThumb(Ref<GameObject> slot, std::string photoId) {
    const std::string url = MediaFiles::ThumbUrl(photoId);
    if (url.empty()) co_return;
    UrlRequestPtr request = UrlLoader::Start(url, UrlResult::Picture);
    co_await request;
    // The slot may have gone during the wait, so it is tested only now. Without a picture the
    // image stays off and the placeholder remains.
    if (!slot || !request->Picture()) co_return;
    if (GameObject* pic = slot->FindChild("Thumb"))
        if (auto* img = pic->GetComponent<ImageView>()) {
            img->texture = Texture::FromImage(*request->Picture(), photoId);
            img->enabled = true;
        }
}

// Does nothing without a database, and on failure only logs, leaving the list as it is. On success
// the panel is refilled first, then the screen is told through Changed, if that is set.
void BinPanel::Restore(const std::string& photoId) {
    if (!Static_Val::DB) return;
    if (!DeletedPhotos::Restore(*Static_Val::DB, photoId)) {
        Log::Error("A deleted photo could not be put back: " + photoId);
        return;
    }
    Static_Val::LogEvent("recently_deleted_restore");
    Fill();
    if (Changed) Changed();
}

// Works like Restore but does not call Changed, since no photo comes back for the screen to show.
void BinPanel::RemoveForGood(const std::string& photoId) {
    if (!Static_Val::DB) return;
    if (!DeletedPhotos::RemoveForGood(*Static_Val::DB, photoId)) {
        Log::Error("A deleted photo could not be removed: " + photoId);
        return;
    }
    Static_Val::LogEvent("recently_deleted_remove");
    Fill();
}

namespace kit {

BinPanel* BuildBinPanel(GameObject* canvas) {
    using StringExtensions::Localize;
    // The component sits on an always active holder, so it is there before
    // its panel first shows.
    auto* bin = ui::Node(canvas, "Bin", {0, 0}, {0, 0})->AddComponent<BinPanel>();
    // The dimmer takes every tap, so nothing behind the panel reacts.
    GameObject* root = ui::DimmedPanel(bin->gameObject(), "BinPanel");
    GameObject* card = ui::Picture(root, "Card", "ui/panel", {0, 0}, kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(card, "Icon", "ui/btn_bin", kIconPos, kIconSize)->raycastTarget = false;
    auto* title = ui::Label(card, "Title", Localize("bin_title"), kTitlePos, kTitleSize, kTitleFont, ui::kOrange);
    title->shadow = true;
    title->shadowColor = ui::kTitleShadow;

    for (int i = 0; i < BinPanel::kShown; ++i) {
        // The slot number fills a row before the next one starts: slot 4 gets column 1 and row 1,
        // so it sits at (0, -255).
        Vec2 pos{kColumns[i % 3], kRows[i / 3]};
        GameObject* slot = ui::Node(card, "BinEntry" + std::to_string(i), pos, kEntrySize);
        ui::Picture(slot, "Frame", "ui/thumb_frame", kThumbPos, kThumbFrame)->raycastTarget = false;
        // Made before "Thumb", so the loaded picture is drawn over it.
        ImageView* empty = ui::Picture(slot, "Placeholder", "ui/thumb_empty", kThumbPos, kThumb);
        empty->raycastTarget = false;
        ImageView* pic = ui::Picture(slot, "Thumb", "", kThumbPos, kThumb);
        pic->raycastTarget = false;
        pic->preserveAspect = true;
        // Nothing to show yet; LoadThumb switches it on together with its texture.
        pic->enabled = false;
        ui::Label(slot, "Days", "", kDaysPos, kDaysSize, kDaysFont, ui::kMutedInk, false);
        // Makes a button with its word below. What a tap does is connected in Fill, because it
        // depends on the photo in the slot.
        auto button = [&](const char* name, const char* art, const char* key, float x) {
            Button* b = ui::PictureButton(slot, name, art, {x, kActionY}, kActionSize);
            b->gameObject()->AddComponent<Animator>(ui::PopController());
            ui::ClickSoundOnEnter(b);
            ui::Label(slot, std::string(name) + "Label", Localize(key), {x, kActionLabelY}, kActionLabelSize,
                      kActionFont, ui::kInk);
        };
        button("Restore", "ui/btn_restore", "bin_restore", kRestoreX);
        button("Remove", "ui/btn_delete", "bin_remove", kRemoveX);
        // Stays hidden until Fill has a photo for it. The order of Entries is the order in which
        // the list is shown.
        slot->SetActive(false);
        bin->Entries.push_back(slot);
    }
    GameObject* empty = ui::Node(card, "BinEmpty", kEmptyPos, kEmptySize);
    ui::Picture(empty, "Mascot", "ui/mascot_happy", kEmptyMascotPos, kEmptyMascotSize)->raycastTarget = false;
    ui::Label(empty, "Text", Localize("bin_empty"), kEmptyTextPos, kEmptyTextSize, kEmptyFont, ui::kInk);
    empty->SetActive(false);
    bin->Empty = empty;

    Button* close = ui::PictureButton(card, "BinClose", "ui/btn_close", kClosePos, kCloseSize);
    close->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(close);
    close->onClick.Connect(bin, [bin] { bin->Close(); });
    ui::MarkBack(close);
    bin->Panel = root;
    // Hidden only after everything is built and wired; Show switches it on.
    root->SetActive(false);
    return bin;
}

}  // namespace kit
