/*
 * Runs the photo player: three slots (previous, current, next) show pictures, and sound spots lie
 * on the current photo. Start fills the slots from the chosen category. NextButton and PrewButton
 * ask isDone, which refuses while a slide runs or a spot is unheard; the load step then moves
 * PhotoIndex, starts the slide and removes the old spots. EnableSwap must follow once for each
 * slide, since it creates the new photo's spots and shifts the slots to match PhotoIndex. Pictures
 * live in one map keyed by photo, so slots share them. Update runs two countdowns, one for sliding
 * on automatically and one for hints.
 */
#include "player/GameController.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/MediaFiles.h"
#include "core/PrefKeys.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/TexturePreloader.h"
#include "platform/ui/Text.h"
#include "player/PlayerNames.h"
#include "services/SoundController.h"
#include "services/StringExtensions.h"
#include "kit/ParentialControl.h"
#include "spot/HighlightCode.h"

namespace {
// Parks AutoScrollTimer: AutoScrollStep counts down only values below 100 and fires only below
// 0.11, so 5000 stays untouched until a real countdown is set.
constexpr float kIdle = 5000.f;
// Shown in a slot whose picture is missing or cannot be read.
constexpr const char* kPicturePlaceholder = "ui/thumb_empty";

// Picks the built-in photos for which Start writes a localized caption; the photo's id doubles as
// the text key.
bool IsCaptionedBuiltin(const std::string& id) {
    return id == "Def_Cat_Family" || id == "Def_Cat_Friend" || id == "Def_Cat_Pets" || id == "Def_Cat_Toys" ||
           id == "Def_Cat_Food";
}

// The mascot's name tag shows only when it has something to say.
void SetMascotLabel(vp::GameObject* nupi, const std::string& text) {
    if (!nupi) return;
    if (auto* label = nupi->FindChild(player::names::kNameTagText))
        if (auto* t = label->GetComponent<vp::Text>()) t->text = text;
    if (auto* tag = nupi->FindChild(player::names::kNameTag)) tag->SetActive(!text.empty());
}

// Neither overload checks for null, so pass only fields that CheckWiring lists.
void SetActive(vp::GameObject* o, bool on) { o->SetActive(on); }
void SetActive(vp::Component* c, bool on) { c->gameObject()->SetActive(on); }
}  // namespace

// Later code uses many of these fields, such as PhotoZone and SlideAnimator, without a null check.
// A new field used that way belongs in this list too.
bool GameController::CheckWiring() {
    return vp::CheckWires(
        *this, "GameController",
        {{"Highlight_Template", Highlight_Template}, {"Hint_Template", Hint_Template},
         {"Boy_Category_Template", Boy_Category_Template}, {"NupiZone", NupiZone}, {"Nupi_Parent", Nupi_Parent},
         {"CompletedPanel", CompletedPanel}, {"PrewButton_Button", PrewButton_Button},
         {"NextButton_Button", NextButton_Button}, {"CreateNewButton_Button", CreateNewButton_Button},
         {"UserDirection", UserDirection}, {"SlideAnimator", SlideAnimator}, {"PrewPhotoZone", PrewPhotoZone},
         {"PrewCanvas", PrewCanvas}, {"PrewCanvasMask", PrewCanvasMask}, {"PhotoZone", PhotoZone},
         {"Canvas", Canvas}, {"CanvasMask", CanvasMask}, {"NextPhotoZone", NextPhotoZone},
         {"NextCanvas", NextCanvas}, {"NextCanvasMask", NextCanvasMask}, {"PrewSlot", PrewSlot},
         {"CurrentSlot", CurrentSlot}, {"NextSlot", NextSlot}});
}

void GameController::Awake() {
    instance_ = vp::MakeRef(this);
    SetCurrent(this, weak_from_this());
}

void GameController::OnDestroy() {
    ReleaseClips();
    // Reset only while it still points here, so a controller that registered in the meantime keeps
    // its place.
    if (instance_.get() == this) instance_.reset();
    ClearCurrent(this);
}

// ---------------------------------------------------------------- start

