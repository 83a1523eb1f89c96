// Saving a voiced photo: the files first (on a worker, under temporary
// names), then the library and the photo's own key, then the done panel.
// A failed write leaves the library as it was and the photo on screen.
#include <algorithm>
#include <cstdio>
#include <cmath>

#include "core/DeletedPhotos.h"
#include "core/Ids.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/files/Paths.h"
#include "platform/files/PlacementList.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/task/BackgroundJob.h"
#include "recorder/PhotoController.h"
#include "recorder/SaveJob.h"
#include "services/SoundController.h"
#include "services/StringExtensions.h"
#include "sources/MediaPicker.h"

using namespace vp;

AudioClipPtr PhotoController::MakeSubclip(const AudioClip& clip, float start) {
    const int f = clip.frequency();
    const float L = clip.length();
    const float span = (L - start) * float(f);
    const size_t n = span > 0 ? size_t(span) : 0;
    const size_t from = size_t(std::max(0.f, float(f) * start));
    std::vector<float> samples(n, 0.f);
    // Only the first channel: the files are mono.
    const int ch = std::max(clip.channels(), 1);
    const std::vector<float>& src = clip.data();
    for (size_t i = 0; i < n && (from + i) < clip.samples(); ++i) samples[i] = src[(from + i) * size_t(ch)];
    return std::make_shared<AudioClip>(clip.name() + "-sub", f, 1, std::move(samples));
}

void PhotoController::SaveImage() {
    if (isRecording) return;
    // A second press while saving, or after the photo was saved, must not
    // store the photo a second time.
    if (saving_ || Saved) return;
    if (!CurrentPhoto || CurrentPhoto->AudioInfos.empty()) {
        if (!MicUsable()) {
            ShowMicNotice();
        } else {
            HintHand->SetActive(true);
            if (auto* a = HintHand->GetComponent<Animator>()) a->SetTrigger("Show");
        }
        return;
    }
    saving_ = true;
    saveElapsed_ = 0;
    SetNavButtons(false);
    SaveFailedNotice->SetActive(false);
    SavingPanel->SetActive(true);
    SaveProgress->fillAmount = 0;
    SaveMessage->text = StringExtensions::Localize("saving");
    StartCoroutine(SaveRoutine(), "SavePhoto");
}

Routine PhotoController::SaveRoutine() {
    // A clip whose highlight is still due is saved only once it has its
    // canvas position.
    co_await WaitUntil{[this] { return pendingPlacements_ == 0; }};
    // The highlights hide while the files are written; they go for good
    // once the photo is in the library, and come back if the write fails.
    // Spots may have been dragged since they were placed.
    ResetAudioPositions();
    for (auto& h : Highlights)
        if (h) h->SetActive(false);
    Saved = true;

    auto job = std::make_shared<SaveJob>();
    // An edit writes only its new clips; the ones it kept are on disk.
    for (const auto& clip : CurrentPhoto->AudioInfos)
        if (clip && !savedClipIds_.count(clip->AudioID))
            job->clips.push_back({clip->AudioID, clip->audioClip, clip->AudioLenght});
    if (editing_) {
        // A turned picture is a new picture: under a new id, so the old
        // record keeps its own picture until the library names the new one.
        const bool turned = PhotoZone->texture != savedPicture_;
        job->writePicture = turned;
        if (turned) CurrentPhoto->PhotoID = NewPhotoId();
    }
    job->tidy = Prefs::GetInt(PrefKeys::TidyRecordings) == 1;
    if (PhotoZone->texture) job->picture = PhotoZone->texture->LendPixels();
    job->photoId = CurrentPhoto->PhotoID;
    job->dataDir = Paths::DataDir();
    job_ = job;
    SaveJob::Start(job);
    while (!job->done) {
        SaveProgress->fillAmount = std::min(job->progress.load(), saveElapsed_ / kDonePanelAfter);
        co_await NextFrame{};
    }
    if (!job->ok) {
        FailSave(job->error);
        co_return;
    }
    for (const auto& line : job->logLines)
        if (line.rfind("Image Saved", 0) != 0) Log::Info(line);
    // The new library is stored before it replaces the one in memory, so a
    // store that fails leaves both as they were and the save can be retried.
    // Its text and its syncs are the worker's: no frame waits for the disk.
    if (!Static_Val::DB) Static_Val::DB = std::make_shared<DataBase>();
    auto next = std::make_shared<DataBase>(*Static_Val::DB);
    const int replaced = PlaceInLibrary(next->PhotoIDs);
    std::pair<std::string, std::string> record{CurrentPhoto->PhotoID, CurrentPhoto->ToJson()};
    // Through the loader, which refuses while an unreadable stored text
    // could not be kept aside; the photo's own copy goes in the same
    // transaction.
    auto store = BackgroundJob<bool>::Start(
        [next, record](const std::atomic<bool>&) { return LibraryLoader::Store(*next, {record}); });
    while (!store->IsDone()) co_await NextFrame{};
    if (!store->Result()) {
        // Nothing names the new files: they go, or every failed try would
        // leave its clips and picture behind on a disk that is already full.
        for (const std::string& path : job->placed) std::remove(path.c_str());
        PlacementList::Remove(job->placingList);
        FailSave("the library could not be stored");
        co_return;
    }
    PlacementList::Remove(job->placingList);
    FinishSave(*job, std::move(next->PhotoIDs), replaced);
    while (saveElapsed_ < kDonePanelAfter) {
        SaveProgress->fillAmount = std::min(1.f, saveElapsed_ / kDonePanelAfter);
        co_await NextFrame{};
    }
    SaveProgress->fillAmount = 1;
    ActiveButtons();
}

