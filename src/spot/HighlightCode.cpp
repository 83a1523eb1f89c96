/*
 * Runs a spot from tap to end of clip, and its drag. Listen starts the sound, the animation and a
 * countdown; Update lowers that countdown each frame and closes the playback when it runs out,
 * while outside the recording scene a delayed Explode cuts in shortly before. Separate flags for
 * playing, talking and bursting keep repeated taps and overlapping clips from disturbing each
 * other. A drag runs from pointer down through Update to pointer up, which writes the new place to
 * the library.
 */
#include "spot/HighlightCode.h"
#include "platform/engine/Wiring.h"

#include <cstdio>

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "kit/HighlightDeleter.h"
#include "services/SoundController.h"
#include "spot/SpotHost.h"

bool HighlightCode::CheckWiring() {
    // Hint, Cat_Nupi and photoController are set while it plays or records
    // (not wired); audioSource is its own, made at Start.
    return vp::CheckWires(*this, "HighlightCode",
                          {{"animator", animator}, {"DeleteButton", DeleteButton}, {"ReRecordButton", ReRecordButton}});
}

void HighlightCode::Start() { audioSource = gameObject()->AddComponent<vp::AudioSource>(); }

void HighlightCode::Listen() {
    // A bursting spot is on its way out: a tap there neither counts nor
    // plays the clip again.
    if (bursting_) return;
    Static_Val::LogEvent("voice_listening");
    isListened = true;

    if (auto* host = SpotHost::Current()) host->SpotListened(*this);
    // Optional: only a spot the player points at has a hint.
    if (Hint)
        if (auto* a = Hint->GetComponent<vp::Animator>()) a->SetTrigger("Exit");

    // A second tap while the clip plays neither restarts it nor bursts twice.
    if (playing_) return;

    playing_ = true;
    if (auto* cat = Cat_Nupi.get()) {
        cat->SetBool("Talk", true);
        talking_ = true;
    }
    // The countdown follows the recorded length, not the audio source, so a spot without a clip
    // still animates; with length 0 it ends as soon as Update subtracts some time.
    playerTimer = AudioLenght();
    animator->SetTrigger("Play");
    if (audioSource && audioInfo && audioInfo->audioClip) audioSource->PlayOneShot(audioInfo->audioClip);

    // The burst starts 0.2 s before the end: a 3 s clip explodes at 2.8 s.
    if (vp::World::Get().ActiveSceneName() != "Record")
        Invoke("Explode", AudioLenght() - 0.2f, [this] { Explode(); });
}

void HighlightCode::Explode() {
    // Nothing clears this flag again, so Listen ignores the spot from here on.
    bursting_ = true;
    animator->SetTrigger("Explode");
    if (auto* s = SoundController::Instance()) s->CandyCrush();
    if (auto* host = SpotHost::Current()) host->SpotBurst();
}

void HighlightCode::ShowButtonAfter() {
    if (auto* host = SpotHost::Current()) host->SpotGuideLastStep();
    vp::Prefs::SetInt(PrefKeys::UserDirectioninGame, 3);
}

void HighlightCode::ActiveDeleteButton(HighlightDeleter* _photoController) {
    DeleteButton->SetActive(true);
    ReRecordButton->SetActive(true);
    photoController = _photoController;
}

void HighlightCode::DeleteThis() {
    // Optional: only the recorder's spots are given one (their badges show then).
    if (photoController) photoController->DeleteHighlight(*this);
}

void HighlightCode::OnPointerDown(const vp::PointerData&) {
    if (Movable) {
        MoveActive = true;
        // The offset stops the spot jumping under the finger: a spot at (100, 50) picked up at
        // (90, 45) keeps (10, 5), and a finger at (200, 45) puts it at (210, 50).
        grab_ = gameObject()->localPosition - PointerLocal();
        return;
    }
    // Without an offset, an edit-mode drag centres the spot on the finger.
    grab_ = {};
    if (Static_Val::EditMode) MoveActive = true;
}