void GameController::Start() {
    // The slots stay hidden until pictures have been asked for; when the photo list is empty,
    // Start returns early and they remain so.
    SetActive(PrewSlot, false);
    SetActive(CurrentSlot, false);
    SetActive(NextSlot, false);

    // -1 means no remembered photo, and PhotoIndex then keeps the value it has.
    if (Static_Val::LastImage != -1) PhotoIndex = Static_Val::LastImage;

    instance_ = vp::MakeRef(this);
    SetCurrent(this, weak_from_this());
    if (auto* s = SoundController::Instance()) s->Pause();

    // The box is measured before any slot is shown, because SetCanvasSize later overwrites this
    // object's size with that of the fitted picture.
    ImageRectWidth = PhotoZone->gameObject()->size.x;
    ImageRectHeight = PhotoZone->gameObject()->size.y;
    slots_[kPrew] = {vp::MakeRef(PrewCanvas), vp::MakeRef(PrewCanvasMask), vp::MakeRef(PrewPhotoZone), {}};
    slots_[kCurrent] = {vp::MakeRef(Canvas), vp::MakeRef(CanvasMask), vp::MakeRef(PhotoZone), {}};
    slots_[kNext] = {vp::MakeRef(NextCanvas), vp::MakeRef(NextCanvasMask), vp::MakeRef(NextPhotoZone), {}};
    pictures_.clear();
    Highlights.clear();

    {
        vp::GameObject* nupi = vp::Instantiate(Boy_Category_Template, NupiZone);
        if (nupi) {
            Selected_Cat_Nupi = nupi->ref();
            auto* anim = nupi->GetComponent<vp::Animator>();
            Selected_Cat_Animator = vp::MakeRef(anim);
            if (auto* b = nupi->GetComponent<vp::Button>()) {
                // The handler holds references that are looked up at click time, so a click after
                // the controller is gone does nothing.
                auto self = SelfRef(this);
                auto animRef = Selected_Cat_Animator;
                b->onClick.Connect(this, [self, animRef] {
                    if (auto* gc = self.get()) gc->ButtonClicked(animRef.get());
                });
            }
            SetMascotLabel(nupi, Static_Val::SelectedCategory == PhotoCategory::User
                                     ? vp::Prefs::GetString(PrefKeys::Username)
                                     : std::string());
        }
    }

    // The guide starts only if its key was never stored, and storing 1 here keeps it from starting
    // again. Step 1 is also what SpotListened looks for to move the guide on.
    if (Static_Val::SelectedDefPhoto && Static_Val::SelectedDefPhoto->PhotoID == "Def_Cat_Family" &&
        !vp::Prefs::HasKey(PrefKeys::UserDirectioninGame)) {
        vp::Prefs::SetInt(PrefKeys::UserDirectioninGame, 1);
        UserDirection->gameObject()->SetActive(true);
        UserDirection->SetTrigger("inGame_1");
        SetMascotLabel(Selected_Cat_Nupi.get(), "");
        // Zero skips the wait: the next HintTimerStep points at the first unheard spot at once,
        // unless the parental gate is asking.
        ShowHintTimer = 0;
    }

    // A new list is made instead of clearing the old one, since PhotoIDs may share the category's
    // own list (assigned further down) and clearing would empty that.
    PhotoIDs = std::make_shared<PhotoList>();
    WatchedPhotos.clear();

    const PhotoListPtr& list = Static_Val::SelectedCategoryPhotos;
    if (!list || list->empty()) {
        vp::Log::Error("The player was opened without photos; nothing to show");
        return;
    }
    if (PhotoIndex < 0 || PhotoIndex >= int(list->size())) {
        vp::Log::Warning("The player's start index " + std::to_string(PhotoIndex) + " is outside its " +
                         std::to_string(list->size()) + " photos; starting at the first");
        PhotoIndex = 0;
    }

    const PhotoInfoPtr& first = (*list)[size_t(PhotoIndex)];
    // In the user's category, a photo the user did not make is shown alone. The list then holds
    // one photo that is already watched, so moving on from it leads straight to the completed
    // panel.
    if (first && !first->MadebyUser && Static_Val::SelectedCategory == PhotoCategory::User) {
        PhotoIDs->push_back(first);
        PhotoIndex = 0;
        if (first->IsBuiltin()) {
            LoadSlot(kCurrent, first);
            if (IsCaptionedBuiltin(first->PhotoID))
                if (auto* caption = PhotoZone->gameObject()->FindChild(player::names::kCaption))
                    if (auto* t = caption->GetComponent<vp::Text>())
                        t->text = StringExtensions::Localize(first->PhotoID);
            // Keeps SpotBurst and activateAutoScroll from starting the countdown, and lets
            // ActivateButton reveal the create-new button.
            isDefault = true;
            SetActive(PrewButton_Button, false);
            SetActive(NextButton_Button, false);
        } else {
            LoadSlot(kCurrent, first);
        }
        AddWatched(first);
        LoadHighlights();
        SetActive(PrewSlot, false);
        SetActive(NextSlot, false);
        SetActive(CurrentSlot, true);
        return;
    }

    PhotoIDs = list;
    const int n = int(PhotoIDs->size());
    // The neighbours wrap round: with 5 photos and index 0, the previous slot gets photo 4 and the
    // next slot photo 1. With a single photo all three slots name the same one and share its
    // picture.
    LoadSlot(kCurrent, (*PhotoIDs)[size_t(PhotoIndex)]);
    LoadSlot(kPrew, (*PhotoIDs)[size_t(PhotoIndex == 0 ? n - 1 : PhotoIndex - 1)]);
    LoadSlot(kNext, (*PhotoIDs)[size_t(PhotoIndex == n - 1 ? 0 : PhotoIndex + 1)]);
    AddWatched((*PhotoIDs)[size_t(PhotoIndex)]);
    DecodeAhead();
    LoadHighlights();
    SetActive(PrewSlot, true);
    SetActive(CurrentSlot, true);
    SetActive(NextSlot, true);
}

