// Editing a saved photo on the recording screen, and the question before
// unsaved clips are thrown away. The edit works on a copy of the record: the
// library changes only when the save has written every new file.
#include <algorithm>

#include "core/MediaFiles.h"
#include "core/DeletedPhotos.h"
#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "spot/HighlightCode.h"
#include "recorder/AudioController.h"
#include "recorder/PhotoController.h"
#include "services/SoundController.h"
#include "sources/MediaPicker.h"

using namespace vp;

namespace {
// A spot counts as moved once it is this far (canvas units) from where it was.
constexpr float kMovedBy = 0.5f;
}  // namespace

// A null record changes nothing. editing_ keeps the library's own record, which HasUnsavedWork
// compares with and PlaceInLibrary later replaces, while CurrentPhoto becomes the copy that the
// screen works on.
void PhotoController::BeginEdit(const PhotoInfoPtr& saved) {
    if (!saved) return;
    editing_ = saved;
    savedClipIds_.clear();
    // A copy: the library's record stays as it is until a save replaces it.
    auto copy = std::make_shared<PhotoInfo>(saved->PhotoID, ::PhotoCategory::User, saved->PhotoAge,
                                            std::vector<AudioInfoPtr>{});
    copy->MadebyUser = true;
    // Each clip gets a record of its own, because the places of dragged spots are written back
    // into the records on screen. Shared records would move the library's spots before a save and
    // leave HasUnsavedWork no old position to compare with.
    for (const auto& clip : saved->AudioInfos) {
        if (!clip) continue;
        auto c = std::make_shared<AudioInfo>();
        c->AudioID = clip->AudioID;
        c->AudioLenght = clip->AudioLenght;
        c->AudioPosition = clip->AudioPosition;
        copy->AudioInfos.push_back(c);
        savedClipIds_.insert(c->AudioID);
    }
    CurrentPhoto = copy;
    RecordCount = int(CurrentPhoto->AudioInfos.size());
    HintHand->SetActive(false);
    EditHint->SetActive(true);
    StartCoroutine(LoadForEdit(saved), "LoadForEdit");
}

// Ties the new spot to its clip through the shared record: KeepReRecording later finds the clip in
// the list by audioInfo. local is in the controller's frame, the same one AudioPosition is stored
// in.
GameObject* PhotoController::PlaceSpot(const AudioInfoPtr& clip, Vec2 local) {
    GameObject* h = Instantiate(Highlight_Template, gameObject());
    h->tag = "Instance";
    h->SetSiblingIndex(4);
    h->localPosition = local;
    if (auto* code = h->GetComponent<HighlightCode>()) {
        code->audioInfo = clip;
        code->Movable = true;
        code->ActiveDeleteButton(this);
    }
    Highlights.push_back(h->ref());
    return h;
}

// saved is taken by value so that the coroutine holds the record across the wait. When the picture
// cannot be read the spots are still placed, and HasUnsavedWork skips its picture check while
// savedPicture_ is empty.
Routine PhotoController::LoadForEdit(PhotoInfoPtr saved) {
    const std::string url = MediaFiles::PhotoUrl(saved->PhotoID);
    UrlRequestPtr request = url.empty() ? nullptr : UrlLoader::Start(url, UrlResult::Picture);
    if (request) co_await request;
    if (!request || !request->Error().empty() || !request->Picture()) {
        Log::Error("The picture of the photo to edit cannot be read: " + saved->PhotoID +
                   (request ? " (" + request->Error() + ")" : ""));
    } else {
        savedPicture_ = Texture::FromImage(*request->Picture(), saved->PhotoID);
        Picker->OpenPicture(savedPicture_);
    }
    for (const auto& clip : CurrentPhoto->AudioInfos) {
        PlaceSpot(clip, {clip->AudioPosition.x, clip->AudioPosition.y});
        StartCoroutine(LoadClip(clip), "LoadClip");
    }
}

// The coroutine holds the record itself, so when a spot is re-recorded during the load, the late
// sound lands in the replaced record and not in the new one.
Routine PhotoController::LoadClip(AudioInfoPtr clip) {
    const std::string url = MediaFiles::ClipUrl(clip->AudioID);
    if (url.empty()) co_return;
    UrlRequestPtr request = UrlLoader::Start(url, UrlResult::Sound);
    co_await request;
    // Re-recorded meanwhile: the new capture stays.
    if (!request->Sound()) {
        Log::Error("A clip of the photo to edit cannot be read: " + clip->AudioID);
        co_return;
    }
    if (!clip->audioClip) clip->audioClip = request->Sound();
}

