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
constexpr float kColumns[3] = {-470, 0, 470};
constexpr float kRows[2] = {150, -255};
constexpr Vec2 kThumbFrame{360, 225};
constexpr Vec2 kThumb{328, 196};
constexpr Color kSoftInk = Color::Hex(0x6A5C8F);

std::string DaysText(const DeletedPhoto& e) {
    const int days = DeletedPhotos::DaysLeft(e);
    if (days <= 1) return StringExtensions::Localize("bin_last_day");
    return std::to_string(days) + " " + StringExtensions::Localize("bin_days_left");
}
}  // namespace

bool BinPanel::CheckWiring() {
    return vp::CheckWires(*this, "BinPanel", {{"Panel", Panel}, {"Empty", Empty}, {"Entries", Entries}});
}

void BinPanel::Awake() { instance_ = MakeRef(this); }

void BinPanel::Show() {
    if (Static_Val::DB) DeletedPhotos::Expire(*Static_Val::DB);
    Static_Val::LogEvent("recently_deleted_open");
    Panel->SetActive(true);
    Fill();
}

void BinPanel::Close() {
    StopAllCoroutines();
    Panel->SetActive(false);
}

void BinPanel::Fill() {
    StopAllCoroutines();
    listed_ = DeletedPhotos::Load(Static_Val::DB.get());
    Empty->SetActive(listed_.empty());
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
                img->texture = nullptr;
                img->enabled = false;
            }
        const std::string id = e.photo->PhotoID;
        for (const char* name : {"Restore", "Remove"}) {
            GameObject* o = slot->FindChild(name);
            auto* b = o ? o->GetComponent<Button>() : nullptr;
            if (!b) continue;
            b->onClick.RemoveAllListeners();
            const bool restore = std::string(name) == "Restore";
            b->onClick.AddListener([this, b, id, restore] {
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

Routine BinPanel::LoadThumb(Ref<GameObject> slot, std::string photoId) {
    const std::string url = MediaFiles::ThumbUrl(photoId);
    if (url.empty()) co_return;
    UrlRequestPtr request = UrlLoader::Start(url, UrlResult::Picture);
    co_await request;
    if (!slot || !request->Picture()) co_return;
    if (GameObject* pic = slot->FindChild("Thumb"))
        if (auto* img = pic->GetComponent<ImageView>()) {
            img->texture = Texture::FromImage(*request->Picture(), photoId);
            img->enabled = true;
        }
}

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
    GameObject* root = ui::Node(bin->gameObject(), "BinPanel", {0, 0}, {1920, 1080});
    // The dimmer takes every tap, so nothing behind the panel reacts.
    ui::Panel(root, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);
    GameObject* card = ui::Picture(root, "Card", "ui/panel", {0, 0}, kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(card, "Icon", "ui/btn_bin", {-370, 420}, {96, 96})->raycastTarget = false;
    auto* title = ui::Label(card, "Title", Localize("bin_title"), {0, 420}, {1000, 100}, 68, ui::kOrange);
    title->shadow = true;
    title->shadowColor = Color::Hex(0x7A3E00, 0.25f);

    for (int i = 0; i < BinPanel::kShown; ++i) {
        Vec2 pos{kColumns[i % 3], kRows[i / 3]};
        GameObject* slot = ui::Node(card, "BinEntry" + std::to_string(i), pos, kEntrySize);
        ui::Picture(slot, "Frame", "ui/thumb_frame", {0, 80}, kThumbFrame)->raycastTarget = false;
        ImageView* empty = ui::Picture(slot, "Placeholder", "ui/thumb_empty", {0, 80}, kThumb);
        empty->raycastTarget = false;
        ImageView* pic = ui::Picture(slot, "Thumb", "", {0, 80}, kThumb);
        pic->raycastTarget = false;
        pic->preserveAspect = true;
        pic->enabled = false;
        ui::Label(slot, "Days", "", {0, -60}, {400, 50}, 36, kSoftInk, false);
        auto button = [&](const char* name, const char* art, const char* key, float x) {
            Button* b = ui::PictureButton(slot, name, art, {x, -135}, {96, 96});
            b->gameObject()->AddComponent<Animator>(ui::PopController());
            ui::ClickSoundOnEnter(b);
            ui::Label(slot, std::string(name) + "Label", Localize(key), {x, -200}, {200, 40}, 30, ui::kInk);
        };
        button("Restore", "ui/btn_restore", "bin_restore", -90);
        button("Remove", "ui/btn_delete", "bin_remove", 90);
        slot->SetActive(false);
        bin->Entries.push_back(slot);
    }
    GameObject* empty = ui::Node(card, "BinEmpty", {0, -20}, {1200, 600});
    ui::Picture(empty, "Mascot", "ui/mascot_happy", {0, 80}, {330, 330})->raycastTarget = false;
    ui::Label(empty, "Text", Localize("bin_empty"), {0, -170}, {1200, 80}, 46, ui::kInk);
    empty->SetActive(false);
    bin->Empty = empty;

    Button* close = ui::PictureButton(card, "BinClose", "ui/btn_close", {680, 420}, {110, 110});
    close->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(close);
    close->onClick.AddListener([bin] { bin->Close(); });
    ui::MarkBack(close);
    bin->Panel = root;
    root->SetActive(false);
    return bin;
}

}  // namespace kit