// ---------------------------------------------------------------- pictures

std::string GameController::PictureKey(const PhotoInfo& photo) {
    // The prefix keeps a built-in photo and a file with the same id from sharing one entry.
    return (photo.IsBuiltin() ? "res:" : "file:") + photo.PhotoID;
}

// Points a slot at a photo and loads its picture only if the map has no result and no load under
// way. A photo in two slots is therefore loaded once, and a failed one is not tried again while
// its entry lasts.
void GameController::LoadSlot(int slot, const PhotoInfoPtr& photo) {
    if (!photo || slot < 0 || slot >= kSlotCount) return;
    const std::string key = PictureKey(*photo);
    // Set before the load starts, because LoadImage throws away a picture that no slot's key
    // names.
    slots_[slot].key = key;
    Picture& pic = pictures_[key];
    if (!pic.texture && !pic.failed && !pic.loading) {
        if (photo->IsBuiltin()) {
            pic.texture = LoadImageFromResources(photo->PhotoID);
            pic.failed = !pic.texture;
        } else {
            pic.loading = true;
            StartCoroutine(LoadImage(key, photo->PhotoID), "LoadImage");
        }
    }
    // Also called while the picture is still loading, so that the slot stops showing its former
    // photo.
    ShowSlot(slot);
}

vp::TexturePtr GameController::LoadImageFromResources(const std::string& path) {
    std::string why;
    const std::string resource = "Photos/" + path;
    // One decoded ahead may still be on its way: the box needs its size, so
    // it is waited for rather than shown as an empty placeholder.
    auto& preloader = vp::TexturePreloader::Get();
    vp::TexturePtr tex = preloader.InFlight(resource) ? preloader.Await(resource) : nullptr;
    // Reached when nothing was in flight and also when the awaited decode gave nothing; this
    // attempt supplies the reason for the log.
    if (!tex) tex = vp::TryLoadBuiltinTexture(resource, &why);
    if (!tex) vp::Log::Error("Failed to load texture url:/Photos/" + path + " (" + why + ")");
    return tex;
}

