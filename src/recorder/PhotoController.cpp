// Recording: presses, the circle and trash can, the limits, highlight
// placement and deletion. Saving is in PhotoSaving.cpp.
#include "recorder/PhotoController.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/permissions/Permission.h"
#include "spot/HighlightCode.h"
#include "recorder/AudioController.h"
#include "services/SoundController.h"
#include "services/StringExtensions.h"

using namespace vp;

namespace {

// Searches depth first. A tagged child goes as a whole, so the search does not enter it. The
// object passed in is not tested itself, which is why ResetScreen checks each root's tag first.
void DestroyTagged(GameObject* o, const std::string& tag) {
    for (auto& ch : o->children()) {
        if (ch->tag == tag)
            GameObject::Destroy(ch.get());
        else
            DestroyTagged(ch.get(), tag);
    }
}

// Null for an empty reference or an object without an Animator, so callers can pass Circle or
// Trash without testing them first.
Animator* AnimatorOf(const Ref<GameObject>& o) {
    auto* g = o.get();
    return g ? g->GetComponent<Animator>() : nullptr;
}

}  // namespace

// Later code uses several of these, such as HintHand, TurnButton and MicNotice, without a null
// check, so a missing wire has to show up here.
bool PhotoController::CheckWiring() {
    return vp::CheckWires(*this, "PhotoController",
                          {{"DonePanel", DonePanel}, {"SavingPanel", SavingPanel}, {"HintHand", HintHand},
                           {"TurnButton", TurnButton}, {"SaveButton", SaveButton},
                           {"Circle_Template", Circle_Template}, {"Highlight_Template", Highlight_Template},
                           {"PhotoZone", PhotoZone}, {"SaveProgress", SaveProgress}, {"SaveMessage", SaveMessage},
                           {"SaveFailedNotice", SaveFailedNotice}, {"NavButtons", NavButtons},
                           {"MicNotice", MicNotice}, {"DiscardPanel", DiscardPanel}, {"Picker", Picker},
                           {"EditHint", EditHint}});
}

void PhotoController::Awake() {
    if (!instance_) instance_ = MakeRef(this);
}

void PhotoController::OnDestroy() {
    // A capture must not outlive the screen that started it.
    if (isRecording)
        if (auto* mic = AudioController::Instance()) mic->CancelRec();
}

void PhotoController::Start() { ResetScreen(); }

void PhotoController::ResetScreen() {
    if (auto* s = SoundController::Instance()) s->Pause();
    RecordCount = 0;
    // The whole scene is searched, not just this object's children. Circles and highlights get the
    // "Instance" tag when they are made, and that tag is what lets them be found here.
    for (auto& root : World::Get().roots()) {
        if (root->tag == "Instance") GameObject::Destroy(root.get());
        DestroyTagged(root.get(), "Instance");
    }
    HintHand->SetActive(true);
    Saved = false;
    Highlights.clear();
    CurrentPhoto = std::make_shared<PhotoInfo>();
    CurrentPhoto->MadebyUser = true;
    FollowScreenSize();
    // A cancel during a recording or a pending placement starts clean.
    if (isRecording)
        if (auto* mic = AudioController::Instance()) mic->CancelRec();
    isRecording = false;
    recordingPointer_ = -1;
    Circle.reset();
    Trash.reset();
    StopCoroutine("InstantiateHighlight");
    // Stopping the coroutine skips its own decrement, so the count is cleared by hand. A leftover
    // count would make MayEnableButtons false from then on.
    pendingPlacements_ = 0;
    HighlightLoading = false;
    SetButtons(true);
    // Has to follow the line that turns HintHand on, because it hides the hand again when the
    // microphone can't be used.
    ShowMicNotice();
    editing_ = nullptr;
    savedClipIds_.clear();
    savedPicture_ = nullptr;
    reRecordTarget_.reset();
    StopCoroutine("LoadForEdit");
    StopCoroutine("LoadClip");
    EditHint->SetActive(false);
    // Comes last because the lines above clear the editing state. The exchange empties the
    // hand-over as it reads it, so the next reset starts a new photo instead of opening the same
    // one again.
    if (PhotoInfoPtr saved = std::exchange(Static_Val::PhotoToEdit, nullptr)) BeginEdit(saved);
}

void PhotoController::FollowScreenSize() {
    // The vertical factor comes from the width and the horizontal one from the height, whatever
    // the names suggest. The lower bound of 1 avoids a division by zero.
    VerticalMultiplayer = ReferanceScreenWith / float(std::max(1, Screen::width()));
    HorizontalMultiplayer = ReferanceScreenHeight / float(std::max(1, Screen::height()));
}

