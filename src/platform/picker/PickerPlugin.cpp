// The desktop picker plugin: the "show" static of the picker class, the
// --pick fake, dropped files, and the preparing of the picked picture.
#include "platform/picker/PickerPlugin.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <mutex>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/files/Paths.h"
#include "platform/image/ExifOrientation.h"
#include "platform/image/ImageOps.h"
#include "platform/log/Log.h"
#include "platform/native/NativeBridge.h"
#include "platform/picker/PickerAndroid.h"

namespace vp {
namespace fs = std::filesystem;

Image FitToLimit(const Image& image, int maxSize) {
    if (maxSize <= 0 || image.empty() || (image.width <= maxSize && image.height <= maxSize)) return image;
    int w, h;
    if (image.width >= image.height) {
        w = maxSize;
        // Multiplying in double keeps the product from overflowing an int. 4000x3000 with a limit
        // of 2048 gives 2048x1536; for 5000x1 the height would round from 0.41 down to 0, so it is
        // held at 1.
        h = std::max(1, int(std::lround(double(image.height) * maxSize / image.width)));
    } else {
        h = maxSize;
        w = std::max(1, int(std::lround(double(image.width) * maxSize / image.height)));
    }
    return Resize(image, w, h);
}

// Takes the file through fixed steps: size check, read, decode, turn upright, then a plain copy or
// a re-encode. Each failure returns at once with its own message, which Answer sends on as
// OnFailure.
PickAnswer PreparePicked(const std::string& sourcePath, const std::string& outDir, const std::string& outputFileName,
                         int maxSize) {
    // A chooser lets any file through; a film or a disk image is not read whole.
    constexpr uintmax_t kMaxBytes = 200u << 20;
    std::error_code ec;
    auto size = fs::file_size(sourcePath, ec);
    // The limit is 200 * 1048576 = 209715200 bytes, and a file of exactly that size still passes.
    // When the size cannot be had, the read below decides.
    if (!ec && size > kMaxBytes)
        return {PickAnswer::Failed, "The picked file is too large for a picture: " + sourcePath};
    auto bytes = ReadWholeFile(sourcePath);
    if (!bytes) return {PickAnswer::Failed, "Cannot read the picked file: " + sourcePath};
    std::string why;
    auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    auto img = DecodeImage(data, bytes->size(), &why);
    if (!img) return {PickAnswer::Failed, "Not a picture: " + sourcePath + " (" + why + ")"};
    // The content decides, not the source's name: a PNG called photo.jpg stays a PNG and gets the
    // ending .png.
    bool png = bytes->size() >= 8 && data[0] == 0x89 && data[1] == 'P';
    // A phone stores a portrait photo as landscape pixels and an Exif note;
    // the copy is written upright, so nothing after it needs to know.
    const int orientation = png ? 1 : JpegOrientation(data, bytes->size());
    if (orientation != 1) {
        img = ApplyOrientation(*img, orientation);
        Log::Info("Picked picture turned upright (Exif orientation " + std::to_string(orientation) + ")");
    }
    // Only the name part counts: the output always lands in outDir.
    std::string base = fs::path(outputFileName).filename().string();
    // filename() can still yield "", "." or "..", none of which can name a file, so the default
    // name stands in for them.
    if (base.empty() || base == "." || base == "..") base = PickerAndroid::OutputFileName;
    std::string out = (fs::path(outDir) / (base + (png ? ".png" : ".jpg"))).string();
    bool ok;
    // A turned picture takes the other branch even when small, since the source bytes still hold
    // the unturned pixels. So does a maxSize of 0 or less, where FitToLimit leaves the size alone
    // and the picture is only re-encoded.
    if (orientation == 1 && img->width <= maxSize && img->height <= maxSize) {
        // Within the limit: the file as it is, no re-encoding loss.
        ok = WriteFileAtomic(out, *bytes);
    } else {
        Image fitted = FitToLimit(*img, maxSize);
        auto enc = png ? EncodePng(fitted) : EncodeJpeg(fitted, 90);
        // An empty encoder result counts as a failure, and && then skips the write, so an earlier
        // output file is not replaced by an empty one.
        ok = !enc.empty() &&
             WriteFileAtomic(out, std::string_view(reinterpret_cast<const char*>(enc.data()), enc.size()));
        if (ok && fitted.width != img->width)
            Log::Info("Picked picture " + std::to_string(img->width) + "x" + std::to_string(img->height) +
                      " shrunk to " + std::to_string(fitted.width) + "x" + std::to_string(fitted.height));
    }
    if (!ok) return {PickAnswer::Failed, "Cannot write the picked picture to " + out};
    return {PickAnswer::Picked, out};
}

namespace {

// One worker thread and its finished flag. The thread keeps a reference to its Job, so a Job must
// stay at one address while it runs; std::list gives that.
struct Job {
    std::thread thread;
    std::atomic<bool> done{false};
};

// busy says that an answer is due, generation whose answer it is. An accepted show, a drop and
// Uninstall each raise the number, so work started earlier can end late without being heard.
struct PluginState {
    std::mutex mutex;
    std::condition_variable idle;
    bool installed = false;
    std::string fake;
    bool busy = false;
    uint64_t generation = 0;  // answers of older generations are dropped
    // Name and limit of the last accepted show, kept because a dropped file brings neither; before
    // the first show these defaults apply.
    std::string outName = PickerAndroid::OutputFileName;
    int maxSize = 2048;
    std::string parentWindow;
    std::shared_ptr<FileChooser> chooser;  // the one open right now
    std::list<Job> jobs;

