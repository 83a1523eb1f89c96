#pragma once
// The desktop side of the picker's native class: what "show" does on Linux.
// It asks a chooser for a file (or takes the --pick fake's answer), checks
// that the file is a picture, shrinks it to the size limit, writes it to the
// cache dir under the output name and answers the receiver object by name.
//
// Choosers, first found wins: zenity, kdialog, then the XDG desktop portal's
// FileChooser over D-Bus. They run as child processes with argument vectors
// (no shell) on a worker thread; the frames go on meanwhile.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace vp {

// What the desktop hands back.
struct PickAnswer {
    // Unavailable: there is no chooser to ask at all.
    enum Kind { Picked, Cancelled, Failed, Unavailable } kind = Failed;
    std::string text;  // the path, or the failure message
};

// A file to open or a place to save that is not a picture (a family album,
// a web page): its own filter and, for saving, a suggested name.
struct ChooseRequest {
    enum Mode { Open, Save } mode = Open;
    std::string title;
    std::string filterName;             // "Family albums"
    std::vector<std::string> patterns;  // "*.vpalbum"
    std::string suggestedName;          // for Save
};

// A chooser asked on a worker thread; blocks until the parent answers.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual const char* name() const = 0;
    virtual PickAnswer Choose(const std::string& title) = 0;
    // Choosers that cannot filter or save answer Failed.
    virtual PickAnswer ChooseFile(const ChooseRequest&) { return {PickAnswer::Failed, "not supported"}; }
    // A photo from the system's camera app; choosers without one answer Unavailable.
    virtual PickAnswer TakePhoto(const std::string& title) {
        return {PickAnswer::Unavailable, std::string(name()) + " takes no photos"};
    }
    // From another thread: close the chooser (a drop answered first).
    virtual void Abort() {}
    // The app's window in the portal's form ("x11:1c00007"), for choosers
    // that can sit on it; set before Choose.
    virtual void SetParent(const std::string& window) {}
};

// Fits `image` into maxSize x maxSize, aspect kept; unchanged when it fits
// (or maxSize <= 0). The longer side becomes exactly maxSize.
Image FitToLimit(const Image& image, int maxSize);

// The answer for `sourcePath`: a readable picture file in `outDir` named
// `outputFileName` (its directory part dropped) plus .jpg or .png, within
// the size limit; or a failure message. Safe on a worker thread.
PickAnswer PreparePicked(const std::string& sourcePath, const std::string& outDir,
                         const std::string& outputFileName, int maxSize);

class PickerPlugin {
public:
    // Registers "show" on PickerAndroid::PickerClass. `fake`: "" for the
    // desktop's chooser, else the --pick spec ("FILE", "fail", "cancel", or
    // "none": no chooser at all).
    static void Install(const std::string& fake);
    static void Uninstall();
    // The chooser used when not faked; null when the desktop has none.
    static std::unique_ptr<FileChooser> FindChooser();
    // A file dropped onto the window (the SDL display calls this).
    static void FileDropped(const std::string& path);
    // A file the app's own browser picked: answered like a drop.
    static void PickFile(const std::string& path);
    // The app's window, so a chooser can open over it ("" when unknown).
    static void SetParentWindow(const std::string& window);
    // True while a show waits for its answer.
    static bool Busy();
    // Headless runs: let the worker finish within the frame, up to `seconds`.
    static void WaitIdle(double seconds);

private:
    static void Take(const std::string& path, const char* how);
};

}  // namespace vp