// The strings are taken by value because the routine outlives the call that started it, and
// references could dangle across the wait.
vp::Routine GameController::LoadImage(std::string key, std::string PhotoID) {
    // The routine names a photo, not a slot: slides move photos between
    // slots while it waits, and whichever slots show the photo when it lands
    // get the picture.
    const std::string url = MediaFiles::PhotoUrl(PhotoID);
    vp::UrlRequestPtr req;
    if (!url.empty()) {
        // Decoded at about the size it is shown at: the photo box in pixels.
        const float px = std::max(1.f, float(vp::Screen::width()) / 1920.f);
        // On a screen 3840 pixels wide px is 2, so a box 900 units wide asks for 1800 pixels.
        // Below 1920 px stays 1, and the hint never falls under the box's own size.
        const vp::DecodeHint hint{int(std::ceil(ImageRectWidth * px)), int(std::ceil(ImageRectHeight * px))};
        req = vp::UrlLoader::Start(url, vp::UrlResult::Picture, hint);
        co_await req;
    }
    vp::TexturePtr tex;
    if (!req) {
        // An id that is not a plain name has no file; the slot gets the placeholder.
    } else if (!req->Picture() || req->Picture()->empty()) {
        std::string why = req->Error();
        vp::Log::Error("Failed to load texture url:" + url + (why.empty() ? "" : " (" + why + ")"));
    } else {
        tex = vp::Texture::FromImage(*req->Picture(), PhotoID);
    }
    auto it = pictures_.find(key);
    // Start clears the map, so the entry can be gone by the time the load ends.
    if (it == pictures_.end()) co_return;
    it->second.loading = false;
    // The photo was slid out of all three slots during the load. ForgetUnshownPictures leaves
    // loading entries alone, so this one has to be dropped here.
    if (!Wanted(key)) {
        pictures_.erase(it);
        co_return;
    }
    it->second.texture = tex;
    it->second.failed = !tex;
    // More than one slot can show the photo: in a list of two, the previous and next slots hold
    // the same one.
    for (int i = 0; i < kSlotCount; ++i)
        if (slots_[i].key == key) ShowSlot(i);
}

bool GameController::Wanted(const std::string& key) const {
    for (const PictureSlot& s : slots_)
        if (s.key == key) return true;
    return false;
}

// Frees pictures that no slot names. Loading entries are kept, because LoadImage needs to find its
// entry again, and without it a return to the photo would start a second load.
void GameController::ForgetUnshownPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = !it->second.loading && !Wanted(it->first) ? pictures_.erase(it) : std::next(it);
}

void GameController::ShowSlot(int slot) {
    PictureSlot& s = slots_[slot];
    vp::ImageView* zone = s.zone.get();
    if (!zone) return;
    auto it = pictures_.find(s.key);
    vp::TexturePtr tex = it == pictures_.end() ? nullptr : it->second.texture;
    // A picture that cannot be shown gets the friendly empty picture, never
    // the one the slot showed before; one still loading leaves the box plain.
    if (!tex && it != pictures_.end() && it->second.failed) tex = vp::LoadBuiltinTexture(kPicturePlaceholder);
    zone->texture = tex;
    if (tex) {
        SetCanvasSize(s.canvas.get(), s.mask.get(), zone, tex);
        return;
    }
    // With no picture the images go back to the full box; otherwise they would keep the fitted
    // size of the one shown before.
    for (vp::ImageView* img : {s.canvas.get(), s.mask.get(), zone})
        if (img) img->gameObject()->size = {ImageRectWidth, ImageRectHeight};
}

// Scales a w by h picture, up or down, to the largest size that fits the W by H box with its
// proportions kept. For a box of 800 by 600, 1600 by 900 gives rw 2 and rh 1.5, so the width
// decides and the result is 800 by 450; 400 by 300 is doubled to fill the box. A size that is not
// positive yields the box itself.
vp::Vec2 GameController::FitSize(float w, float h, float W, float H) {
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {W, H};
    float rw = w / W;
    float rh = h / H;
    if (rw >= rh) {
        if (rw > 1) return {w / rw, h / rw};
        float k = W / w;
        return {k * w, k * h};
    }
    if (rh > 1) return {w / rh, h / rh};
    float k = H / h;
    return {k * w, k * h};
}

void GameController::SetCanvasSize(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                                   const vp::TexturePtr& texture) {
    if (!photoZone || !texture) return;
    // Measured against the stored box, not photoZone's present size, which still holds the last
    // picture's fit and would shrink each new one further.
    vp::Vec2 size = FitSize(float(texture->width()), float(texture->height()), ImageRectWidth, ImageRectHeight);
    photoZone->gameObject()->size = size;
    if (canvas) canvas->gameObject()->size = photoZone->gameObject()->size;
    if (canvasMask) canvasMask->gameObject()->size = photoZone->gameObject()->size;
}