    // Uninstall joins every job; a run that skipped it must still not abort
    // at exit over a joinable thread.
    ~PluginState() {
        for (auto& j : jobs) {
            if (j.done) j.thread.join();
            else j.thread.detach();
        }
    }
};

PluginState& P() {
    static PluginState p;
    return p;
}

void Answer(const PickAnswer& a) {
    const char* to = PickerAndroid::ReceiverObject;
    switch (a.kind) {
        case PickAnswer::Picked: NativeBridge::SendMessage(to, "OnComplete", a.text); break;
        case PickAnswer::Cancelled: NativeBridge::SendMessage(to, "OnFailure", "Picking cancelled"); break;
        case PickAnswer::Failed: NativeBridge::SendMessage(to, "OnFailure", a.text); break;
        case PickAnswer::Unavailable: NativeBridge::SendMessage(to, "OnUnavailable", a.text); break;
    }
}

// Ends a show with `a`, unless a newer show or a drop has taken over.
void Finish(uint64_t gen, const PickAnswer& a) {
    auto& p = P();
    {
        std::lock_guard lock(p.mutex);
        // Say a show runs as generation 5 and a drop raises it to 6: Finish(5) returns here and
        // leaves busy set for the drop, then Finish(6) clears it and answers.
        if (gen != p.generation) return;
        p.busy = false;
        p.chooser.reset();
    }
    Answer(a);
    p.idle.notify_all();
}

// done is set as a worker's last act, so join waits only for the thread to exit; jobs still at
// work stay in the list for a later call.
void Reap() {
    auto& p = P();
    for (auto it = p.jobs.begin(); it != p.jobs.end();) {
        if (it->done) {
            it->thread.join();
            it = p.jobs.erase(it);
        } else {
            ++it;
        }
    }
}

template <class Fn>
void Spawn(Fn fn) {
    auto& p = P();
    Reap();
    auto& job = p.jobs.emplace_back();
    job.thread = std::thread([fn = std::move(fn), &job] {
        fn();
        job.done = true;
    });
}

// "show" (the gallery) and "capture" (the camera app), `photo` for the latter.
void Show(const std::vector<NativeArg>& args, bool photo) {
    if (args.size() != 3 || !std::holds_alternative<std::string>(args[0]) ||
        !std::holds_alternative<std::string>(args[1]) || !std::holds_alternative<int>(args[2]))
        throw NativeCallError(std::string(photo ? "capture" : "show") + " takes (title, outputFileName, maxSize)");
    std::string title = std::get<std::string>(args[0]);
    std::string outName = std::get<std::string>(args[1]);
    int maxSize = std::get<int>(args[2]);
    auto& p = P();
    std::shared_ptr<FileChooser> chooser;
    std::string fake;
    uint64_t gen;
    {
        std::lock_guard lock(p.mutex);
        // The running request keeps its generation, so its own answer still arrives after this
        // refusal.
        if (p.busy) {
            Answer({PickAnswer::Failed, "The picker is already open"});
            return;
        }
        fake = p.fake;
        if (fake == "none") {
            Answer({PickAnswer::Unavailable, "No file chooser (--pick none)"});
            return;
        }
        if (fake.empty()) {
            chooser = PickerPlugin::FindChooser();
            if (!chooser) {
                Answer({PickAnswer::Unavailable, "No file chooser on this desktop (zenity, kdialog or the desktop "
                                                 "portal); the app's own browser or a dropped picture instead"});
                return;
            }
            Log::Info(std::string("Picker: asking ") + chooser->name());
            chooser->SetParent(p.parentWindow);
        }
        p.busy = true;
        gen = ++p.generation;
        p.outName = outName;
        p.maxSize = maxSize;
        p.chooser = chooser;
    }
    std::string outDir = Paths::CacheDir();
    // Everything is captured by value; the copied shared_ptr keeps the chooser alive for the
    // worker even after a drop or Uninstall has reset p.chooser.
    Spawn([=] {
        PickAnswer a;
        // No chooser means that the fake answers, for show and capture alike; a fake path goes
        // through PreparePicked like a real choice.
        if (!chooser) {
            if (fake == "fail") a = {PickAnswer::Failed, "Picker failed"};
            else if (fake == "cancel") a = {PickAnswer::Cancelled, {}};
            else a = {PickAnswer::Picked, fake};
        } else {
            a = photo ? chooser->TakePhoto(title) : chooser->Choose(title);
        }
        if (a.kind == PickAnswer::Picked) a = PreparePicked(a.text, outDir, outName, maxSize);
        Finish(gen, a);
    });
}

}  // namespace

void PickerPlugin::Install(const std::string& fake) {
    Uninstall();
    auto& p = P();
    {
        std::lock_guard lock(p.mutex);
        p.fake = fake;
        p.installed = true;
    }
    NativeBridge::RegisterStatic(PickerAndroid::PickerClass, "show",
                                 [](const std::vector<NativeArg>& a) { Show(a, false); });
    NativeBridge::RegisterStatic(PickerAndroid::PickerClass, "capture",
                                 [](const std::vector<NativeArg>& a) { Show(a, true); });
}

void PickerPlugin::Uninstall() {
    auto& p = P();
    std::list<Job> jobs;
    {
        std::lock_guard lock(p.mutex);
        if (p.chooser) p.chooser->Abort();
        // Raised before the joins, so workers that end meanwhile return from Finish without
        // sending a message.
        ++p.generation;
        p.busy = false;
        p.chooser.reset();
        p.installed = false;
        // Swapping lists moves no elements, so the workers' references to their jobs stay valid.
        jobs.swap(p.jobs);
    }
    // Joined without holding the mutex: a worker takes it in Finish, and the two would otherwise
    // wait for each other forever.
    for (auto& j : jobs) j.thread.join();
    NativeBridge::UnregisterClass(PickerAndroid::PickerClass);
    p.idle.notify_all();
}

void PickerPlugin::FileDropped(const std::string& path) { Take(path, "file dropped"); }

void PickerPlugin::PickFile(const std::string& path) { Take(path, "picked in the app"); }

void PickerPlugin::Take(const std::string& path, const char* how) {
    auto& p = P();
    std::string outName;
    int maxSize;
    uint64_t gen;
    {
        std::lock_guard lock(p.mutex);
        if (!p.installed) return;
        if (p.busy) {
            // The drop answers the open chooser; its own answer is dropped.
            if (p.chooser) p.chooser->Abort();
            // busy stays true and passes to the drop, whose Finish clears it. With a fake or an
            // earlier drop running there is no chooser to close, and the new generation alone
            // overrules it.
            p.chooser.reset();
            Log::Info("Picker: a dropped file answers the open chooser: " + path);
        } else if (!GameObject::Find(PickerAndroid::ReceiverObject)) {
            Log::Info("Picker: a dropped file is ignored where no picture is wanted: " + path);
            return;
        } else {
            Log::Info(std::string("Picker: ") + how + ": " + path);
            p.busy = true;
        }
        gen = ++p.generation;
        outName = p.outName;
        maxSize = p.maxSize;
    }
    std::string outDir = Paths::CacheDir();
    Spawn([=] { Finish(gen, PreparePicked(path, outDir, outName, maxSize)); });
}

void PickerPlugin::SetParentWindow(const std::string& window) {
    std::lock_guard lock(P().mutex);
    P().parentWindow = window;
}

bool PickerPlugin::Busy() {
    std::lock_guard lock(P().mutex);
    // Also true while a dropped file is being prepared, not only during a show.
    return P().busy;
}

void PickerPlugin::WaitIdle(double seconds) {
    auto& p = P();
    std::unique_lock lock(p.mutex);
    // An idle picker returns at once. A timeout returns just the same, so a caller that must know
    // the outcome asks Busy.
    p.idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !p.busy; });
}

}  // namespace vp
