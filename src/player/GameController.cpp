#include "player/GameController.h"

#include <algorithm>
#include <cctype>

#include "core/PrefKeys.h"
#include "platform/engine/Time.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "player/HighlightCode.h"
#include "services/SoundController.h"
#include "services/StringExtensions.h"
#include "shell/ParentialControl.h"

namespace {
constexpr float kIdle = 5000.f;

bool IsCaptionedBuiltin(const std::string& id) {
    return id == "Def_Cat_Family" || id == "Def_Cat_Friend" || id == "Def_Cat_Pets" || id == "Def_Cat_Toys" ||
           id == "Def_Cat_Food";
}

// The mascot's name tag shows only when it has something to say.
void SetMascotLabel(vp::GameObject* nupi, const std::string& text) {
    if (!nupi) return;
    if (auto* label = nupi->FindChild("Text"))
        if (auto* t = label->GetComponent<vp::Text>()) t->text = text;
    if (auto* tag = nupi->FindChild("NameTag")) tag->SetActive(!text.empty());
}

void SetActive(vp::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetActive(vp::Component* c, bool on) {
    if (c && c->gameObject()) c->gameObject()->SetActive(on);
}
}  // namespace

void GameController::Awake() { instance_ = vp::MakeRef(this); }

void GameController::OnDestroy() {
    ReleaseClips();
    if (instance_.get() == this) instance_.reset();
}

// ---------------------------------------------------------------- start

void GameController::Start() {
    SetActive(PrewSlot, false);
    SetActive(CurrentSlot, false);
    SetActive(NextSlot, false);

    if (Static_Val::LastImage != -1) PhotoIndex = Static_Val::LastImage;

    instance_ = vp::MakeRef(this);
    if (auto* s = SoundController::Instance()) s->Pause();

    if (PhotoZone) {
        ImageRectWidth = PhotoZone->gameObject()->size.x;
        ImageRectHeight = PhotoZone->gameObject()->size.y;
    }
    Highlights.clear();

    if (Boy_Category_Template && NupiZone) {
        vp::GameObject* nupi = vp::Instantiate(Boy_Category_Template, NupiZone);
        if (nupi) {
            Selected_Cat_Nupi = nupi->ref();
            auto* anim = nupi->GetComponent<vp::Animator>();
            Selected_Cat_Animator = vp::MakeRef(anim);
            if (auto* b = nupi->GetComponent<vp::Button>()) {
                auto self = SelfRef(this);
                auto animRef = Selected_Cat_Animator;
                b->onClick.AddListener([self, animRef] {
                    if (auto* gc = self.get()) gc->ButtonClicked(animRef.get());
                });
            }
            SetMascotLabel(nupi, Static_Val::SelectedCategory == PhotoCategory::User
                                     ? vp::Prefs::GetString(PrefKeys::Username)
                                     : std::string());
        }
    }

    if (Static_Val::SelectedDefPhoto && Static_Val::SelectedDefPhoto->PhotoID == "Def_Cat_Family" &&
        !vp::Prefs::HasKey(PrefKeys::UserDirectioninGame)) {
        vp::Prefs::SetInt(PrefKeys::UserDirectioninGame, 1);
        if (UserDirection) {
            UserDirection->gameObject()->SetActive(true);
            UserDirection->SetTrigger("inGame_1");
        }
        SetMascotLabel(Selected_Cat_Nupi.get(), "");
        ShowHintTimer = 0;
    }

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
    if (first && !first->MadebyUser && Static_Val::SelectedCategory == PhotoCategory::User) {
        PhotoIDs->push_back(first);
        PhotoIndex = 0;
        if (first->IsBuiltin()) {
            LoadImageFromResources(Canvas, CanvasMask, PhotoZone, first->PhotoID);
            if (IsCaptionedBuiltin(first->PhotoID) && PhotoZone)
                if (auto* caption = PhotoZone->gameObject()->FindChild("Text"))
                    if (auto* t = caption->GetComponent<vp::Text>())
                        t->text = StringExtensions::Localize(first->PhotoID);
            isDefault = true;
            SetActive(PrewButton_Button, false);
            SetActive(NextButton_Button, false);
        } else {
            LoadSlot(Canvas, CanvasMask, PhotoZone, first);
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
    LoadSlot(Canvas, CanvasMask, PhotoZone, (*PhotoIDs)[size_t(PhotoIndex)]);
    LoadSlot(PrewCanvas, PrewCanvasMask, PrewPhotoZone, (*PhotoIDs)[size_t(PhotoIndex == 0 ? n - 1 : PhotoIndex - 1)]);
    LoadSlot(NextCanvas, NextCanvasMask, NextPhotoZone, (*PhotoIDs)[size_t(PhotoIndex == n - 1 ? 0 : PhotoIndex + 1)]);
    AddWatched((*PhotoIDs)[size_t(PhotoIndex)]);
    LoadHighlights();
    SetActive(PrewSlot, true);
    SetActive(CurrentSlot, true);
    SetActive(NextSlot, true);
}

// ---------------------------------------------------------------- pictures

void GameController::LoadSlot(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                              const PhotoInfoPtr& photo) {
    if (!photo) return;
    if (photo->IsBuiltin())
        LoadImageFromResources(canvas, canvasMask, photoZone, photo->PhotoID);
    else
        StartCoroutine(LoadImage(canvas, canvasMask, photoZone, photo->PhotoID), "LoadImage");
}

void GameController::LoadImageFromResources(vp::ImageView* canvas, vp::ImageView* canvasMask,
                                            vp::ImageView* photoZone, const std::string& path) {
    vp::TexturePtr tex = vp::TryLoadBuiltinTexture("Photos/" + path);
    if (!tex) {
        vp::Log::Error("Failed to load texture url:/Photos/" + path);
        return;
    }
    if (photoZone) photoZone->texture = tex;
    SetCanvasSize(canvas, canvasMask, photoZone, tex);
}

vp::Routine GameController::LoadImage(vp::ImageView* canvas, vp::ImageView* canvasMask, vp::ImageView* photoZone,
                                      std::string PhotoID) {
    const std::string url = "file://" + vp::Paths::DataDir() + "/Photos/" + PhotoID + ".jpg";
    vp::UrlRequestPtr req = vp::UrlLoader::Start(url, vp::UrlResult::Picture);
    co_await req;
    if (!req->Picture() || req->Picture()->empty()) {
        vp::Log::Error("Failed to load texture url:" + url);
        co_return;
    }
    vp::TexturePtr tex = vp::Texture::FromImage(*req->Picture(), PhotoID);
    if (photoZone) photoZone->texture = tex;
    SetCanvasSize(canvas, canvasMask, photoZone, tex);
}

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
    vp::Vec2 size = FitSize(float(texture->width()), float(texture->height()), ImageRectWidth, ImageRectHeight);
    photoZone->gameObject()->size = size;
    if (canvas) canvas->gameObject()->size = photoZone->gameObject()->size;
    if (canvasMask) canvasMask->gameObject()->size = photoZone->gameObject()->size;
}

void GameController::CopySlot(vp::ImageView* fromCanvas, vp::ImageView* fromMask, vp::ImageView* fromZone,
                              vp::ImageView* toCanvas, vp::ImageView* toMask, vp::ImageView* toZone) {
    // A copy of references and sizes, never a reload.
    if (!fromZone || !toZone) return;
    toZone->texture = fromZone->texture;
    toZone->gameObject()->size = fromZone->gameObject()->size;
    if (fromCanvas && toCanvas) toCanvas->gameObject()->size = fromCanvas->gameObject()->size;
    if (fromMask && toMask) toMask->gameObject()->size = fromMask->gameObject()->size;
}

void GameController::FillCanvasses() {
    AutoScrollTimer = kIdle;
    if (!PhotoIDs || PhotoIDs->empty()) return;
    const int n = int(PhotoIDs->size());
    if (wasNext) {
        CopySlot(Canvas, CanvasMask, PhotoZone, PrewCanvas, PrewCanvasMask, PrewPhotoZone);
        CopySlot(NextCanvas, NextCanvasMask, NextPhotoZone, Canvas, CanvasMask, PhotoZone);
        if (PhotoIndex + 1 < n)
            LoadSlot(NextCanvas, NextCanvasMask, NextPhotoZone, (*PhotoIDs)[size_t(PhotoIndex + 1)]);
        else if (PhotoIndex + 1 == n)
            LoadSlot(NextCanvas, NextCanvasMask, NextPhotoZone, (*PhotoIDs)[0]);
    } else {
        CopySlot(Canvas, CanvasMask, PhotoZone, NextCanvas, NextCanvasMask, NextPhotoZone);
        CopySlot(PrewCanvas, PrewCanvasMask, PrewPhotoZone, Canvas, CanvasMask, PhotoZone);
        if (PhotoIndex - 1 >= 0)
            LoadSlot(PrewCanvas, PrewCanvasMask, PrewPhotoZone, (*PhotoIDs)[size_t(PhotoIndex - 1)]);
        else
            LoadSlot(PrewCanvas, PrewCanvasMask, PrewPhotoZone, PhotoIDs->back());
    }
}

// ---------------------------------------------------------------- clips

vp::AudioClipPtr GameController::LoadAudioFromResources(const std::string& AudioID) {
    return LoadBuiltinClip("Sounds/" + AudioID);
}

vp::Routine GameController::LoadAudio(AudioInfoPtr _audioInfo) {
    const std::string url = "file://" + vp::Paths::DataDir() + "/Sounds/" + _audioInfo->AudioID + ".wav";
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
    CurrentPhoto = (*PhotoIDs)[size_t(PhotoIndex)];
    if (!CurrentPhoto) return;
    for (const AudioInfoPtr& clip : CurrentPhoto->AudioInfos)
        if (clip) InstantiateHighlight(clip);
}

void GameController::InstantiateHighlight(const AudioInfoPtr& audioInfo) {
    if (CurrentPhoto && CurrentPhoto->IsBuiltin()) {
        KeepClip(audioInfo, LoadAudioFromResources(audioInfo->AudioID));
    } else {
        StartCoroutine(LoadAudio(audioInfo), "LoadAudio");
    }
    if (!Highlight_Template || !PhotoZone) return;
    vp::GameObject* obj = vp::Instantiate(Highlight_Template, gameObject());
    if (!obj) return;
    obj->SetParent(PhotoZone->gameObject());
    obj->localPosition = {audioInfo->AudioPosition.x, audioInfo->AudioPosition.y};
    auto* h = obj->GetComponent<HighlightCode>();
    if (!h) return;
    h->audioInfo = audioInfo;
    h->Cat_Nupi = Selected_Cat_Animator;
    Highlights.push_back(vp::MakeRef(h));
}

void GameController::LoadAttributies() {
    for (auto& h : Highlights)
        if (auto* p = h.get()) vp::GameObject::Destroy(p->gameObject());
    Highlights.clear();
    if (auto* a = Selected_Cat_Animator.get()) a->SetBool("Talk", false);
    ++clipGeneration_;
    ReleaseClips();
}

HighlightCode* GameController::FirstUnheard() const {
    for (auto& h : Highlights)
        if (auto* p = h.get(); p && !p->gameObject()->destroyed() && !p->isListened) return p;
    return nullptr;
}

bool GameController::Sliding() const {
    return SlideAnimator && (SlideAnimator->IsInState("Prew") || SlideAnimator->IsInState("Next"));
}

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

bool GameController::isDoneExtra() {
    AutoScrollTimer = kIdle;
    if (FirstUnheard()) {
        ShowHintTimer = ShowHintAfter;
        return false;
    }
    return true;
}

int GameController::RegionOf(vp::Vec2 p) {
    if (p.y > 0) return p.x > 0 ? 1 : 2;
    return p.x > 0 ? 4 : 3;
}

void GameController::ShowHint(HighlightCode& highlight, bool asNinthChild) {
    if (!Hint_Template || !Nupi_Parent) return;
    vp::GameObject* hint = vp::Instantiate(Hint_Template, Nupi_Parent);
    if (!hint) return;
    vp::Vec2 at = highlight.gameObject()->WorldPosition();
    hint->SetWorldPosition(at);
    if (asNinthChild) hint->SetSiblingIndex(8);
    ActiveHint = hint->ref();
    if (auto* a = hint->GetComponent<vp::Animator>()) a->SetInteger("Region", RegionOf(at));
    if (auto* cat = Selected_Cat_Animator.get()) {
        cat->ResetTrigger("IN");
        cat->SetTrigger("OUT");
    }
    Static_Val::LogEvent("nupi_helping_count");
}

void GameController::ActivateButton() {
    if (isDefault && CreateNewButton_Button && !CreateNewButton_Button->gameObject()->activeSelf())
        CreateNewButton_Button->gameObject()->SetActive(true);
    if (auto* hint = ActiveHint.get()) {
        if (auto* a = hint->GetComponent<vp::Animator>()) a->SetTrigger("Exit");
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
        ShowHintTimer = 0;
    }
}

// ---------------------------------------------------------------- every frame

void GameController::Update() {
    AutoScrollStep();
    HintTimerStep();
}

void GameController::AutoScrollStep() {
    float t = AutoScrollTimer;
    if (t >= 0.1f && t < 100.f) {
        AutoScrollTimer -= vp::Time::deltaTime();
    } else if (t < 0.11f) {
        NextButton();
        AutoScrollTimer = kIdle;
    }
}

void GameController::HintTimerStep() {
    auto* gate = ParentialControl::Instance();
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
    if (photo && !Watched(photo)) WatchedPhotos.push_back(photo);
}

void GameController::ShowCompleted() {
    if (!CompletedPanel || CompletedPanel->activeSelf()) return;
    Static_Val::LogEvent("congrats");
    CompletedPanel->SetActive(true);
    if (auto* s = SoundController::Instance()) s->PlayCheer();
}

void GameController::LoadNextPhoto() {
    if (!PhotoIDs) return;
    const int n = int(PhotoIDs->size());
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
    if (!Sliding() && SlideAnimator) SlideAnimator->SetTrigger("Next");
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
    const bool wasFirst = PhotoIndex == 0;
    if (PhotoIndex > 0) --PhotoIndex;
    if (!Sliding() && SlideAnimator) SlideAnimator->SetTrigger("Prew");
    wasNext = false;
    LoadAttributies();
    if (wasFirst) PhotoIndex = n - 1;
    AddWatched((*PhotoIDs)[size_t(PhotoIndex)]);
}

void GameController::EnableSwap() {
    LoadHighlights();
    FillCanvasses();
}

void GameController::activateAutoScroll() {
    if (isDoneExtra() && !isDefault) AutoScrollTimer = AutoScrollTime;
}

void GameController::CreateNewButton() {
    Static_Val::EnableRecodBackButton = true;
    if (UserDirection && UserDirection->gameObject()->activeSelf() &&
        vp::Prefs::GetInt(PrefKeys::UserDirectioninGame) == 3)
        UserDirection->SetTrigger("Exit");
}