void GameController::CopySlot(int from, int to) {
    // A copy of the reference to the shared picture, never a reload.
    slots_[to].key = slots_[from].key;
    ShowSlot(to);
}

// Shifts the slots after a slide; PhotoIndex has already moved by then. Going from photo 1 to 2,
// slots holding 0, 1, 2 come to hold 1, 2, 3, and only photo 3 may need loading.
void GameController::FillCanvasses() {
    AutoScrollTimer = kIdle;
    if (!PhotoIDs || PhotoIDs->empty()) return;
    const int n = int(PhotoIDs->size());
    if (wasNext) {
        // The current slot is copied out before it is overwritten; in the other order both slots
        // would end up with the same photo.
        CopySlot(kCurrent, kPrew);
        CopySlot(kNext, kCurrent);
        if (PhotoIndex + 1 < n)
            LoadSlot(kNext, (*PhotoIDs)[size_t(PhotoIndex + 1)]);
        else if (PhotoIndex + 1 == n)
            LoadSlot(kNext, (*PhotoIDs)[0]);
    } else {
        CopySlot(kCurrent, kNext);
        CopySlot(kPrew, kCurrent);
        if (PhotoIndex - 1 >= 0)
            LoadSlot(kPrew, (*PhotoIDs)[size_t(PhotoIndex - 1)]);
        else
            LoadSlot(kPrew, PhotoIDs->back());
    }
    // Runs after the shift, when the slot keys no longer name the photo that dropped out.
    ForgetUnshownPictures();
    DecodeAhead();
}

void GameController::DecodeAhead() {
    // The photos two steps away become neighbours after the next slide;
    // built-in ones are decoded on a worker now, so that slide's end finds
    // them decoded (own photos load on the URL loader's workers anyway).
    if (!PhotoIDs || PhotoIDs->size() < 4) return;
    const int n = int(PhotoIDs->size());
    std::vector<std::string> paths;
    // Adding n before the second remainder keeps a negative index in range: with 5 photos and
    // index 0, -2 becomes 3.
    for (int step : {2, -2})
        if (const auto& p = (*PhotoIDs)[size_t(((PhotoIndex + step) % n + n) % n)]; p && p->IsBuiltin())
            paths.push_back("Photos/" + p->PhotoID);
    vp::TexturePreloader::Get().Request(paths);
}

// ---------------------------------------------------------------- clips

vp::AudioClipPtr GameController::LoadAudioFromResources(const std::string& AudioID) {
    return LoadBuiltinClip("Sounds/" + AudioID);
}

vp::Routine GameController::LoadAudio(AudioInfoPtr _audioInfo) {
    const std::string url = MediaFiles::ClipUrl(_audioInfo->AudioID);
    if (url.empty()) co_return;
    // LoadAttributies raises this count when the photo is left. Without the comparison after the
    // wait, a late clip would be attached after ReleaseClips had already run for its photo.
    const int generation = clipGeneration_;
    vp::UrlRequestPtr req = vp::UrlLoader::Start(url, vp::UrlResult::Sound);
    co_await req;
    if (generation != clipGeneration_) co_return;  // its photo was left meanwhile
    if (!req->Sound()) {
        std::string why = req->Error();
        vp::Log::Error("Failed to load audio url:" + url + (why.empty() ? "" : " (" + why + ")"));
        co_return;
    }
    KeepClip(_audioInfo, req->Sound());
}

// The clip is stored in the photo's own AudioInfo, and the pair is remembered so that ReleaseClips
// can take back exactly this clip. A null clip changes nothing.
void GameController::KeepClip(const AudioInfoPtr& info, vp::AudioClipPtr clip) {
    if (!info || !clip) return;
    info->audioClip = clip;
    keptClips_.emplace_back(info, std::move(clip));
}

void GameController::ReleaseClips() {
    // Only what the player put there: a clip someone else set stays.
    for (auto& [info, clip] : keptClips_)
        if (info->audioClip == clip) info->audioClip.reset();
    keptClips_.clear();
}

// ---------------------------------------------------------------- highlights