vp::Vec2 HighlightCode::PointerLocal() const {
    // The finger (or the mouse) in canvas units, relative to the photo
    // the spot sits on, so it lands under the finger on any screen size.
    vp::Vec2 screen = vp::Input::touchCount() > 0 ? vp::Input::GetTouch(0).position : vp::Input::mousePosition();
    vp::Vec2 canvas = vp::Screen::ScreenToCanvas(screen);
    vp::GameObject* parent = gameObject()->parent();
    vp::Vec2 origin = parent ? parent->WorldPosition() : vp::Vec2{};
    vp::Vec2 scale = parent ? parent->WorldScale() : vp::Vec2{1, 1};
    vp::Vec2 local = canvas - origin;
    // Undoes the parent's scale: canvas (300, 50) over a parent at (100, 0) scaled by 2 gives
    // (100, 25). A zero scale skips the division.
    if (scale.x != 0 && scale.y != 0) local = {local.x / scale.x, local.y / scale.y};
    return local;
}

void HighlightCode::OnPointerUp(const vp::PointerData&) {
    if (!MoveActive) return;
    MoveActive = false;
    StoreDraggedPosition();
}

void HighlightCode::Update() {
    if (MoveActive) gameObject()->localPosition = PointerLocal() + grab_;

    if (playing_) {
        playerTimer -= vp::Time::deltaTime();
        // The full length is paired with 0 and the last 0.01 s with 1, so "Time" rises as the
        // countdown falls and the ring fills over the whole clip.
        animator->SetFloat("Time", Static_Val::Map(playerTimer, 0.01f, AudioLenght(), 1, 0));
        if (auto* host = SpotHost::Current()) host->SpotPlaying();
        if (playerTimer < 0) EndPlayback();
    }
}

void HighlightCode::EndPlayback() {
    playing_ = false;
    StopTalking();
    animator->SetFloat("Time", 0);
    // A "Play" trigger left pending would start the animation again from "Pause", with no sound
    // behind it.
    animator->ResetTrigger("Play");
    animator->SetTrigger("Pause");
    playerTimer = 0;
}

void HighlightCode::StopTalking() {
    // The flag makes a second call harmless, as when a spot is destroyed after its clip has ended.
    if (!talking_) return;
    talking_ = false;
    auto* cat = Cat_Nupi.get();
    if (!cat) return;
    // With two clips running, the first to end finds the other still talking and leaves the mascot
    // alone; the second switches it off. Without a host there is no list to ask, and it stops at
    // once.
    if (auto* host = SpotHost::Current())
        for (auto& other : host->Spots())
            if (auto* h = other.get(); h && h != this && h->talking_) return;
    cat->SetBool("Talk", false);
}

void HighlightCode::OnDestroy() {
    playing_ = false;
    StopTalking();
}

void HighlightCode::StoreDraggedPosition() {
    auto* host = SpotHost::Current();
    const PhotoInfoPtr shown = host ? host->SpotsPhoto() : nullptr;
    if (!shown || !Static_Val::DB || !audioInfo) return;
    PhotoInfoPtr photo;
    for (auto& p : Static_Val::DB->PhotoIDs)
        if (p == shown) photo = p;
    // The photo on show may be another object than the library's own record, so the id decides
    // when no pointer matches.
    if (!photo)
        for (auto& p : Static_Val::DB->PhotoIDs)
            if (p && p->PhotoID == shown->PhotoID) {
                photo = p;
                break;
            }
    if (!photo) return;
    for (auto& clip : photo->AudioInfos) {
        if (!clip || clip->AudioID != audioInfo->AudioID) continue;
        vp::Vec2 pos = gameObject()->localPosition;
        // Written to the library's record, since that is what gets stored; the first clip with
        // this id is taken and the search ends there.
        clip->AudioPosition = {pos.x, pos.y};
        std::string text = Static_Val::DB->ToJson();
        LibraryLoader::Store(*Static_Val::DB);
        char where[64];
        std::snprintf(where, sizeof where, "(%.1f, %.1f)", pos.x, pos.y);
        vp::Log::Info(where);
        vp::Log::Info("DB : " + text);
        return;
    }
}