Vec2 PhotoController::ScreenToLocal(Vec2 s) const {
    // The window may have been resized since the last frame: the factors of
    // the screen as it is now.
    const float kx = ReferanceScreenWith / float(std::max(1, Screen::width()));
    const float ky = ReferanceScreenHeight / float(std::max(1, Screen::height()));
    // Scales to the 1920 by 1080 canvas, then moves the origin from the corner to the centre. In a
    // 960 by 540 window both factors are 2, so a press at (720, 270) becomes (1440 - 960, 540 -
    // 540) = (480, 0).
    return {s.x * kx - ReferanceScreenWith / 2, s.y * ky - ReferanceScreenHeight / 2};
}

Vec2 PhotoController::PointerPosition() const {
    return Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
}

void PhotoController::SetButtons(bool on) {
    TurnButton->interactable = on;
    SaveButton->interactable = on;
}

void PhotoController::SetNavButtons(bool on) {
    for (Button* b : NavButtons) b->interactable = on;
}

// A circle still referenced, a running recording or a clip waiting for its highlight each keep the
// turn and save buttons off. Code that ends one of these must clear its state before asking.
bool PhotoController::MayEnableButtons() const { return !Circle && !isRecording && pendingPlacements_ == 0; }

void PhotoController::ShowLevel() {
    auto* a = AnimatorOf(Circle);
    auto* mic = AudioController::Instance();
    if (!a || !mic || !mic->recordedAudio) return;
    // The peak of the last 50 ms captured, on a loudness-like curve.
    const auto& d = mic->recordedAudio->data();
    const int rate = mic->recordedAudio->frequency();
    // Clamped at both ends: a negative position counts as 0, and the loop below can't read past
    // the clip's data.
    const size_t end = std::min(size_t(std::max(0, Microphone::GetPosition(""))), d.size());
    // At 44100 Hz this is 2205 samples. Until that many have been captured, the loop starts at
    // sample 0.
    const size_t span = size_t(rate / 20);
    float peak = 0;
    for (size_t i = end > span ? end - span : 0; i < end; ++i) peak = std::max(peak, std::abs(d[i]));
    // The root lifts quiet voices: a peak of 0.02 gives 0.2, and any peak from 0.5 up gives the
    // full 1.
    const float level = std::clamp(std::sqrt(peak * 2.f), 0.f, 1.f);
    // Quick to rise, slower to fall, like a level meter.
    const float was = a->GetFloat("Level");
    // A fall covers part of the gap each frame: at 0.05 s a frame the part is 0.3, so a drop from
    // 1 to 0 shows 0.7 first. The cap at 1 keeps a long frame from overshooting the target.
    a->SetFloat("Level", level > was ? level : was + (level - was) * std::min(1.f, Time::deltaTime() * 6.f));
}

// A permission not asked for yet counts as usable, so the notice does not appear before a refusal.
bool PhotoController::MicUsable() {
    return AudioController::HasMicrophone() && Permission::Check(Permission::Microphone) != PermissionState::Denied;
}

void PhotoController::ShowMicNotice() {
    const bool usable = MicUsable();
    MicNotice->SetActive(!usable);
    if (auto* t = MicNotice->GetComponentInChildren<Text>())
        t->text = StringExtensions::Localize(AudioController::HasMicrophone() ? "mic_refused" : "no_mic");
    // "Press and hold to record!" promises what cannot happen.
    if (!usable) HintHand->SetActive(false);
}

void PhotoController::onButtonDown(int pointerId) {
    HintHand->SetActive(false);
    // Ignores a second finger, a press too soon after the last one and any press during a save.
    // The half second is counted from every press that passes this line, even one that only asks
    // for the permission.
    if (Input::touchCount() > 1 || ClickHolder > 0 || saving_) return;
    ClickHolder = ClickFreq;
    if (!AudioController::HasMicrophone() || !Permission::HasUserAuthorizedPermission(Permission::Microphone)) {
        // Asked once; a refusal says so on the screen, and nothing records.
        if (Permission::Check(Permission::Microphone) == PermissionState::ShouldAsk) {
            // The answer may come after this controller is gone, so the callback holds a Ref and
            // tests it. It only refreshes the notice; recording takes a new press.
            Ref<PhotoController> self = MakeRef(this);
            Permission::RequestUserPermission(Permission::Microphone, [self](PermissionState) {
                if (self) self->ShowMicNotice();
            });
        }
        ShowMicNotice();
        return;
    }
    // A re-recording replaces a clip instead of adding one, so it is allowed at the limit.
    if (RecordCount >= MaxRecordCount && !reRecordTarget_) return;

    GameObject* circle = Instantiate(Circle_Template, gameObject());
    circle->tag = "Instance";
    Circle = circle->ref();
    // The trash can is the circle's second child. A template without one leaves Trash empty, and
    // the animation steps for it are skipped.
    Trash = circle->childCount() > 1 ? circle->GetChild(1)->ref() : Ref<GameObject>();
    // Kept in screen pixels: Update measures the slide from it, and onButtonUp converts it for the
    // highlight.
    StartPoz = PointerPosition();
    circle->localPosition = ScreenToLocal(StartPoz);
    auto* mic = AudioController::Instance();
    if (mic) mic->StartRec();
    if (!mic || !mic->recording) {
        // The device would not start: nothing to track, nothing kept.
        if (auto* a = AnimatorOf(Circle)) a->SetTrigger("Cancel");
        Circle.reset();
        return;
    }
    isRecording = true;
    recordingPointer_ = pointerId;
    SetButtons(false);
}