void GameController::LoadHighlights() {
    if (!PhotoIDs || PhotoIndex < 0 || PhotoIndex >= int(PhotoIDs->size())) return;
    // Set before the loop, as InstantiateHighlight reads it to decide where the clips come from.
    CurrentPhoto = (*PhotoIDs)[size_t(PhotoIndex)];
    if (!CurrentPhoto) return;
    for (const AudioInfoPtr& clip : CurrentPhoto->AudioInfos)
        if (clip) InstantiateHighlight(clip);
}

void GameController::InstantiateHighlight(const AudioInfoPtr& audioInfo) {
    if (CurrentPhoto && CurrentPhoto->IsBuiltin()) {
        KeepClip(audioInfo, LoadAudioFromResources(audioInfo->AudioID));
    } else {
        // This clip arrives later, so the spot can be on screen before audioInfo->audioClip is
        // set.
        StartCoroutine(LoadAudio(audioInfo), "LoadAudio");
    }
    vp::GameObject* obj = vp::Instantiate(Highlight_Template, gameObject());
    if (!obj) return;
    // The parent comes first, so that the position set next counts within the photo.
    obj->SetParent(PhotoZone->gameObject());
    obj->localPosition = {audioInfo->AudioPosition.x, audioInfo->AudioPosition.y};
    auto* h = obj->GetComponent<HighlightCode>();
    if (!h) return;
    h->audioInfo = audioInfo;
    h->Cat_Nupi = Selected_Cat_Animator;
    Highlights.push_back(vp::MakeRef(h));
}

// Clears away what belongs to the photo being left: its spots, the mascot's talking and its clips.
// Nothing is loaded here; the new spots come with EnableSwap.
void GameController::LoadAttributies() {
    for (auto& h : Highlights)
        if (auto* p = h.get()) vp::GameObject::Destroy(p->gameObject());
    Highlights.clear();
    if (auto* a = Selected_Cat_Animator.get()) a->SetBool("Talk", false);
    ++clipGeneration_;
    ReleaseClips();
}

// Goes in creation order, which is that of the photo's AudioInfos. Null means everything was
// heard, and also covers a photo without spots. Destroyed objects are skipped because a reference
// may still reach them.
HighlightCode* GameController::FirstUnheard() const {
    for (auto& h : Highlights)
        if (auto* p = h.get(); p && !p->gameObject()->destroyed() && !p->isListened) return p;
    return nullptr;
}

bool GameController::Sliding() const {
    return SlideAnimator->IsInState("Prew") || SlideAnimator->IsInState("Next");
}

// More than a question: with an unheard spot it shows a hint and restarts the hint wait, and when
// all are heard it starts the automatic countdown. Callers that must not cause a hint use
// isDoneExtra.
bool GameController::isDone() {
    if (Sliding()) return false;
    if (HighlightCode* h = FirstUnheard()) {
        if (!ActiveHint) ShowHint(*h, false);
        ShowHintTimer = ShowHintAfter;
        return false;
    }
    AutoScrollTimer = AutoScrollTime;
    return true;
}

// ---------------------------------------------------------------- spots

void GameController::SpotListened(HighlightCode& spot) {
    ShowHintTimer = ShowHintAfter;
    if (UserDirection && UserDirection->gameObject()->activeSelf()) {
        int step = vp::Prefs::GetInt(PrefKeys::UserDirectioninGame);
        if (step == 2) {
            // The spot's own call: it ends with the spot.
            spot.Invoke("ShowButtonAfter", 1.5f, [&spot] { spot.ShowButtonAfter(); });
        } else if (step == 1) {
            UserDirection->SetTrigger("inGame_2");
            vp::Prefs::SetInt(PrefKeys::UserDirectioninGame, 2);
            // Asks for the next hint without a wait. It works because ActivateButton, called
            // below, clears ActiveHint; a hint still set would make HintTimerStep refill the
            // timer.
            ShowHintTimer = 0;
            if (auto* nupi = Selected_Cat_Nupi.get()) nupi->SetActive(false);
        }
    }
    ActivateButton();
}

// Refills the wait, so calling it while a spot plays holds hints back.
void GameController::SpotPlaying() { ShowHintTimer = ShowHintAfter; }

