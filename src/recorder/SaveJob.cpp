#include "recorder/SaveJob.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/TidyRecording.h"
#include "platform/files/DurableFile.h"
#include "platform/files/PlacementList.h"
#include "platform/image/Image.h"
#include "platform/image/ImageOps.h"
#include "platform/task/BackgroundJob.h"
#include "recorder/PhotoController.h"
#include "recorder/SaveWaw.h"
#include "sources/TextureScaler.h"

namespace fs = std::filesystem;

void SaveJob::Run() {
    vp::FileBatch batch;
    auto fail = [this](std::string why) {
        error = std::move(why);
        ok = false;
        done = true;
    };
    // The files are named in a list before they appear under their names, so
    // a start after a kill can take away what no record came to name.
    auto place = [&]() -> vp::Status {
        auto list = vp::PlacementList::Write(dataDir, batch.paths());
        if (!list) return list.status();
        if (vp::Status committed = batch.Commit(); !committed) {
            vp::PlacementList::Remove(*list);
            return committed;
        }
        placingList = *list;
        placed = batch.paths();
        return vp::Status::Ok();
    };
    std::error_code ec;
    const std::string sounds = dataDir + "/Sounds";
    const std::string photos = dataDir + "/Photos";
    fs::create_directories(sounds, ec);
    if (!fs::is_directory(sounds, ec)) return fail("cannot create the folder " + sounds);
    fs::create_directories(photos, ec);
    if (!fs::is_directory(photos, ec)) return fail("cannot create the folder " + photos);

    // Clips weigh about 2.6 MB each and the pictures about as much as two;
    // the bar moves by that share per file.
    const float steps = float(clips.size()) + 2.f;
    float step = 0;
    for (const Clip& c : clips) {
        if (!c.capture) return fail("clip " + c.id + " has no sound");
        vp::AudioClipPtr cut = PhotoController::MakeSubclip(*c.capture, cutStart);
        if (tidy) cut = vp::TidyClip(*cut, std::max(0.f, c.hold - cutStart));
        const std::string path = sounds + "/" + SaveWaw::WithExtension(c.id);
        if (vp::Status written = SaveWaw::WriteFile(batch.Add(path), *cut); !written) return fail(written.error());
        logLines.push_back("Saved : " + c.id);
        progress = ++step / steps;
    }

    photoPath = photos + "/" + photoId + ".jpg";
    if (!writePicture) {
        if (vp::Status placedAll = place(); !placedAll) return fail(placedAll.error());
        progress = 1.f;
        ok = true;
        done = true;
        return;
    }
    const vp::Image* shown = picture.get();
    if (!shown || shown->empty()) return fail("there is no picture to save");
    // A JPEG has no alpha: a see-through picture (a PNG) is laid on white
    // first, or its clear parts would come out black.
    const vp::Image flat = vp::Flatten(*shown, kPictureBackground);
    const vp::Image* full = &flat;
    // One area-averaging pass straight from the full picture: a mip chain of
    // it would cost far more than encoding the thumbnail.
    const TextureScaler::Size fit = TextureScaler::FitSize(full->width, full->height, 400, 400);
    vp::Image thumbImage = vp::Resize(*full, fit.width, fit.height);
    std::vector<uint8_t> thumb = vp::EncodeJpeg(thumbImage, 75);
    if (thumb.empty()) return fail("the thumbnail could not be encoded");
    const std::string thumbPath = photos + "/" + photoId + "_thumb.jpg";
    if (vp::Status staged = batch.Stage(thumbPath, {reinterpret_cast<const char*>(thumb.data()), thumb.size()});
        !staged)
        return fail(staged.error());
    progress = ++step / steps;

    std::vector<uint8_t> jpeg = vp::EncodeJpeg(*full, 75);
    if (jpeg.empty()) return fail("the picture could not be encoded");
    if (vp::Status staged = batch.Stage(photoPath, {reinterpret_cast<const char*>(jpeg.data()), jpeg.size()});
        !staged)
        return fail(staged.error());
    if (vp::Status placedAll = place(); !placedAll) return fail(placedAll.error());
    logLines.push_back("Image Saved : " + photoPath);
    progress = 1.f;
    ok = true;
    done = true;
}

void SaveJob::Start(const std::shared_ptr<SaveJob>& job) {
    // Counted with the other background jobs, which fixed-step frames wait
    // for: headless runs see the same order of effects whatever the disk.
    vp::BackgroundJobs::Spawn([job](const std::atomic<bool>&) { job->Run(); });
}
