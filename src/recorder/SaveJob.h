#pragma once
// The file half of a save, run on a worker thread so no frame waits for the
// disk: cut each clip, write the WAVs, scale and encode the picture and its
// thumbnail, all under temporary names, then rename them into place. The
// main thread stores the library only once this has succeeded.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/image/Image.h"
#include "platform/render/Texture.h"

struct SaveJob {
    // What shows through the clear parts of a picture once it is a JPEG.
    static constexpr uint32_t kPictureBackground = 0xFFFFFF;

    struct Clip {
        std::string id;
        vp::AudioClipPtr capture;  // the whole capture clip
        float hold = 0;            // how long the parent held (the record's length)
    };
    std::vector<Clip> clips;
    // What the photo area shows, turns included: its pixels, lent.
    std::shared_ptr<const vp::Image> picture;
    // False for an edit that left the picture as it was: its files stay.
    bool writePicture = true;
    std::string photoId;
    std::string dataDir;
    float cutStart = 0.3f;
    // The parents' "tidy recordings" switch: each clip keeps only the voice
    // and is evened to the common loudness.
    bool tidy = false;

    // Read by the main thread while the worker runs.
    std::atomic<float> progress{0};
    std::atomic<bool> done{false};
    // Valid once `done` is set.
    bool ok = false;
    std::string error;
    std::vector<std::string> logLines;  // in the order the files were written
    std::string photoPath;
    // The files placed under their names, and the list that names them
    // until the library is stored (PlacementList).
    std::vector<std::string> placed;
    std::string placingList;

    // Does the work on the calling thread.
    void Run();
    // Starts Run on a detached worker that keeps the job alive.
    static void Start(const std::shared_ptr<SaveJob>& job);
};