void GameController::SpotBurst() {
    // isDoneExtra parks the countdown first, so it runs from here only if every spot was heard.
    if (isDoneExtra() && !isDefault) AutoScrollTimer = AutoScrollTime;
}

void GameController::SpotGuideLastStep() {
    if (UserDirection) UserDirection->SetTrigger("inGame_3");
}

// Like isDone it looks for unheard spots, but it shows no hint, ignores a running slide and leaves
// the countdown parked for the caller to start.
bool GameController::isDoneExtra() {
    AutoScrollTimer = kIdle;
    if (FirstUnheard()) {
        ShowHintTimer = ShowHintAfter;
        return false;
    }
    return true;
}

// Numbers the quadrants for the hint's animator, with zero counted as negative: (5, 5) is 1, (0,
// 5) is 2, (0, 0) is 3 and (5, 0) is 4.
int GameController::RegionOf(vp::Vec2 p) {
    if (p.y > 0) return p.x > 0 ? 1 : 2;
    return p.x > 0 ? 4 : 3;
}

void GameController::ShowHint(HighlightCode& highlight, bool asNinthChild) {
    vp::GameObject* hint = vp::Instantiate(Hint_Template, Nupi_Parent);
    if (!hint) return;
    vp::Vec2 at = highlight.gameObject()->WorldPosition();
    hint->SetWorldPosition(at);
    // Sibling indexes start at 0, so 8 is the ninth place. Only hints raised by the timer are
    // moved there.
    if (asNinthChild) hint->SetSiblingIndex(8);
    // While this is set no second hint appears: isDone checks it, and HintTimerStep keeps
    // refilling its wait.
    ActiveHint = hint->ref();
    if (auto* a = hint->GetComponent<vp::Animator>()) a->SetInteger("Region", RegionOf(at));
    if (auto* cat = Selected_Cat_Animator.get()) {
        // An IN still pending from SmokeIN is cleared, so it cannot bring the mascot back right
        // after OUT.
        cat->ResetTrigger("IN");
        cat->SetTrigger("OUT");
    }
    Static_Val::LogEvent("nupi_helping_count");
}

void GameController::ActivateButton() {
    if (isDefault && !CreateNewButton_Button->gameObject()->activeSelf())
        CreateNewButton_Button->gameObject()->SetActive(true);
    if (auto* hint = ActiveHint.get()) {
        if (auto* a = hint->GetComponent<vp::Animator>()) a->SetTrigger("Exit");
        // Let go at once, while the exit animation may still play, so the hint wait can run again.
        // The mascot returns 1.2 seconds later.
        ActiveHint.reset();
        Invoke("SmokeIN", 1.2f, [this] { SmokeIN(); });
    }
}

void GameController::SmokeIN() {
    if (auto* a = Selected_Cat_Animator.get()) a->SetTrigger("IN");
}

void GameController::ButtonClicked(vp::Animator* animator) {
    if (Static_Val::SelectedCategory != PhotoCategory::User) {
        std::string name = PhotoCategoryName(Static_Val::SelectedCategory);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        Static_Val::LogEvent(name + "_mascot_click");
    }
    if (isDone()) {
        if (animator) animator->SetTrigger("Click");
    } else {
        // Matters when isDone refused because of a slide and so showed no hint: the next
        // HintTimerStep then looks for an unheard spot at once.
        ShowHintTimer = 0;
    }
}

// ---------------------------------------------------------------- every frame

void GameController::Update() {
    AutoScrollStep();
    HintTimerStep();
}

void GameController::AutoScrollStep() {
    // One step a frame: 0.105 still counts down, and at 60 frames a second becomes about 0.088,
    // which fires on the next frame.
    float t = AutoScrollTimer;
    if (t >= 0.1f && t < 100.f) {
        AutoScrollTimer -= vp::Time::deltaTime();
    } else if (t < 0.11f) {
        NextButton();
        // Must follow NextButton, whose isDone call sets the timer to AutoScrollTime again;
        // parking it afterwards keeps one countdown from starting another.
        AutoScrollTimer = kIdle;
    }
}

