#pragma once
// The parents' panel for family sharing: exporting an album, importing one,
// and writing a photo as a web page. The work runs off the main thread
// while the panel shows its progress; the result is one friendly line and
// an OK button. The library changes only on the main thread, after an
// import's files are all in place.
#include <atomic>
#include <memory>
#include <string>

#include "core/PhotoInfo.h"
#include "family/Album.h"
#include "kit/FileBrowser.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/task/BackgroundJob.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

class DataBase;

namespace family {
struct JobResult {
    enum class Work { Export, Import, Share };
    Work work = Work::Export;
    bool ok = false;
    AlbumResult::Trouble trouble = AlbumResult::Trouble::None;
    std::string file;                  // the album or page, whole path
    int skipped = 0;                   // an import's photos already here
    std::string line;                  // the log's line (English)
    std::shared_ptr<DataBase> library; // an import's new library, to apply on the main thread
    int photos = 0;
    std::vector<PhotoInfoPtr> added;   // an import's new records
    bool cancelled = false;            // the parent closed the chooser
    bool stored = false;               // an import's library reached the store (on the worker)
    bool download = false;             // `file` is a scratch copy for the browser's downloads
};
}  // namespace family

class FamilyPanel : public vp::Component {
public:
    static FamilyPanel* Instance() { return instance_.get(); }

    vp::GameObject* Panel = nullptr;
    vp::Text* Title = nullptr;
    vp::Text* Message = nullptr;
    vp::ImageView* Bar = nullptr;
    vp::GameObject* BarTrack = nullptr;
    vp::GameObject* OkButton = nullptr;
    vp::GameObject* Menu = nullptr;      // the parents' choices: save, bring in, tidy
    vp::Toggle* TidyToggle = nullptr;
    // Picks the album to bring in where no desktop chooser answers.
    FileBrowser* Browser = nullptr;

    bool CheckWiring() override;
    void Awake() override;
    void Update() override;

    // Each starts its work at once. In the window the desktop's chooser asks
    // where; otherwise (and when no chooser answers) the settings
    // "album_export", "album_import" and "share_file" name the files, else a
    // free name in the folder "family_dir" (default ~/Documents/Voiced Photos).
    // In a browser page an album or page the settings do not place (its
    // file, or "family_dir") becomes a download, and an album comes in
    // through the page's file choice.
    void ExportAlbum();
    // The file the setting "album_import" names; else the desktop's chooser
    // in the window; else the app's own browser, showing albums.
    void ImportAlbum();
    // An empty `file` asks as above.
    void ImportAlbum(const std::string& file);
    // The menu of the settings panel's "Family album" (behind the gate).
    void ShowMenu();
    void CloseMenu();
    void SetTidy(bool on);
    void SharePhoto(const PhotoInfoPtr& photo);
    void Ok();
    bool Busy() const { return job_ != nullptr; }

    // Where a new album or page goes: `dir`/`stem``ext`, or with -2, -3...
    static std::string FreeName(const std::string& dir, const std::string& stem, const std::string& ext);
    static std::string FamilyDir();
    // The line a parent reads for `r`, in the family's language, naming the
    // file and, for what was written, its folder.
    static std::string ResultText(const family::JobResult& r);

private:
    void Show(const std::string& title);
    // Where an album goes or comes from: the chooser's answer in the window
    // (empty when the parent cancelled), else the settings' file or a free
    // name in the family folder. Runs on the job's thread; `useChooser` is
    // read on the main thread (UseChooser asks the engine's display).
    static std::string ChooseAlbum(vp::ChooseRequest::Mode mode, bool useChooser);
    void StartImport(const std::string& given);
    void Finish(const family::JobResult& r);

    vp::BackgroundJobPtr<family::JobResult> job_;
    bool backToMenu_ = false;
    std::shared_ptr<std::atomic<float>> progress_;
    static inline vp::Ref<FamilyPanel> instance_;
};

namespace family {
// The hidden panel "FamilyPanel" over everything else under `canvas`.
FamilyPanel* BuildFamilyPanel(vp::GameObject* canvas);
}  // namespace family