void PhotoController::Update() {
    FollowScreenSize();
    // A permission taken away mid-press stops the recording.
    if (isRecording && Permission::Check(Permission::Microphone) != PermissionState::Granted) {
        CancelRec();
        ShowMicNotice();
    }
    if (isRecording) {
        RecordTimer += Time::deltaTime();
        // Reaching the limit acts as a release, so the clip is kept. Passing the recording's own
        // pointer gets it through the finger check in onButtonUp.
        if (RecordTimer >= MaxRecordLenght) onButtonUp(recordingPointer_);
    }
    // Tested again because the time limit just above may have ended the recording.
    if (isRecording) {
        ShowLevel();
        // Measured in screen pixels, not canvas units. Up to 100 nothing happens, beyond 100 the
        // trash can opens, and beyond 250 the recording is dropped.
        float d = (PointerPosition() - StartPoz).Length();
        if (d > CancelToSlideMax) {
            if (auto* a = AnimatorOf(Trash)) a->SetBool("Delete", true);
            CancelRec();
        } else if (d > CancelToSlideMin) {
            if (auto* a = AnimatorOf(Trash)) {
                a->SetTrigger("Open");
                a->SetFloat("Time", 1 - Static_Val::Map(d, CancelToSlideMin, CancelToSlideMax, 0, 1));
            }
        }
    } else if (RecordTimer != 0) {
        // Cleared here, in the first pass that finds no recording, and not at the release, because
        // onButtonUp still needs the value for its length check and for the clip.
        RecordTimer = 0;
    }
    if (ClickHolder >= 0) ClickHolder -= Time::deltaTime();

    // Leftover highlight copies of a saved photo go, one a frame.
    if (Saved && !saving_) {
        // A copy already marked as destroyed is passed over, so each frame's turn goes to one that
        // is still there.
        for (auto& ch : gameObject()->children())
            if (ch->tag == "Instance" && ch->GetComponent<HighlightCode>() && !ch->destroyed()) {
                GameObject::Destroy(ch.get());
                break;
            }
    }
    if (saving_) {
        saveElapsed_ += Time::deltaTime();
    }
}

void PhotoController::onButtonUp(int pointerId) {
    // Only the finger that started a recording ends it; a second finger's
    // release leaves the recording running.
    if (isRecording && pointerId != recordingPointer_) return;
    // A release with no recording behind it also ends up here, since Update has set RecordTimer
    // back to 0.
    if (RecordTimer < MinRecTime) {
        if (auto* a = AnimatorOf(Trash)) {
            a->SetTrigger("Cancel");
            a->SetFloat("Time", 1);
        }
        if (pendingPlacements_ == 0) SetButtons(true);
        CancelRec();
        return;
    }
    // Tested before the count, so a spot can be recorded again when the photo already has all its
    // clips.
    if (reRecordTarget_ && Circle) {
        KeepReRecording();
    } else if (RecordCount < MaxRecordCount && Circle) {
        auto* mic = AudioController::Instance();
        AudioInfoPtr record = mic ? mic->StopRec(StartPoz) : nullptr;
        if (!record) {
            // The microphone went away during the press: nothing is kept and
            // the screen is ready for the next press.
            if (auto* a = AnimatorOf(Circle)) a->SetTrigger("Cancel");
            Circle.reset();
            isRecording = false;
            recordingPointer_ = -1;
            if (MayEnableButtons()) SetButtons(true);
            ShowMicNotice();
            return;
        }
        ++RecordCount;
        // Replaces the length counted by AudioController, so the stored length is the one the 0.5
        // s and 10 s limits were tested against.
        record->AudioLenght = RecordTimer;
        // The clip belongs to the photo from here on; the highlight that follows only shows it and
        // sets its position.
        CurrentPhoto->AudioInfos.push_back(record);
        if (auto* a = AnimatorOf(Circle)) a->SetTrigger("Close");
        Circle.reset();
        Static_Val::LogEvent("record_voice");
        if (!Saved) {
            if (auto* s = SoundController::Instance()) s->PlayBlop();
            // Placed where the finger was on the screen as it was then.
            StartCoroutine(InstantiateHighlight(ScreenToLocal(StartPoz), record), "InstantiateHighlight");
        }
    } else if (RecordCount < MaxRecordCount) {
        if (MayEnableButtons()) SetButtons(true);
    } else {
        CancelRec();
    }
    isRecording = false;
    recordingPointer_ = -1;
    reRecordTarget_.reset();
    // While a placement is pending this does nothing, and InstantiateHighlight turns the buttons
    // on when the last one is done.
    if (MayEnableButtons()) SetButtons(true);
}