int PhotoController::PlaceInLibrary(std::vector<PhotoInfoPtr>& photos) const {
    if (editing_) {
        // In place of the record it was opened from, wherever that stands now.
        auto it = std::find(photos.begin(), photos.end(), editing_);
        if (it == photos.end())
            it = std::find_if(photos.begin(), photos.end(),
                              [&](const PhotoInfoPtr& p) { return p && p->PhotoID == editing_->PhotoID; });
        if (it != photos.end()) {
            *it = CurrentPhoto;
            return int(it - photos.begin());
        }
        Log::Warning("The edited photo has left the library meanwhile; it goes in as a new photo");
    }
    if (const PhotoInfoPtr& def = Static_Val::SelectedDefPhoto) {
        auto it = std::find(photos.begin(), photos.end(), def);
        if (it == photos.end())
            it = std::find_if(photos.begin(), photos.end(),
                              [&](const PhotoInfoPtr& p) { return p && p->PhotoID == def->PhotoID; });
        if (it != photos.end()) {
            *it = CurrentPhoto;
            return int(it - photos.begin());
        }
        Log::Warning("The built-in photo to record over is not in the library; the new photo goes behind the built-in ones");
    }
    const size_t at = std::min<size_t>(5, photos.size());
    photos.insert(photos.begin() + long(at), CurrentPhoto);
    return -1;
}

void PhotoController::FinishSave(SaveJob& job, std::vector<PhotoInfoPtr> library, int replaced) {
    const bool fromSample = Static_Val::SelectedDefPhoto != nullptr;
    Static_Val::DB->PhotoIDs = std::move(library);
    if (fromSample) {
        Static_Val::LogEvent("add_photo_from_samples");
        if (replaced >= 0) Static_Val::LastImage = replaced;
        Static_Val::SelectedDefPhoto = nullptr;
    }
    if (editing_) {
        if (editing_->PhotoID != CurrentPhoto->PhotoID) Prefs::DeleteKey(editing_->PhotoID);
        // Last: the files that only the old record used.
        DeletedPhotos::RemoveUnusedFiles(*editing_, Static_Val::DB.get(), DeletedPhotos::Load(Static_Val::DB.get()));
        editing_ = CurrentPhoto;
        Static_Val::EditMode = false;
    }
    if (auto* s = SoundController::Instance()) s->Resume();
    Static_Val::LogEvent(editing_ ? "saved_photo_edited"
                         : MediaPicker::isFromCamera ? "take_photo_successfully_saved"
                                                     : "choose_from_gallery_successfully_saved");
    Log::Info("Image Saved : " + job.photoPath);
    for (auto& h : Highlights)
        if (h) GameObject::Destroy(h.get());
    Highlights.clear();
    // The library keeps the records for the rest of the run; the 30-second
    // captures (about 5 MB each) go, the player reads the files.
    for (auto& clip : CurrentPhoto->AudioInfos)
        if (clip) clip->audioClip.reset();
    job_.reset();
}

void PhotoController::FailSave(const std::string& why) {
    Log::Error("The photo could not be saved: " + why + "; the library is unchanged");
    saving_ = false;
    Saved = false;
    for (auto& h : Highlights)
        if (h) h->SetActive(true);
    SavingPanel->SetActive(false);
    SaveFailedNotice->SetActive(true);
    SetButtons(true);
    SetNavButtons(true);
}

void PhotoController::ActiveButtons() {
    saving_ = false;
    SetNavButtons(true);
    SavingPanel->SetActive(false);
    DonePanel->SetActive(true);
}