void PhotoController::ReRecordDown(HighlightCode& spot, int pointerId) {
    if (saving_ || isRecording) return;
    // Set before onButtonDown so that the target is known when the recording begins. If the press
    // starts no recording it is dropped again, or a later ordinary press could be taken for a
    // re-recording of this spot.
    reRecordTarget_ = spot.gameObject()->ref();
    onButtonDown(pointerId);
    if (!isRecording) reRecordTarget_.reset();
}

void PhotoController::ReRecordUp(int pointerId) { onButtonUp(pointerId); }

void PhotoController::KeepReRecording() {
    GameObject* spot = reRecordTarget_.get();
    auto* code = spot ? spot->GetComponent<HighlightCode>() : nullptr;
    auto* mic = AudioController::Instance();
    // StopRec is called even when the spot has gone, so the capture still ends; its record is then
    // not used.
    AudioInfoPtr record = mic ? mic->StopRec(StartPoz) : nullptr;
    GameObject* circle = Circle.get();
    if (auto* a = circle ? circle->GetComponent<Animator>() : nullptr) a->SetTrigger(record && code ? "Close" : "Cancel");
    Circle.reset();
    if (!record || !code) {
        ShowMicNotice();
        return;
    }
    record->AudioLenght = RecordTimer;
    // Where the spot is now, in canvas units: it keeps its place.
    record->AudioPosition = {spot->localPosition.x, spot->localPosition.y};
    auto& clips = CurrentPhoto->AudioInfos;
    // Replacing the record at its own index keeps the clips in order, which HasUnsavedWork
    // compares index by index. The spot gets the new record too, or the next re-recording would
    // not find it here and would append.
    auto at = std::find(clips.begin(), clips.end(), code->audioInfo);
    if (at != clips.end())
        *at = record;
    else
        clips.push_back(record);
    code->audioInfo = record;
    Static_Val::LogEvent("record_voice");
    if (auto* s = SoundController::Instance()) s->PlayBlop();
}

bool PhotoController::HasUnsavedWork() {
    if (Saved || saving_ || !CurrentPhoto) return false;
    if (isRecording || pendingPlacements_ > 0) return true;
    if (!editing_) return !CurrentPhoto->AudioInfos.empty();
    if (savedPicture_ && PhotoZone->texture != savedPicture_) return true;
    // Brings the records up to the spots' present places; without it a drag would not show in the
    // comparison below.
    ResetAudioPositions();
    const auto& now = CurrentPhoto->AudioInfos;
    const auto& was = editing_->AudioInfos;
    if (now.size() != was.size()) return true;
    for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i] || !was[i] || now[i]->AudioID != was[i]->AudioID) return true;
        // Either axis is enough. From x 100, a spot now at 100.4 is unmoved and one at 100.6 has
        // moved; exactly 0.5 does not count.
        if (std::abs(now[i]->AudioPosition.x - was[i]->AudioPosition.x) > kMovedBy ||
            std::abs(now[i]->AudioPosition.y - was[i]->AudioPosition.y) > kMovedBy)
            return true;
    }
    return false;
}

void PhotoController::LeaveOrAsk(std::function<void()> leave) {
    if (!leave) return;
    if (!HasUnsavedWork()) {
        leave();
        return;
    }
    // Held until the question is answered: ConfirmDiscard runs it, KeepEditing drops it.
    leaveAfterDiscard_ = std::move(leave);
    DiscardPanel->SetActive(true);
    Static_Val::LogEvent("discard_photo_question");
}

void PhotoController::ConfirmDiscard() {
    // Taken out of the member before it is called, so nothing stays pending and the action may
    // itself set a new one.
    auto leave = std::exchange(leaveAfterDiscard_, nullptr);
    DiscardPanel->SetActive(false);
    Static_Val::LogEvent("discard_photo_yes");
    if (leave) leave();
}

void PhotoController::KeepEditing() {
    leaveAfterDiscard_ = nullptr;
    DiscardPanel->SetActive(false);
    Static_Val::LogEvent("discard_photo_no");
}