// Drops the recording without touching CurrentPhoto or RecordCount. It also works when nothing is
// being recorded.
void PhotoController::CancelRec() {
    reRecordTarget_.reset();
    isRecording = false;
    recordingPointer_ = -1;
    // The trigger needs the reference, so it goes before the reset. The reset in turn must come
    // before MayEnableButtons, which is false while Circle is set.
    if (auto* a = AnimatorOf(Circle)) a->SetTrigger("Cancel");
    Circle.reset();
    if (auto* mic = AudioController::Instance()) mic->CancelRec();
    if (MayEnableButtons()) SetButtons(true);
}

Routine PhotoController::InstantiateHighlight(Vec2 InstatiatePos, AudioInfoPtr audioInfo) {
    // A count and not a flag, because a second clip can be released within the wait. With two
    // releases 1 s apart, the first to finish leaves 1, so HighlightLoading stays true and the
    // buttons stay off.
    ++pendingPlacements_;
    HighlightLoading = true;
    co_await Wait{1.5f};
    --pendingPlacements_;
    HighlightLoading = pendingPlacements_ > 0;
    // A photo saved during the wait gets no further highlight; the clip itself has been in its
    // list since the release.
    if (Saved) co_return;
    GameObject* h = Instantiate(Highlight_Template, gameObject());
    h->tag = "Instance";
    h->SetSiblingIndex(4);
    h->localPosition = InstatiatePos;
    if (auto* code = h->GetComponent<HighlightCode>()) {
        code->audioInfo = audioInfo;
        // Hands this controller over as the HighlightDeleter, after the clip is set, since
        // DeleteHighlight reads the clip from the highlight.
        code->ActiveDeleteButton(this);
    }
    // Overwrites the screen pixels stored by StopRec with the local canvas point.
    audioInfo->AudioPosition = {h->localPosition.x, h->localPosition.y};
    Highlights.push_back(h->ref());
    if (MayEnableButtons()) SetButtons(true);
}

void PhotoController::DeleteHighlight(GameObject* highlight, const AudioInfoPtr& audioInfo) {
    // Nothing is deleted during a save, so the clip list can't shrink while it is being written.
    if (saving_) return;
    --RecordCount;
    // References to highlights that are already gone are dropped in the same pass.
    Highlights.erase(std::remove_if(Highlights.begin(), Highlights.end(),
                                    [&](const Ref<GameObject>& r) { return !r || r.get() == highlight; }),
                     Highlights.end());
    auto& clips = CurrentPhoto->AudioInfos;
    // Compares pointers, so only this very record goes, not another with equal contents.
    clips.erase(std::remove(clips.begin(), clips.end(), audioInfo), clips.end());
    // Destroyed last, because audioInfo can be a reference to the field inside this highlight, as
    // it is when the other overload calls.
    if (highlight) GameObject::Destroy(highlight);
}

void PhotoController::DeleteHighlight(HighlightCode& highlight) {
    DeleteHighlight(highlight.gameObject(), highlight.audioInfo);
}

// Copies each living highlight's present place into its clip, so a spot moved since its placement
// keeps the new point. Empty references and highlights without a clip are skipped.
void PhotoController::ResetAudioPositions() {
    for (auto& r : Highlights) {
        GameObject* h = r.get();
        if (!h) continue;
        if (auto* code = h->GetComponent<HighlightCode>())
            if (code->audioInfo) code->audioInfo->AudioPosition = {h->localPosition.x, h->localPosition.y};
    }
}
