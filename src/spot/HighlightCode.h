#pragma once
// One voiced spot on a photo, shown by the player and the recorder. A tap
// plays its clip once with the "Play" animation and the mascot talking; in
// the player it bursts just before the clip ends, and tells the player
// (its SpotHost) what happened. The recording screen uses the same spot with
// a delete button and without the burst. In edit mode a spot can be dragged
// to a new place, which is stored in the library.
#include "core/AudioInfo.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Pointer.h"

class HighlightDeleter;

class HighlightCode : public vp::Component {
public:
    AudioInfoPtr audioInfo;
    vp::AudioSource* audioSource = nullptr;
    vp::Animator* animator = nullptr;
    vp::GameObject* DeleteButton = nullptr;
    // The recorder's badge that records the spot again (press and hold).
    vp::GameObject* ReRecordButton = nullptr;
    vp::GameObject* Hint = nullptr;
    bool isListened = false;
    float playerTimer = 0;
    vp::Ref<vp::Animator> Cat_Nupi;
    HighlightDeleter* photoController = nullptr;
    bool MoveActive = false;
    // The recorder lets its spots be dragged; they keep the offset from the
    // finger at which they were picked up.
    bool Movable = false;

    bool CheckWiring() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Listen();
    void Explode();
    void ShowButtonAfter();
    void ActiveDeleteButton(HighlightDeleter* _photoController);
    void DeleteThis();

    // Edit-mode drag, wired to the spot's button.
    void OnPointerDown(const vp::PointerData&);
    void OnPointerUp(const vp::PointerData&);

    // A damaged record's negative or NaN length plays as an empty clip.
    float AudioLenght() const { return audioInfo && audioInfo->AudioLenght > 0 ? audioInfo->AudioLenght : 0.f; }
    bool playing() const { return playing_; }
    bool bursting() const { return bursting_; }

private:
    vp::Vec2 PointerLocal() const;
    vp::Vec2 grab_;
    void StoreDraggedPosition();
    void EndPlayback();
    // The mascot talks while any clip of the photo plays, and stops with the
    // last one however it stops (its end, the spot's removal).
    void StopTalking();
    bool playing_ = false;
    bool talking_ = false;
    bool bursting_ = false;
};