void GameController::HintTimerStep() {
    auto* gate = ParentialControl::Instance();
    // A visible hint or an open parental gate refills the wait every frame, so the full time runs
    // again once it is gone.
    if (ActiveHint || (gate && gate->IsAsking())) ShowHintTimer = ShowHintAfter;
    if (ShowHintTimer > 0) {
        ShowHintTimer -= vp::Time::deltaTime();
        return;
    }
    ShowHintTimer = ShowHintAfter;
    if (HighlightCode* h = FirstUnheard()) {
        ShowHint(*h, true);
        ShowHintTimer = ShowHintAfter;
    }
}

// ---------------------------------------------------------------- navigation

void GameController::NextButton() {
    if (isDone()) {
        LoadNextPhoto();
        ShowHintTimer = ShowHintAfter;
    }
    Static_Val::LogEvent("next_button");
}

void GameController::PrewButton() {
    if (isDone()) {
        // Played before the move is decided, so it sounds even if the completed panel opens;
        // LoadNextPhoto plays it only when it really moves on.
        if (auto* s = SoundController::Instance()) s->SlideClick();
        LoadPrewPhoto();
        ShowHintTimer = ShowHintAfter;
    }
    Static_Val::LogEvent("previous_button");
}

bool GameController::Watched(const PhotoInfoPtr& photo) const {
    return std::find(WatchedPhotos.begin(), WatchedPhotos.end(), photo) != WatchedPhotos.end();
}

void GameController::AddWatched(const PhotoInfoPtr& photo) {
    // Each photo is entered once, compared by pointer, because the load steps compare this list's
    // length with the number of photos.
    if (photo && !Watched(photo)) WatchedPhotos.push_back(photo);
}

void GameController::ShowCompleted() {
    // Keeps repeated presses from logging the event and playing the cheer again while the panel is
    // open.
    if (CompletedPanel->activeSelf()) return;
    Static_Val::LogEvent("congrats");
    CompletedPanel->SetActive(true);
    if (auto* s = SoundController::Instance()) s->PlayCheer();
}

void GameController::LoadNextPhoto() {
    if (!PhotoIDs) return;
    const int n = int(PhotoIDs->size());
    // A photo counts as watched on arrival, and isDone holds the user there until its spots are
    // heard. With 3 photos the third arrival makes the count 3, and the next move opens the panel.
    if (int(WatchedPhotos.size()) >= n) {
        ShowCompleted();
        return;
    }
    if (auto* s = SoundController::Instance()) s->SlideClick();
    if (PhotoIndex + 1 < n) {
        ++PhotoIndex;
        SetActive(PrewButton_Button, true);
    } else {
        PhotoIndex = 0;
    }
    if (!Sliding()) SlideAnimator->SetTrigger("Next");
    // FillCanvasses reads this later to know which way to shift the slots.
    wasNext = true;
    LoadAttributies();
    AddWatched((*PhotoIDs)[size_t(PhotoIndex)]);
}

void GameController::LoadPrewPhoto() {
    if (!PhotoIDs) return;
    const int n = int(PhotoIDs->size());
    if (int(WatchedPhotos.size()) >= n) {
        ShowCompleted();
        return;
    }
    // Noted before the index changes: a step from 1 also ends at 0, and testing afterwards would
    // wrap it to the last photo.
    const bool wasFirst = PhotoIndex == 0;
    if (PhotoIndex > 0) --PhotoIndex;
    if (!Sliding()) SlideAnimator->SetTrigger("Prew");
    wasNext = false;
    LoadAttributies();
    if (wasFirst) PhotoIndex = n - 1;
    AddWatched((*PhotoIDs)[size_t(PhotoIndex)]);
}

// Relies on the PhotoIndex and wasNext that the load step left. A second call for the same slide
// would create every spot twice and shift the slots one photo too far.
void GameController::EnableSwap() {
    LoadHighlights();
    FillCanvasses();
}

void GameController::activateAutoScroll() {
    if (isDoneExtra() && !isDefault) AutoScrollTimer = AutoScrollTime;
}

void GameController::CreateNewButton() {
    Static_Val::EnableRecodBackButton = true;
    // The guide is sent away only at stored step 3; at an earlier step it stays on screen.
    if (UserDirection->gameObject()->activeSelf() &&
        vp::Prefs::GetInt(PrefKeys::UserDirectioninGame) == 3)
        UserDirection->SetTrigger("Exit");
}
