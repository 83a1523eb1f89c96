#pragma once
// What the photo sources need of the recording screen they feed: its placed
// highlights (turned with the photo), copying their places back into the clip
// records, and its reset for a fresh photo. The recorder implements it, so
// the sources do not depend on the recorder.
#include <vector>

#include "platform/engine/GameObject.h"

class RecordingScreen {
public:
    virtual ~RecordingScreen() = default;
    virtual std::vector<vp::GameObject*> HighlightObjects() const = 0;
    virtual void ResetAudioPositions() = 0;
    virtual void ResetScreen() = 0;
};
